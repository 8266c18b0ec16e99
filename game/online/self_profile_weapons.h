#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "game/ui/widget_table.h"

namespace korvadine {

class WeaponItem;

// One weapon of the profile's gallery, coloured by whether the player owns it.
class WeaponItem_Profile : public engine::Component {
 public:
  enum Widget : std::size_t { kWeaponIconImg, kWeaponNameTxt, kWidgetCount };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{"Image_Weapon", "Text_WeaponName"};

  engine::Color _unOwnedColor_WeaponBg;
  engine::Color _unOwnedColor_WeaponName;
  engine::Color _ownedColor_WeaponBg;
  engine::Color _ownedColor_WeaponName;

  void Awake() override;
  void InitInfo(const WeaponItem& weaponItem);

  bool IsOwnedWeapon() const { return _isOwnedWeapon; }
  const WeaponItem* CurrentItem() const { return _currentItem; }
  engine::GameObject* WidgetObject(Widget widget) const { return _widgets[widget]; }

 private:
  WidgetTable<kWidgetCount> _widgets;
  bool _isOwnedWeapon = false;
  // A record of the runtime's weapon catalogue, which outlives every window.
  const WeaponItem* _currentItem = nullptr;
};

// The profile's weapon gallery: one entry per weapon of the catalogue, filled each time it shows.
class ChangeWeaponPlane : public engine::Component {
 public:
  enum Widget : std::size_t { kBackBtn, kWeaponContent, kWidgetCount };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{"Button_Back",
                                                                           "GridLayoutGroup_WeaponContent"};

  // The entry every shown one is copied from; part of the window's template.
  engine::Ref<engine::GameObject> _weaponItemPrefab;

  void Awake() override;
  void OnEnable() override;
  void OnClickBackBtn();

  std::vector<WeaponItem_Profile*> Entries() const;
  engine::GameObject* WidgetObject(Widget widget) const { return _widgets[widget]; }

 private:
  WidgetTable<kWidgetCount> _widgets;
  std::vector<engine::Ref<WeaponItem_Profile>> _profileWeaponItemList;
};

}  // namespace korvadine
