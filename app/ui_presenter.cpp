/*
 * Renders the live UI as text in two independent ways. The tree dump gathers the enabled root
 * canvases, sorts them and recurses through active objects, asking a classifier for the words of
 * each component. The HUD dump binds a HudView and builds one line at a time in a reused buffer,
 * which has to be cleared between lines; its helpers drop empty texts and empty lines, so callers
 * mostly pass widgets through without testing them. Both return an empty string when they find
 * nothing to print.
 */
#include "app/ui_presenter.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "app/autopilot/hud_view.h"
#include "engine/runtime.h"
#include "engine/types.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/combat/weapon_reload_ui.h"

namespace korvadine::app {

namespace {

using namespace engine::ui;

// Escaping keeps a multi-line text on one output line: a"b followed by a newline and c becomes
// "a\"b\nc". Other bytes pass through unchanged, so UTF-8 survives, and so do tabs.
std::string Quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The kind and details of one widget, or empty for components the dump does not show.
std::string Describe(const engine::Component& c) {
  std::string out;
  bool usable = c.enabled();
  // The first matching cast decides the kind. Button, Toggle, Slider and InputField are tested
  // inside the Selectable branch because they share its interactable flag; a Selectable of another
  // kind leaves `out` empty and is not shown.
  if (dynamic_cast<const Canvas*>(&c)) {
    out = "Canvas";
  } else if (const auto* image = dynamic_cast<const Image*>(&c)) {
    out = "Image";
    if (image->type == Image::Type::Filled) out += fmt::format(" fill={:.2f}", image->fillAmount());
  } else if (dynamic_cast<const RawImage*>(&c)) {
    out = "RawImage";
  } else if (const auto* text = dynamic_cast<const Text*>(&c)) {
    out = "Text " + Quoted(text->PlainText());
  } else if (const auto* selectable = dynamic_cast<const Selectable*>(&c)) {
    usable = usable && selectable->interactable;
    if (dynamic_cast<const Button*>(&c)) {
      out = "Button";
    } else if (const auto* toggle = dynamic_cast<const Toggle*>(&c)) {
      out = toggle->isOn() ? "Toggle on" : "Toggle off";
    } else if (const auto* slider = dynamic_cast<const Slider*>(&c)) {
      // A whole-number slider at 3 prints 3, not 3.00; the cast only changes the format there.
      out = slider->wholeNumbers ? fmt::format("Slider value={}", static_cast<long long>(slider->value()))
                                 : fmt::format("Slider value={:.2f}", slider->value());
    } else if (const auto* field = dynamic_cast<const InputField*>(&c)) {
      out = "InputField " + Quoted(field->text());
    }
  } else if (dynamic_cast<const ScrollRect*>(&c)) {
    out = "ScrollRect";
  } else if (dynamic_cast<const engine::ui::EventTrigger*>(&c)) {
    out = "EventTrigger";
  }
  // An unrecognised component has to stay empty even when disabled, since DumpTree skips it by
  // that emptiness.
  if (!out.empty() && !usable) out += " disabled";
  return out;
}

// Writes the object before its children. Both early returns come before any output, so they drop
// the whole subtree and not just one line.
void DumpTree(const engine::GameObject& object, int depth, std::string& out) {
  if (!object.activeSelf()) return;
  // DumpVisibleUi has already tested the root canvas, so the check starts one level down.
  if (depth > 0) {
    // A nested canvas switched off hides everything in it.
    for (const Canvas* canvas : object.GetComponents<Canvas>()) {
      if (!canvas->enabled()) return;
    }
  }
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += engine::detail::ObjectPath(&object);
  for (const auto& c : object.components()) {
    const std::string kind = Describe(*c);
    if (!kind.empty()) out += " " + kind;
  }
  out += '\n';
  for (const engine::Transform* child : object.transform().children()) DumpTree(child->gameObject(), depth + 1, out);
}

}  // namespace

std::string DumpVisibleUi(engine::Runtime& runtime) {
  std::vector<Canvas*> canvases;
  for (Canvas* canvas : runtime.FindObjectsOfType<Canvas>()) {
    // Nested canvases are left out here because DumpTree reaches them through their parents;
    // listing them too would print them twice.
    if (canvas->enabled() && canvas->isRootCanvas()) canvases.push_back(canvas);
  }
  // A stable sort keeps canvases of equal order as they were found: orders 0, 5, 0 give the first
  // 0, the second 0, then 5.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::string out;
  for (const Canvas* canvas : canvases) DumpTree(canvas->gameObject(), 0, out);
  return out;
}

namespace {

// "label text" when the widget shows any text, joined to `line` with two spaces.
void Item(std::string& line, std::string_view label, const std::string& text) {
  // An empty text drops its label as well, so no label is left standing alone.
  if (text.empty()) return;
  if (!line.empty()) line += "  ";
  line += label;
  if (!label.empty()) line += ' ';
  line += text;
}

// Has no text to test, so the caller decides whether the flag applies.
void Flag(std::string& line, std::string_view label) {
  if (!line.empty()) line += "  ";
  line += label;
}

void Line(std::string& out, const std::string& line) {
  if (!line.empty()) out += line + '\n';
}

}  // namespace

std::string DumpHud(engine::Runtime& runtime) {
  HudView hud;
  if (!hud.Bind(runtime)) return {};
  std::string out = fmt::format("HUD at {:.0f} s\n", runtime.time().time());
  std::string line;
  Item(line, "Clock", hud.Text(HudWidget::kTextTime));
  Item(line, "Enemies", hud.Text(HudWidget::kTextEnemyInfo));
  // The label is itself a HUD text, so this item follows whatever the wave widget says.
  Item(line, hud.Text(HudWidget::kTextWave), hud.Text(HudWidget::kTextWaveOrLevel));
  Line(out, line);

  line.clear();
  Item(line, "Health", hud.Text(HudWidget::kTextHealth));
  if (hud.Shown(HudWidget::kImageHPSlider)) {
    constexpr int kCells = 10;
    // A fill of 0.87 gives 8.7, rounded to 9 cells, and 0.04 rounds to an empty bar. The clamp
    // keeps both counts from going negative, which the casts to size_t would turn into huge
    // lengths.
    const int full = std::clamp(static_cast<int>(std::lround(hud.Fill(HudWidget::kImageHPSlider) * kCells)), 0, kCells);
    if (!line.empty()) line += ' ';
    line += fmt::format("[{}{}]", std::string(static_cast<std::size_t>(full), '#'),
                        std::string(static_cast<std::size_t>(kCells - full), '-'));
  }
  Line(out, line);

  line.clear();
  Item(line, hud.Text(HudWidget::kTextWeaponName), hud.Text(HudWidget::kTextBullet));
  // A shown button with a hidden count prints 0, while a hidden button drops the item.
  if (hud.Shown(HudWidget::kButtonGrenadeBtn))
    Item(line, "Grenades", hud.Shown(HudWidget::kTextGrenadeNum) ? hud.Text(HudWidget::kTextGrenadeNum) : "0");
  if (hud.Shown(HudWidget::kButtonAddMedicalKit)) {
    Item(line, "Medical kits",
         hud.Shown(HudWidget::kTextMedicalKitNum) ? hud.Text(HudWidget::kTextMedicalKitNum) : "0");
  }
  if (hud.Shown(HudWidget::kImageC4Bomb)) Item(line, "Bombs", hud.Text(HudWidget::kTextC4BombNum));
  Line(out, line);

  line.clear();
  if (hud.Shown(HudWidget::kC4SliderDefuse)) {
    Item(line, "Defuse",
         fmt::format("{}%", static_cast<int>(std::lround(hud.Fill(HudWidget::kImageC4SliderDefuse) * 100))));
  }
  // The countdown runs from full to empty over the offer's 5 s.
  if (hud.Shown(HudWidget::kRevivalPlane))
    Item(line, "Revival", fmt::format("{:.1f} s", hud.Fill(HudWidget::kImageRevivalPlaying) * 5));
  if (hud.Shown(HudWidget::kWeaponReloadUI)) {
    // The object is used directly, so this lookup stays behind the Shown test. Visibility alone is
    // not enough for the flag; the animation must be running.
    const auto* indicator = hud.Object(HudWidget::kWeaponReloadUI)->GetComponent<WeaponReloadUI>();
    if (indicator && indicator->_isDoingAnimation) Flag(line, "Reloading");
  }
  if (hud.Shown(HudWidget::kImageHeadshot)) Flag(line, "Headshot");
  if (hud.Shown(HudWidget::kImageWaveChanged)) Flag(line, "Wave banner");
  if (hud.Shown(HudWidget::kImageBossComing)) Flag(line, "Boss coming");
  // Quoted adds its quotes even to an empty text, so a shown tip without words still prints as "".
  if (hud.Shown(HudWidget::kModelToWinTips)) Item(line, "Tip", Quoted(hud.Text(HudWidget::kModelToWinTips)));
  Line(out, line);
  return out;
}

}  // namespace korvadine::app
