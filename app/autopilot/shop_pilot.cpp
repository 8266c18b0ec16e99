/*
 * Visits the weapon shop through its own buttons and tries to leave with the dearest weapon in
 * reach equipped. BuyAndEquipBestWeapon steps once round the shop, keeps a ShopEntry for each
 * weapon read, chooses from that list, then steps on to the choice to buy or equip it. ShopFinger
 * does the reading and pressing and counts accepted taps in the ShopVisit that is returned. What
 * was bought or equipped is taken from the screen after a press, not assumed from the press.
 */
#include "app/autopilot/shop_pilot.h"

#include <vector>

#include "engine/runtime.h"
#include "engine/types.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_driver.h"
#include "game/core/archive_data.h"
#include "game/ui/map_choose_plane.h"
#include "game/ui/shop_plane.h"

namespace korvadine::app {

namespace {

// One weapon as the shop shows it.
struct ShopEntry {
  std::string name;
  int price = 0;
  bool buyable = false;  // "Button_Buy" shown, and not the grenade
  bool equippable = false;
  bool equipped = false;
};

class ShopFinger {
 public:
  // Keeps references only, so the shop, the tap driver and the visit must outlive the finger.
  ShopFinger(ShopPlane& shop, const TapDriver& tap, ShopVisit& visit) : shop_(shop), tap_(tap), visit_(visit) {}

  bool IsShown(ShopPlane::Widget w) const {
    const engine::GameObject* o = shop_.WidgetObject(w);
    return o && o->activeInHierarchy();
  }
  std::string Text(ShopPlane::Widget w) const {
    const engine::GameObject* o = shop_.WidgetObject(w);
    const auto* label = o ? o->GetComponent<engine::ui::Text>() : nullptr;
    return label ? engine::ui::StripRichText(label->text) : std::string();
  }
  bool Press(ShopPlane::Widget w) {
    const engine::GameObject* o = shop_.WidgetObject(w);
    if (!o || !tap_(engine::detail::ObjectPath(o))) return false;
    ++visit_.taps;
    return true;
  }
  ShopEntry Read() const {
    ShopEntry s;
    s.name = Text(ShopPlane::kTextGunName);
    const bool isGrenade = IsShown(ShopPlane::kTextCostCoinAddNum);
    s.buyable = IsShown(ShopPlane::kButtonBuy) && !isGrenade;
    // The leading zero lets an empty label parse as 0 instead of throwing, and "500" becomes
    // "0500", still 500.
    if (s.buyable) s.price = std::stoi("0" + Text(ShopPlane::kTextPrice));
    s.equippable = IsShown(ShopPlane::kButtonEquip);
    if (s.equippable) {
      s.price = std::stoi("0" + Text(ShopPlane::kTextPrice));
      s.equipped = Text(ShopPlane::kTextEquip) == ShopPlane::kEquippedCaption;
    }
    return s;
  }
  // Steps forward until `name` shows; false when it never does.
  bool StepTo(const std::string& name, std::size_t limit) {
    // With three weapons and a limit of 3, four names are compared: the one on screen and a full
    // turn back to it.
    for (std::size_t i = 0; i <= limit; ++i) {
      if (Text(ShopPlane::kTextGunName) == name) return true;
      if (!Press(ShopPlane::kButtonNext)) return false;
    }
    return false;
  }

 private:
  ShopPlane& shop_;
  const TapDriver& tap_;
  ShopVisit& visit_;
};

}  // namespace

TapDriver FingerTaps(engine::Runtime& runtime) {
  // The driver captures the runtime by reference and must not be used after it is gone.
  return [&runtime](std::string_view path) { return engine::ui::Tap(runtime, path); };
}

ShopVisit BuyAndEquipBestWeapon(engine::Runtime&, const TapDriver& tap) {
  ShopVisit visit;
  ShopPlane* shop = ShopPlane::instance.get();
  if (!shop || !shop->gameObject().activeInHierarchy()) {
    // As a player does, by the lobby's button: it also puts away the lobby's panels, which would
    // otherwise cover the shop's buttons.
    const MapChoosePlane* lobby = MapChoosePlane::Instance.get();
    const engine::GameObject* button = lobby ? lobby->WidgetObject(MapChoosePlane::kButtonShop) : nullptr;
    if (!button) {
      ShopPlane::OpenFromLobby();
    } else if (tap(engine::detail::ObjectPath(button))) {
      ++visit.taps;
    }
    shop = ShopPlane::instance.get();
  }
  if (!shop || !shop->gameObject().activeInHierarchy()) return visit;
  visit.opened = true;
  ShopFinger finger(*shop, tap, visit);

  // Once round the shop, reading each weapon.
  const std::size_t count = shop->Items().size();
  std::vector<ShopEntry> seen{finger.Read()};
  for (std::size_t i = 0; i < count; ++i) {
    if (!finger.Press(ShopPlane::kButtonNext)) return visit;
    ShopEntry s = finger.Read();
    // For weapons A, B, C the third press shows A again and ends the round with three entries.
    if (s.name == seen.front().name) break;
    seen.push_back(std::move(s));
  }

  const int coins = ArchiveData::GetInstance()->GetPlayerMoney();
  const ShopEntry* buy = nullptr;
  const ShopEntry* best = nullptr;
  for (const ShopEntry& s : seen) {
    // Both pointers aim into `seen`, which must not grow from here on; on equal prices the earlier
    // weapon stays.
    if (s.buyable && s.price <= coins && (!buy || s.price > buy->price)) buy = &s;
    if (s.equippable && (!best || s.price > best->price)) best = &s;
  }
  // A purchase has to beat what is owned: with an owned gun at 900, an affordable one at 800 is
  // left alone.
  if (buy && (!best || buy->price > best->price)) {
    if (!finger.StepTo(buy->name, count) || !finger.Press(ShopPlane::kButtonBuy)) return visit;
    // A purchase counts once the buy button is gone; otherwise `bought` stays empty and the best
    // owned gun is chosen below.
    if (!finger.IsShown(ShopPlane::kButtonBuy)) visit.bought = buy->name;
  }
  for (const ShopEntry& s : seen) {
    if (s.equipped) visit.equipped = s.name;
  }
  const std::string choice = !visit.bought.empty() ? visit.bought : best ? best->name : std::string();
  if (!choice.empty() && finger.StepTo(choice, count)) {
    ShopEntry now = finger.Read();
    if (now.equippable && !now.equipped && finger.Press(ShopPlane::kButtonEquip)) now = finger.Read();
    if (now.equipped) visit.equipped = now.name;
  }
  finger.Press(ShopPlane::kButtonBack);
  return visit;
}

}  // namespace korvadine::app
