/*
 * Runs the shop window over one sorted list of weapon pointers and an index into it. Opening,
 * stepping, buying and equipping all end in UpdateItemDisplay, which turns currentIndex into
 * _currentItem and redraws from it; the buy and equip handlers then act on _currentItem and not on
 * the index. Coins, grenades and medical kits are read from ArchiveData, while ownership sits on
 * the weapon items and is saved through WeaponManager. Whether UIMainController exists tells the
 * lobby from a match, and that decides the top bar, the particles and how Back closes the window.
 */
#include "game/ui/shop_plane.h"

#include <algorithm>

#include "engine/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/ads/ad_iron_sources_manager.h"
#include "game/combat/weapon_handle_control.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_const.h"
#include "game/core/game_language.h"
#include "game/core/game_utility.h"
#include "game/core/resource_manager.h"
#include "game/core/weapon_item.h"
#include "game/core/weapon_manager.h"
#include "game/ui/event_trigger_listener.h"
#include "game/ui/rotate_model.h"
#include "game/ui/ui_game_controller.h"
#include "game/ui/ui_main_controller.h"

namespace korvadine {

engine::Ref<ShopPlane> ShopPlane::instance;

namespace {

struct NotEnoughMoney {
  GameLanguage language;
  const char* text;
};
// The first row is also every other language's.
constexpr std::array kNotEnoughMoney{
    NotEnoughMoney{GameLanguage::English, "Not enough money!!"},
    NotEnoughMoney{GameLanguage::ChineseSimplified, "金币不足"},
    NotEnoughMoney{GameLanguage::ChineseTraditional, "金幣不足"},
    NotEnoughMoney{GameLanguage::Japanese, "金貨がない"},
    NotEnoughMoney{GameLanguage::Portuguese, "Dinheiro insuficiente!!"},
};

// Looks the language up row by row, so a language without a row still gets a usable text.
const char* NotEnoughMoneyText() {
  const GameLanguage language = CurrentGameLanguage();
  for (const NotEnoughMoney& row : kNotEnoughMoney) {
    if (row.language == language) return row.text;
  }
  return kNotEnoughMoney.front().text;
}

// Returns a reference into `m`, so the result is good only as long as the message itself lives.
// English leaves the switch and shares the final return with values that match no case.
const std::string& Description(const WeaponMessage& m) {
  switch (CurrentGameLanguage()) {
    case GameLanguage::ChineseSimplified: return m.chinese_Des;
    case GameLanguage::ChineseTraditional: return m.chinese_Des_Tra;
    case GameLanguage::Japanese: return m.japanese_Des;
    case GameLanguage::Portuguese: return m.portuguese_Des;
    case GameLanguage::English: break;
  }
  return m.english_Des;
}

// A gun the next match can hand out first.
bool IsEquippable(const WeaponItem& item) { return item.owned && item.isGun && !item.isGrenade; }

}  // namespace

// ---- opening ----

void ShopPlane::OpenFromLobby() {
  // The instance is set in Awake, so it is read only after the push and checked for null.
  UIMainController* menu = UIMainController::GetInstance();
  if (!menu) return;
  menu->Push(UIType::ShopPlane);
  if (ShopPlane* shop = instance.get()) shop->UpdateItemDisplay();
}

void ShopPlane::OpenInMatch() {
  UIGameController* windows = UIGameController::GetInstance();
  if (!windows) return;
  windows->Push(UIType::ShopPlane);
  if (ShopPlane* shop = instance.get()) shop->UpdateItemDisplay();
}

// ---- lifetime ----

void ShopPlane::Awake() {
  // Set before anything else so that the static openers can reach this window once it is awake.
  instance = this;
  // Binding comes first because each Get below looks its widget up in this table.
  _widgets.Bind(gameObject(), kWidgetNames);
  _modelRotateScript = Get<RotateModel>(kRotateModel);
  auto bind = [this](Widget button, void (ShopPlane::*handler)()) {
    EventTriggerListener::OnClickAddListener(
        Get<engine::ui::Button>(button), *this, [this, handler] { (this->*handler)(); }, true);
  };
  bind(kButtonBack, &ShopPlane::OnClickBack);
  bind(kButtonBuy, &ShopPlane::OnClickBuy);
  bind(kButtonNext, &ShopPlane::OnClickNext);
  bind(kButtonUp, &ShopPlane::OnClickUp);
  bind(kButtonEquip, &ShopPlane::OnClickEquip);
  EventTriggerListener::OnToggleValueChangedListener(
      Get<engine::ui::Toggle>(kShopToggle1), *this, [this](bool isOn) { OnToggleChanged(isOn); }, false);

  // The assignment copies the pointers, so the sort below leaves the manager's own order alone.
  // Without a manager the list stays empty, and the display and both step handlers return early.
  if (WeaponManager* weapons = WeaponManager::Instance.get()) _weaponItemsList = weapons->weapons;
  // A stable sort keeps weapons with the same weaponInShopIndex in catalogue order, so stepping is
  // repeatable.
  std::stable_sort(_weaponItemsList.begin(), _weaponItemsList.end(), [](const WeaponItem* a, const WeaponItem* b) {
    return a->weaponInShopIndex < b->weaponInShopIndex;
  });
}

void ShopPlane::OnEnable() {
  Show(kTop, UIMainController::GetInstance() == nullptr);
  // Runs before UpdateItemDisplay below, so the buttons are drawn from the ownership left after
  // this check.
  if (WeaponManager* weapons = WeaponManager::Instance.get()) weapons->CheckIsUnlockAllWeapon();
  const auto* toggle = Get<engine::ui::Toggle>(kShopToggle1);
  // The listener reports only changes, so the starting state is applied by hand. A missing toggle
  // counts as on, which keeps the weapon content visible.
  OnToggleChanged(!toggle || toggle->isOn());
  Events().AddEventListener(EventStringEnum::OnMedicalKitNumChanged, this, &ShopPlane::OnMedicalKitNumChanged);
  // Fills the label once now, since the event only covers later changes.
  OnMedicalKitNumChanged();
  UpdateItemDisplay();
}

void ShopPlane::OnDisable() {
  Events().RemoveEventListener(EventStringEnum::OnMedicalKitNumChanged, this, &ShopPlane::OnMedicalKitNumChanged);
}

void ShopPlane::OnDestroy() {
  // Clears the pointer only if it is still this window's, so a newer window that has replaced it
  // stays reachable.
  if (instance.get() == this) instance = nullptr;
}

void ShopPlane::CameraShowUIParticle(bool isShow) {
  // Does nothing during a match, where there is no menu controller.
  if (UIMainController* menu = UIMainController::GetInstance()) menu->CameraShowUIParticle(isShow);
}

void ShopPlane::OnWindowEnable() { CameraShowUIParticle(true); }
void ShopPlane::OnWindowEnter() { CameraShowUIParticle(true); }
void ShopPlane::OnWindwoDisable() { CameraShowUIParticle(false); }
void ShopPlane::OnWindowExit() { CameraShowUIParticle(false); }

void ShopPlane::OnMedicalKitNumChanged() {
  SetText(kTextMedicalKitNum, std::to_string(ArchiveData::GetInstance()->GetPlayerMedicalKitNum()));
}

void ShopPlane::OnToggleChanged(bool isOn) { Show(kWeaponShopContent, isOn); }

// ---- showing a weapon ----

void ShopPlane::UpdateItemDisplay() {
  // An index outside the list, as with an empty one, clears the current item and leaves the
  // widgets untouched; buying and equipping then return at their null check.
  if (currentIndex < 0 || currentIndex >= static_cast<int>(_weaponItemsList.size())) {
    _currentItem = nullptr;
    return;
  }
  const WeaponItem& item = *_weaponItemsList[currentIndex];
  _currentItem = &item;
  if (RotateModel* preview = _modelRotateScript.get()) preview->SetTargetTransform(item.Name());

  const auto& descriptions = GameConst::GetInstance()->WeaponMessageDeci();
  const auto found = descriptions.find(item.Name());
  // A weapon without an entry in the table gets an empty text, which also wipes the previous
  // weapon's description.
  SetText(kTextWeaponDes, found == descriptions.end() ? std::string() : Description(found->second));
  SetText(kTextGunName, item.Name());
  if (auto* icon = Get<engine::ui::Image>(kImageWeaponIcon)) icon->sprite = item.whiteGunSprite;
  if (auto* type = Get<engine::ui::Image>(kImageWeaponType))
    type->sprite = ResourceManager::GetInstance()->GetShopTypeSprite(item.weaponType);

  // The grenade is sold though it is no gun; anything else that is no gun has no price to show.
  if (!item.isGun && !item.isGrenade) {
    Show(kButtonBuy, false);
    Show(kButtonEquip, false);
    Show(kTextCostCoinAddNum, false);
    Show(kImageGrenade, false);
    return;
  }
  // A grenade can be bought again and again, so its button ignores ownership; a gun's button goes
  // once it is owned.
  Show(kButtonBuy, item.isGrenade || !item.owned);
  SetText(kTextPrice, std::to_string(item.price));
  Show(kTextCostCoinAddNum, item.isGrenade);
  Show(kImageGrenade, item.isGrenade);
  if (item.isGrenade) {
    SetText(kTextCostCoinAddNum, "+ " + std::to_string(item.grenadeBeSoldNum_Money));
    if (engine::GameObject* grenade = _widgets[kImageGrenade]) {
      if (auto* count = grenade->GetComponentInChildren<engine::ui::Text>(true))
        count->text = "X" + std::to_string(ArchiveData::GetInstance()->GetGrenadeNum());
    }
  }

  const bool isEquippable = IsEquippable(item);
  Show(kButtonEquip, isEquippable);
  if (isEquippable) {
    WeaponManager* weapons = WeaponManager::Instance.get();
    const WeaponItem* chosen = weapons ? weapons->ChosenWeapon() : nullptr;
    // Compares addresses, not names: the caption reads EQUIPPED only if ChosenWeapon returns the
    // very item held in this list.
    SetText(kTextEquip, std::string(chosen == &item ? kEquippedCaption : kEquipCaption));
  }
}

// ---- stepping ----

void ShopPlane::OnClickNext() {
  const int count = static_cast<int>(_weaponItemsList.size());
  if (count == 0) return;
  // Wraps from the last entry to the first. With ten entries, 9 leads to 0, and 1 leads to 2,
  // which the next line moves on to 3.
  currentIndex = currentIndex + 1 >= count ? 0 : currentIndex + 1;
  // The count test keeps the index inside the list: with exactly three entries there is no
  // position 3 to move to.
  if (currentIndex == kSkippedIndex && count > kSkippedIndex + 1) currentIndex = kSkippedIndex + 1;
  UpdateItemDisplay();
}

void ShopPlane::OnClickUp() {
  const int count = static_cast<int>(_weaponItemsList.size());
  if (count == 0) return;
  // Wraps from the first entry to the last. With ten entries, 0 leads to 9, and 3 leads to 2,
  // which the next line moves on to 1.
  currentIndex = currentIndex - 1 < 0 ? count - 1 : currentIndex - 1;
  if (currentIndex == kSkippedIndex) currentIndex = kSkippedIndex - 1;
  UpdateItemDisplay();
}

// ---- buying and choosing ----

void ShopPlane::OnClickBuy() {
  const WeaponItem* item = _currentItem;
  // Refuses a second purchase of a gun, but lets grenades through even when marked as owned.
  if (!item || (item->owned && !item->isGrenade)) return;
  ArchiveData* archive = ArchiveData::GetInstance();
  // Checked before anything is changed, so a refused purchase leaves coins, grenades and ownership
  // as they were. A balance equal to the price is enough.
  if (archive->GetPlayerMoney() < item->price) {
    if (GameUtility* utility = GameUtility::GetInstance()) utility->CreateDoMoveTips(NotEnoughMoneyText());
    return;
  }
  if (item->isGrenade) archive->SetGrenadeNum(archive->GetGrenadeNum() + item->grenadeBeSoldNum_Money);
  archive->UseMoney(item->price, true);
  GiveToRunningMatch(*item);
  // Grenades are marked too, which is why the checks on `owned` for buying also look at isGrenade.
  item->owned = true;
  if (WeaponManager* weapons = WeaponManager::Instance.get()) weapons->Save2File(true);
  // Redraws the same weapon: a bought gun loses its Buy button, and a grenade shows its new count.
  UpdateItemDisplay();
}

void ShopPlane::GiveToRunningMatch(const WeaponItem& item) {
  engine::GameObject* driver = engine::Runtime::Current().Find("GameManager");
  auto* handling = driver ? driver->GetComponent<WeaponHandleControl>() : nullptr;
  // Without a GameManager object carrying this component there is no one to hand the weapon to;
  // the purchase itself still stands.
  if (!handling) return;
  handling->UpdateWeaponItemState(item);
  // Only the shortfall is added. With bulletNum 90, an ammo count of 20 and a clip of 10, 60
  // rounds are added; at 90 or more, none.
  const int missing =
      item.bulletNum - (handling->GetWeaponItemAmmoCount() + handling->GetCurrentWeaponItemAmmoClipCount());
  if (missing > 0) handling->AddWeaponUnits(item, missing);
}

void ShopPlane::OnClickEquip() {
  // Repeats the test that shows the button, so a grenade or an unowned gun cannot be stored as the
  // choice.
  if (!_currentItem || !IsEquippable(*_currentItem)) return;
  ArchiveData::GetInstance()->SetPlayerLastUsedWeaponName(_currentItem->Name());
  UpdateItemDisplay();
}

void ShopPlane::OnClickBack() {
  if (UIMainController* menu = UIMainController::GetInstance()) {
    menu->Pop();
    return;
  }
  // Reached only without the lobby menu: time goes back to normal speed before the match window is
  // popped, and the banner is shown again.
  runtime().time().SetTimeScale(1);
  if (UIGameController* windows = UIGameController::GetInstance()) windows->Pop();
  if (AdIronSourcesManager* ads = AdIronSourcesManager::instance.get()) ads->ShowBanner_Banner();
}

}  // namespace korvadine
