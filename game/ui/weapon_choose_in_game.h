#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui/pointer_events.h"
#include "game/ui/game_plane.h"
#include "game/ui/widget_table.h"

namespace korvadine {

class WeaponItem;

// One weapon of the in-match weapon choice: pressing an owned one wields it. A press on the
// entry outside its button stays with the entry, so it never closes the panel.
class WeaponChooseItemInGame : public engine::Component, public engine::ui::PointerHandler {
 public:
  enum Widget : std::size_t { kImageWeapon, kButtonBuy, kTextWeaponName, kWidgetCount };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{"Image_Weapon", "Button_Buy",
                                                                           "Text_WeaponName"};
  static constexpr engine::Color kOwnedColor{1, 1, 1, 1};
  // An entry is named this followed by its weapon's name.
  static constexpr std::string_view kEntryPrefix = "Item_";

  engine::Color _unOwnedColor{0.45f, 0.45f, 0.45f, 1};

  void Awake() override;
  void InitInfo(const WeaponItem& weapon);
  void OnClickEquipBuy(bool isBought);

  bool IsOwnedWeapon() const { return _isOwnedWeapon; }
  const WeaponItem* Item() const { return _currentItem; }
  engine::GameObject* WidgetObject(Widget widget) const { return _widgets[widget]; }

 private:
  void LookUp();

  WidgetTable<kWidgetCount> _widgets;
  bool _lookedUp = false;
  bool _isOwnedWeapon = false;
  const WeaponItem* _currentItem = nullptr;
};

// The HUD's weapon choice panel: the weapons the player can switch to, then those not owned
// (dearest first). Entries are made once and refilled each time the panel opens; a press on the
// panel itself closes it.
class WeaponChooseInGame : public WeaponChooseList, public engine::ui::PointerHandler {
 public:
  static engine::Ref<WeaponChooseInGame> instance;

  enum Widget : std::size_t { kOwnedGrid, kUnownedGrid, kWidgetCount };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{"GridLayOutGroup",
                                                                           "GridLayOutGroup_Unowned"};

  void Awake() override;
  void OnDestroy() override;

  void UpdateWeaponListInfos() override;
  void HideChoosePlane();
  void OnPointerClick(engine::ui::PointerEventData&) override { HideChoosePlane(); }

  const std::vector<const WeaponItem*>& OwnedWeapons() const { return _ownedWeaponItemList; }
  const std::vector<const WeaponItem*>& UnownedWeapons() const { return _unOwnedWeaponItemList; }
  // The entries in fill order: owned first.
  std::vector<WeaponChooseItemInGame*> Entries() const;

 private:
  WidgetTable<kWidgetCount> _widgets;
  std::vector<engine::Ref<WeaponChooseItemInGame>> _inGameWeaponItemList;
  std::vector<const WeaponItem*> _ownedWeaponItemList;
  std::vector<const WeaponItem*> _unOwnedWeaponItemList;
};

}  // namespace korvadine
