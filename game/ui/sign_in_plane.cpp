/*
 * Carries one collection of the daily gift from tap to pop-up. The calendar decides whether a gift
 * is waiting and which day comes next; the items only receive what UpdateSignInDay hands them. A
 * gift is recorded as collected first, then paid into the archive or marked as an owned weapon,
 * and shown in the pop-up. Its kind and amount stay in members, because the double offer pays
 * exactly those again when its video ends.
 */
#include "game/ui/sign_in_plane.h"

#include <algorithm>
#include <string>

#include "engine/runtime.h"
#include "engine/ui/selectable.h"
#include "game/ads/ad_iron_sources_manager.h"
#include "game/core/analytics.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "game/core/weapon_item.h"
#include "game/core/weapon_manager.h"
#include "game/rewards/sign_in_calendar.h"
#include "game/ui/event_trigger_listener.h"
#include "game/ui/rotate_model.h"
#include "game/ui/sign_in_item.h"
#include "game/ui/ui_main_controller.h"

namespace korvadine {

engine::Ref<SignInPlane> SignInPlane::instance;

void SignInPlane::Awake() {
  instance = this;
  _widgets.Bind(gameObject(), kWidgetNames);
  _popup.Bind(gameObject());
  std::vector<SignInItem*> items;
  if (engine::GameObject* parent = _widgets[kSignInItemParent])
    items = parent->GetComponentsInChildren<SignInItem>(true);
  std::stable_sort(items.begin(), items.end(),
                   [](const SignInItem* a, const SignInItem* b) { return a->rewardDay < b->rewardDay; });
  _signInItemsList.assign(items.begin(), items.end());
  auto bind = [this](engine::ui::Button* button, void (SignInPlane::*handler)()) {
    EventTriggerListener::OnClickAddListener(
        button, *this, [this, handler] { (this->*handler)(); }, true);
  };
  bind(_widgets.Get<engine::ui::Button>(kButtonClose), &SignInPlane::OnClickCloseBtn);
  bind(_popup.CloseButton(), &SignInPlane::OnClickedCloseRecievedBtn);
  bind(_widgets.Get<engine::ui::Button>(kButtonDoubleGift), &SignInPlane::OnClickDoubleGiftBtn);
}

void SignInPlane::OnEnable() {
  _popup.Hide();
  engine::Delay(*this, kRefreshDelay, [this] { UpdateSignInDay(); });
}

void SignInPlane::OnDestroy() {
  // A newer window may already have taken the static reference, so only the current holder clears
  // it.
  if (instance.get() == this) instance = nullptr;
}

std::vector<SignInItem*> SignInPlane::Items() const {
  std::vector<SignInItem*> live;
  for (const engine::Ref<SignInItem>& item : _signInItemsList) {
    // A Ref whose item is gone yields null; the caller gets the remaining items, still in
    // rewardDay order.
    if (SignInItem* i = item.get()) live.push_back(i);
  }
  return live;
}

void SignInPlane::UpdateSignInDay() {
  const SignInCalendar::Shown shown = SignInCalendar::UpdateSignInDay();
  for (SignInItem* item : Items()) item->InitReward(shown.nextRewardDay, shown.isRecievedToday);
}

void SignInPlane::RecieveDayReward(int /*day*/, SignInGiftType giftType, int rewardNum) {
  // One gift per calendar day, whoever asks.
  if (!SignInCalendar::IsGiftWaiting()) return;
  // Recorded before anything is paid, so a second call on the same day stops at the check above.
  SignInCalendar::RecordCollected();
  UpdateSignInDay();
  if (giftType == SignInGiftType::Gun) {
    const WeaponManager* weapons = WeaponManager::Instance.get();
    const WeaponItem* weapon = weapons ? SignInCalendar::NextRewardWeapon(*weapons) : nullptr;
    if (weapon) {
      ShowRecievedPlane(giftType, rewardNum, weapon->Name());
      UpdateItemDisplay(weapon->Name());
      weapon->owned = true;
      WeaponManager::Instance->Save2File(true);
    } else {
      // With no weapon to give, the gift turns into grenades and falls through to the block below,
      // which pays and shows it like any other countable gift.
      giftType = SignInGiftType::Grenade;
      rewardNum = SignInCalendar::kFallbackGrenadeNum;
    }
  }
  if (giftType != SignInGiftType::Gun) {
    Grant(giftType, rewardNum);
    ShowRecievedPlane(giftType, rewardNum, "");
    if (giftType == SignInGiftType::Grenade) UpdateItemDisplay(WeaponManager::kGrenadeName);
  }
  // Comes last, so listeners find the gift already in the archive or the weapon already owned.
  Events().TriggerEvent(EventStringEnum::OnRecievedGift);
}

void SignInPlane::Grant(SignInGiftType giftType, int rewardNum) {
  ArchiveData* archive = ArchiveData::GetInstance();
  switch (giftType) {
    // UseMoney spends, so a gift goes in negative: 100 coins are passed as -100.
    case SignInGiftType::Coin: archive->UseMoney(-rewardNum, true); break;
    case SignInGiftType::MedicalBag:
      archive->SetPlayerMedicalKitNum(archive->GetPlayerMedicalKitNum() + rewardNum, true);
      Events().TriggerEvent(EventStringEnum::OnMedicalKitNumChanged);
      break;
    case SignInGiftType::Grenade: archive->SetGrenadeNum(archive->GetGrenadeNum() + rewardNum); break;
    case SignInGiftType::Gun: break;
  }
}

void SignInPlane::ShowRecievedPlane(SignInGiftType giftType, int num, std::string_view name) {
  _shownGift = giftType;
  _shownNum = num;
  _isDoubleOffered = false;
  _popup.Show(*this, giftType, num, name);
  AdIronSourcesManager* ads = AdIronSourcesManager::instance.get();
  // A weapon cannot be doubled, and the offer appears only if a video is loaded at the moment the
  // pop-up opens.
  _widgets.Show(kButtonDoubleGift, giftType != SignInGiftType::Gun && ads && ads->IsRewardVideoLoaded());
}

void SignInPlane::OnClickDoubleGiftBtn() {
  AdIronSourcesManager* ads = AdIronSourcesManager::instance.get();
  if (_isDoubleOffered || _shownGift == SignInGiftType::Gun || !_popup.IsShown() || !ads ||
      !ads->IsRewardVideoLoaded()) {
    return;
  }
  // Set before the video starts, so further taps cannot start a second one for the same gift;
  // ShowRecievedPlane resets it for the next.
  _isDoubleOffered = true;
  _widgets.Show(kButtonDoubleGift, false);
  AnalyticsSink::Send(std::string(Analytics::watchRewardVideoAds).append(kDoubleGiftPlace));
  ads->ShowRewardVideo(*this, [this](bool isSuccess) {
    if (!isSuccess) return;
    AnalyticsSink::Send(std::string(Analytics::watchVideoAdsSuccess).append(kDoubleGiftPlace));
    Grant(_shownGift, _shownNum);
    // The first amount was paid on collection, so only the number on show doubles: 100 coins pay
    // another 100 and read 200.
    _popup.SetAmount(2 * _shownNum);
  });
}

void SignInPlane::OnClickedCloseRecievedBtn() {
  // A false result ends the click here, so the interstitial follows only a close that took effect.
  if (!_popup.Close()) return;
  _widgets.Show(kButtonDoubleGift, false);
  AdIronSourcesManager* ads = AdIronSourcesManager::instance.get();
  if (ads && ads->IsInterstitialReady()) ads->ShowInterstitial(*this, [] {});
}

void SignInPlane::OnClickCloseBtn() {
  if (UIMainController* menu = UIMainController::GetInstance()) menu->HttpPop();
}

void SignInPlane::UpdateItemDisplay(std::string_view name) {
  if (auto* preview = _widgets.Get<RotateModel>(kRotateModel)) preview->SetTargetTransform(name);
}

}  // namespace korvadine
