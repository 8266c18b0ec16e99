/*
 * Opens one window of the menu and lists the widgets and texts a player would see there. RunShow
 * finds the window in Table, starts the menu, runs the entry's `open` and lets frames pass before
 * it reads anything. Collect then walks the object tree from the window's root into JSON items,
 * which are printed as they are or turned into text by ShownLine. Both outputs therefore come from
 * the same data, and a new item kind needs a change in Collect and in ShownLine.
 */
#include "app/show_command.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <ostream>

#include <fmt/format.h>
#include <fmt/ostream.h>
#include <nlohmann/json.hpp>

#include "app/match_command.h"
#include "engine/asset.h"
#include "engine/input.h"
#include "engine/types.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_driver.h"
#include "game/boot/loading_scenes_manager.h"
#include "game/core/game_utility.h"
#include "game/ui/game_ui_root.h"
#include "game/ui/map_choose_plane.h"
#include "game/ui/map_level_plane.h"
#include "game/ui/ui_main_controller.h"
#include "game/ui/ui_window_manager.h"

namespace korvadine::app {

namespace {

// Game seconds a shown window is given to settle (delayed steps, the first-visit pulse, replies
// of the embedded backend).
constexpr double kSettleSeconds = 2.0;
// A tip lives two seconds; it is read well before.
constexpr double kTipSettleSeconds = 0.5;
// What the floating tip is shown with.
constexpr std::string_view kSampleTip = "You Got 1000Coins";

// One window the command can show. `open` returns false when the way to it could not be pressed;
// true does not prove that the window is up, which RunShow checks afterwards by `type`.
struct Showable {
  const char* name;
  UIType type;    // UnKnown: a part of the lobby, or the tip
  double settle;  // game seconds it is given after opening
  // Opens it on the running menu, as a player would.
  std::function<bool(engine::Runtime&)> open;
};

// False when there is no lobby, when it lacks the widget or when the tap does not go through.
bool TapLobby(engine::Runtime& rt, MapChoosePlane::Widget w) {
  const MapChoosePlane* lobby = MapChoosePlane::Instance.get();
  return lobby && lobby->WidgetObject(w) && engine::ui::Tap(rt, engine::detail::ObjectPath(lobby->WidgetObject(w)));
}

// The condition never holds, so the frames run for the whole time.
void Settle(engine::Runtime& rt, double seconds) {
  rt.RunUntil([] { return false; }, seconds);
}

// Built once and kept for the life of the process, so iterators into it stay valid. Its order is
// also the order in which the names are listed.
const std::vector<Showable>& Table() {
  static const std::vector<Showable> table{
      {"Lobby", UIType::UnKnown, kSettleSeconds, [](engine::Runtime&) { return true; }},
      {"LevelSelect", UIType::UnKnown, kSettleSeconds,
       [](engine::Runtime& rt) { return TapLobby(rt, MapChoosePlane::kButtonMap); }},
      {"ShopPlane", UIType::ShopPlane, kSettleSeconds,
       [](engine::Runtime& rt) { return TapLobby(rt, MapChoosePlane::kButtonShop); }},
      {"Setting", UIType::Setting, kSettleSeconds,
       [](engine::Runtime& rt) { return TapLobby(rt, MapChoosePlane::kButtonSetting); }},
      {"QuitGame", UIType::QuitGame, kSettleSeconds,
       [](engine::Runtime& rt) {
         // The key press takes effect in the frames that run afterwards, so there is no result to
         // return yet; RunShow's check of the current window finds out whether it worked.
         rt.input().PressKey(engine::Key::Escape);
         return true;
       }},
      {"LeaderBoard", UIType::LeaderBoard, kSettleSeconds,
       [](engine::Runtime& rt) { return TapLobby(rt, MapChoosePlane::kButtonRank); }},
      {"SelfProfile", UIType::SelfProfile, kSettleSeconds,
       [](engine::Runtime& rt) { return TapLobby(rt, MapChoosePlane::kButtonSelfInfo); }},
      {"SignInPlane", UIType::SignInPlane, kSettleSeconds,
       [](engine::Runtime& rt) { return TapLobby(rt, MapChoosePlane::kButtonSignIn); }},
      {"LuckDrawPlane", UIType::LuckDrawPlane, kSettleSeconds,
       [](engine::Runtime& rt) { return TapLobby(rt, MapChoosePlane::kButtonLuckDraw); }},
      {"MoreGame", UIType::MoreGame, kSettleSeconds,
       [](engine::Runtime& rt) {
         // This button sits on the level select, so that must be opened and given time to settle
         // before the second tap can land.
         if (!TapLobby(rt, MapChoosePlane::kButtonMap)) return false;
         Settle(rt, kSettleSeconds);
         const MapLevelPlane* panel = MapLevelPlane::instance.get();
         return panel &&
                engine::ui::Tap(rt, engine::detail::ObjectPath(panel->WidgetObject(MapLevelPlane::kButtonMoreGame)));
       }},
      {"Tips", UIType::UnKnown, kTipSettleSeconds,
       [](engine::Runtime&) {
         GameUtility* utility = GameUtility::GetInstance();
         if (utility) utility->CreateDoMoveTips(std::string(kSampleTip));
         return utility != nullptr;
       }},
  };
  return table;
}

// The lengths are compared first because std::equal reads as many characters from `b` as `a` has.
// The casts are needed since std::tolower is undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The visible texts of `o` and of its active descendants that are no widgets of their own (nor
// inside one): a button's caption.
void AddCaption(const engine::GameObject& o, std::string& out) {
  const auto* text = o.GetComponent<engine::ui::Text>();
  if (text && text->enabled() && !text->PlainText().empty()) out += (out.empty() ? "" : " ") + text->PlainText();
  for (const engine::Transform* child : o.transform().children()) {
    const engine::GameObject& g = child->gameObject();
    if (g.activeInHierarchy() && !g.GetComponent<engine::ui::Selectable>()) AddCaption(g, out);
  }
}
std::string Caption(const engine::GameObject& o) {
  std::string out;
  AddCaption(o, out);
  return out;
}

// Walks the tree depth first and adds one item for each widget or free text. `underWidget` tells
// that `o` is part of a widget already listed, so its text is not listed again.
void Collect(engine::Runtime& rt, const engine::GameObject& o, nlohmann::json& items, bool underWidget) {
  // An inactive object hides its whole branch, so its children are not visited.
  if (!o.activeInHierarchy()) return;
  // The whole path, as a finger (and a menu script of `korvadine play`) names the widget.
  const std::string path = engine::detail::ObjectPath(&o);
  const auto* selectable = o.GetComponent<engine::ui::Selectable>();
  // A widget that cannot be pressed is still listed, with the flag false, so the output shows it
  // and says that a tap would fail.
  const bool tappable = selectable && engine::ui::FindTappable(rt, engine::detail::ObjectPath(&o)) != nullptr;
  // Toggle and slider are tested before the general case, which would list them as buttons. The
  // cast of a null pointer is null, so objects without a widget fall through to the text branch.
  if (const auto* toggle = dynamic_cast<const engine::ui::Toggle*>(selectable)) {
    items.push_back(
        {{"path", path}, {"kind", "toggle"}, {"text", Caption(o)}, {"on", toggle->isOn()}, {"tappable", tappable}});
  } else if (const auto* slider = dynamic_cast<const engine::ui::Slider*>(selectable)) {
    items.push_back({{"path", path}, {"kind", "slider"}, {"value", slider->value()}, {"tappable", tappable}});
  } else if (selectable) {
    nlohmann::json item{{"path", path}, {"kind", "button"}, {"text", Caption(o)}, {"tappable", tappable}};
    // A button's picture is its state where it has one (a switch's background, the chosen mode).
    if (const auto* image = o.GetComponent<engine::ui::Image>(); image && image->sprite)
      item["sprite"] = image->sprite->path;
    items.push_back(std::move(item));
  } else if (!underWidget) {
    const auto* text = o.GetComponent<engine::ui::Text>();
    if (text && text->enabled() && !text->PlainText().empty())
      items.push_back({{"path", path}, {"kind", "text"}, {"text", text->PlainText()}});
  }
  for (const engine::Transform* child : o.transform().children()) {
    const engine::GameObject& g = child->gameObject();
    // A widget's labels are its caption.
    const bool caption = (selectable || underWidget) && !g.GetComponent<engine::ui::Selectable>();
    Collect(rt, g, items, caption);
  }
}

// Expects the keys Collect writes for each kind. Texts return first because they have no
// "tappable", and sliders next because they have no "text". A toggle at A/B that is on, captioned
// "Sound" and blocked gives: A/B  toggle on "Sound"  (cannot be pressed).
std::string ShownLine(const nlohmann::json& item) {
  const std::string kind = item["kind"];
  const std::string path = item["path"];
  if (kind == "text") return fmt::format("{}  \"{}\"", path, item["text"].get<std::string>());
  const std::string state = item["tappable"].get<bool>() ? "" : "  (cannot be pressed)";
  if (kind == "slider") return fmt::format("{}  slider {:.2f}{}", path, item["value"].get<float>(), state);
  std::string out = fmt::format("{}  {}", path, kind);
  if (kind == "toggle") out += item["on"].get<bool>() ? " on" : " off";
  if (!item["text"].get<std::string>().empty()) out += fmt::format(" \"{}\"", item["text"].get<std::string>());
  if (item.contains("sprite")) out += fmt::format(" [{}]", item["sprite"].get<std::string>());
  return out + state;
}

}  // namespace

std::vector<std::string> ShowableWindows() {
  std::vector<std::string> names;
  for (const Showable& s : Table()) names.emplace_back(s.name);
  return names;
}

int RunShow(engine::Runtime& rt, std::string_view window, bool json, std::ostream& out, std::ostream& err) {
  const auto& table = Table();
  // Names match in any letter case; messages and output use the spelling of the table.
  const auto it = std::find_if(table.begin(), table.end(), [&](const Showable& s) { return SameName(s.name, window); });
  if (it == table.end()) {
    fmt::print(err, "korvadine show: no window '{}'; one of {}\n", window, fmt::join(ShowableWindows(), ", "));
    return 2;
  }
  // Done before the menu scene loads, as in this command no splash runs to set these objects up.
  StartPersistentObjects(rt);
  rt.LoadScene(LoadingScenesManager::GetInstance()->s_StartScene);
  rt.Step();
  Settle(rt, kSettleSeconds);
  // Looked up only after the scene has loaded and settled, since they belong to the running menu.
  UIMainController* menu = UIMainController::GetInstance();
  MapChoosePlane* lobby = MapChoosePlane::Instance.get();
  if (!menu || !lobby) {
    fmt::print(err, "korvadine show: the menu scene has no lobby\n");
    return 1;
  }
  if (!it->open(rt)) {
    fmt::print(err, "korvadine show: {} could not be opened from the lobby\n", it->name);
    return 1;
  }
  // Uses the entry's own time: a tip must be read after 0.5 s, because after the usual 2 s it
  // would be gone.
  Settle(rt, it->settle);

  // The lobby is the root unless a case below replaces it, so the level select is read as part of
  // the lobby's tree.
  const engine::GameObject* root = &lobby->gameObject();
  if (it->type != UIType::UnKnown) {
    // The controller tracks two current windows, and the one asked for may be in either. Without
    // this check, a window that exists but did not open would be listed as shown.
    const bool open = menu->GetCurrentUIType() == it->type || menu->GetCurrentHTTPUIType() == it->type;
    UIBaseWindow* shown = open ? UIWindowManager::GetInstance()->GetWindow(it->type) : nullptr;
    if (!shown) {
      fmt::print(err, "korvadine show: the {} window is not part of this build\n", it->name);
      return 1;
    }
    root = &shown->gameObject();
  } else if (SameName(it->name, "Tips")) {
    const engine::Transform& help = menu->uiRootHelp()->transform();
    if (help.childCount() == 0) return 1;
    // The last child is taken as the tip, since the one just created is added behind those already
    // there.
    root = &help.GetChild(help.childCount() - 1)->gameObject();
  }
  // Made an array explicitly, so a window without items prints [] and not null.
  nlohmann::json items = nlohmann::json::array();
  Collect(rt, *root, items, false);
  if (json) {
    out << nlohmann::json{{"window", it->name}, {"items", items}}.dump() << "\n";
  } else {
    fmt::print(out, "{}\n", it->name);
    for (const nlohmann::json& item : items) fmt::print(out, "  {}\n", ShownLine(item));
  }
  return 0;
}

}  // namespace korvadine::app
