#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "game/ui/ui_base_window.h"
#include "game/ui/widget_table.h"

namespace korvadine {

class RotateModel;
class WeaponItem;

// The weapon shop: steps through the catalogue in shop order, sells weapons and grenades for
// coins, and chooses the gun the next match hands out first. Opened on the menu stack from the
// lobby and on the match stack from the results window; it shows the weapon at currentIndex
// whenever it is shown, so opening it by type is enough.
class ShopPlane : public UIBaseWindow {
 public:
  static engine::Ref<ShopPlane> instance;

  // Indices into kWidgetNames.
  enum Widget : std::size_t {
    kButtonBack,
    kButtonBuy,
    kButtonNext,
    kButtonUp,
    kImageWeaponIcon,
    kWeaponShopContent,
    kTextGunName,
    kTextPrice,
    kShopToggle1,
    kTextWeaponDes,
    kTextCostCoinAddNum,
    kImageGrenade,
    kTop,
    kImageWeaponType,
    kRotateModel,
    kTextMedicalKitNum,
    kButtonEquip,
    kTextEquip,
    kWidgetCount
  };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{
      "Button_Back",         "Button_Buy",    "Button_Next", "Button_Up",        "Image_WeaponIcon",
      "WeaponShopContent",   "Text_GunName",  "Text_Price",  "ShopToggle1",      "Text_WeaponDes",
      "Text_CostCoinAddNum", "Image_Grenade", "Top",         "Image_WeaponType", "RotateModel",
      "Text_MedicalKitNum",  "Button_Equip",  "Text_Equip",
  };
  // The shop order's position that stepping passes over.
  static constexpr int kSkippedIndex = 2;
  static constexpr std::string_view kEquipCaption = "EQUIP";
  static constexpr std::string_view kEquippedCaption = "EQUIPPED";

  // Push the shop on the menu stack (the lobby's buttons) or on the match stack (the results
  // window) and show its weapon; nothing without that stack's controller.
  static void OpenFromLobby();
  static void OpenInMatch();

  // Position in the shop order shown; kept while the window lives.
  int currentIndex = 0;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void OnWindowEnable() override;
  void OnWindwoDisable() override;
  void OnWindowEnter() override;
  void OnWindowExit() override;

  // Shows the weapon at currentIndex.
  void UpdateItemDisplay();
  void OnClickNext();
  void OnClickUp();
  void OnClickBuy();
  // Makes the shown gun the one the next match hands out first.
  void OnClickEquip();
  void OnClickBack();

  const WeaponItem* CurrentItem() const { return _currentItem; }
  const std::vector<const WeaponItem*>& Items() const { return _weaponItemsList; }
  engine::GameObject* WidgetObject(Widget widget) const { return _widgets[widget]; }

 private:
  void OnMedicalKitNumChanged();
  void OnToggleChanged(bool isOn);
  // Hands a bought weapon to the match in progress, topping its rounds up to bulletNum.
  static void GiveToRunningMatch(const WeaponItem& item);
  static void CameraShowUIParticle(bool isShow);

  template <class T>
  T* Get(Widget widget) const {
    return _widgets.template Get<T>(widget);
  }
  void Show(Widget widget, bool isShow) { _widgets.Show(widget, isShow); }
  void SetText(Widget widget, const std::string& text) { _widgets.SetText(widget, text); }

  WidgetTable<kWidgetCount> _widgets;
  const WeaponItem* _currentItem = nullptr;
  // The catalogue in shop order, taken when the window is made.
  std::vector<const WeaponItem*> _weaponItemsList;
  engine::Ref<RotateModel> _modelRotateScript;
};

}  // namespace korvadine
