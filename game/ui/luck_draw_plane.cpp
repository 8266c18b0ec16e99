/*
 * Handles a prize in two calls to RecieveDayReward: the first, as the spin starts, changes the
 * saved data, and the second, after the result slot has blinked, shows the pop-up and refreshes
 * the displays. The old balance and the weapon-as-coins flag carry over from one to the other. The
 * wheel locks the window through SetBusy, and ShowRecievedPlane unlocks it.
 */
#include "game/ui/luck_draw_plane.h"

#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/runtime.h"
#include "engine/ui/selectable.h"
#include "game/ads/ad_iron_sources_manager.h"
#include "game/core/archive_data.h"
#include "game/core/audio_manager.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_utility.h"
#include "game/core/weapon_item.h"
#include "game/core/weapon_manager.h"
#include "game/ui/event_trigger_listener.h"
#include "game/ui/luck_draw.h"
#include "game/ui/luck_draw_item.h"
#include "game/ui/menu_hooks.h"
#include "game/ui/rotate_model.h"
#include "game/ui/ui_main_controller.h"

namespace korvadine {

engine::Ref<LuckDrawPlane> LuckDrawPlane::instance;

namespace {

// The menu's back key waits while a draw spins; a window gone with its scene spins nothing.
class BackKeyWhileDrawing final : public MenuBackKeyHooks::LuckDraw {
 public:
  bool IsCanChangedOrClosedLuckDrawPlane() const override {
    const LuckDrawPlane* window = LuckDrawPlane::instance.get();
    return !window || window->IsCanChangedOrClosedLuckDrawPlane();
  }
};

}  // namespace

void LuckDrawPlane::Awake() {
  instance = this;
  // The hook looks up the instance on each call and keeps no pointer to this window, so it can
  // outlive it.
  MenuBackKeyHooks::Install(std::make_unique<BackKeyWhileDrawing>());
  _widgets.Bind(gameObject(), kWidgetNames);
  _popup.Bind(gameObject());
  _currentLuckDraw = _widgets.Get<LuckDraw>(kCommonLuckDraw);
  EventTriggerListener::OnClickAddListener(
      _widgets.Get<engine::ui::Button>(kButtonClose), *this, [this] { OnClickCloseBtn(); }, true);
  EventTriggerListener::OnClickAddListener(
      _popup.CloseButton(), *this, [this] { OnClickedCloseRecievedBtn(); }, true);
  // Comes after both Bind calls, since it hides and shows widgets through their tables.
  OnWindowEnable();
}

void LuckDrawPlane::OnDestroy() {
  // Cleared only when it still refers to this window, so a newer one that has taken its place
  // stays registered.
  if (instance.get() == this) instance = nullptr;
}

void LuckDrawPlane::OnWindowEnable() {
  _popup.Hide();
  _widgets.Show(kCommonLuckDraw, true);
}

bool LuckDrawPlane::IsCanFreeLuckDrawToday() { return GameUtility::IsCanFreeLuckDrawToday(); }

void LuckDrawPlane::RecieveDayReward(SignInGiftType giftType, int rewardNum, bool isShowRecievePlane) {
  ArchiveData* archive = ArchiveData::GetInstance();
  const LuckDraw* wheel = _currentLuckDraw.get();
  const LuckDrawItem* result = wheel ? wheel->CurrentResult() : nullptr;
  const WeaponItem* weapon = result ? result->_rewardWeaponItem : nullptr;
  if (!isShowRecievePlane) {
    // Decided once at the grant and remembered, because the slot passes the same weapon type again
    // when the prize is presented. Such a slot adds 30000 coins now and shows "X30000" later,
    // whatever its own rewardNum.
    _isGunAsCoins = giftType == SignInGiftType::Gun && !weapon;
    if (_isGunAsCoins) {
      giftType = SignInGiftType::Coin;
      rewardNum = kNoWeaponCoins;
    }
    switch (giftType) {
      case SignInGiftType::Coin:
        // Read before the money changes, since the event sent at presentation carries the balance
        // from before the prize.
        _oldMoney = archive->GetPlayerMoney();
        // Spending a negative amount adds it: a prize of 500 is passed as -500.
        archive->UseMoney(-rewardNum, false);
        break;
      case SignInGiftType::Grenade: archive->SetGrenadeNum(archive->GetGrenadeNum() + rewardNum); break;
      case SignInGiftType::MedicalBag:
        archive->SetPlayerMedicalKitNum(archive->GetPlayerMedicalKitNum() + rewardNum, true);
        break;
      case SignInGiftType::Gun:
        // The weapon cannot be null here, because a slot without one was turned into coins above.
        // Once owned, it makes its slot ineligible for later draws.
        weapon->owned = true;
        if (WeaponManager* weapons = WeaponManager::Instance.get()) weapons->Save2File(true);
        break;
    }
    return;
  }
  // Repeats the swap made at the grant, so that the pop-up shows what was really given.
  if (giftType == SignInGiftType::Gun && _isGunAsCoins) {
    giftType = SignInGiftType::Coin;
    rewardNum = kNoWeaponCoins;
  }
  switch (giftType) {
    case SignInGiftType::Coin:
      ShowRecievedPlane(giftType, rewardNum, "");
      // With 1000 coins before a prize of 500, listeners receive 1000 while the archive already
      // holds the new sum.
      Events().TriggerEvent(EventStringEnum::OnMoneyNumChanged, _oldMoney);
      break;
    case SignInGiftType::Grenade:
      ShowRecievedPlane(giftType, rewardNum, "");
      UpdateItemDisplay(WeaponManager::kGrenadeName);
      break;
    case SignInGiftType::MedicalBag:
      ShowRecievedPlane(giftType, rewardNum, "");
      Events().TriggerEvent(EventStringEnum::OnMedicalKitNumChanged);
      break;
    case SignInGiftType::Gun:
      ShowRecievedPlane(giftType, rewardNum, weapon ? weapon->Name() : "");
      if (weapon) UpdateItemDisplay(weapon->Name());
      break;
  }
}

void LuckDrawPlane::ShowRecievedPlane(SignInGiftType giftType, int num, std::string_view name) {
  // The window can be closed from the moment the pop-up appears, while the pop-up itself stays
  // locked until it has grown.
  _isCanChangeOrClosedLuckDrawPlane = true;
  _popup.Show(*this, giftType, num, name);
}

void LuckDrawPlane::OnClickedCloseRecievedBtn() {
  // False while the pop-up is still growing or already gone, so the idle turn, the music and the
  // interstitial follow once for each pop-up closed.
  if (!_popup.Close()) return;
  if (LuckDraw* wheel = _currentLuckDraw.get()) wheel->StartIdle();
  if (AudioManager* audio = AudioManager::instance.get()) audio->JustMuteGamingMusic(false);
  AdIronSourcesManager* ads = AdIronSourcesManager::instance.get();
  if (ads && ads->IsInterstitialReady()) ads->ShowInterstitial(*this, [] {});
}

void LuckDrawPlane::OnClickCloseBtn() {
  // Taps are dropped from the start of a spin until its prize is presented.
  if (!_isCanChangeOrClosedLuckDrawPlane) return;
  if (UIMainController* menu = UIMainController::GetInstance()) menu->HttpPop();
}

void LuckDrawPlane::UpdateItemDisplay(std::string_view name) {
  if (auto* preview = _widgets.Get<RotateModel>(kRotateModel)) preview->SetTargetTransform(name);
}

void LuckDrawPlane::PlayLuckDrawAudioSources(bool isSuccess) {
  const engine::AudioClip* clip = isSuccess ? _luckDrawSuccessClip : _luckDrawClip;
  auto* source = _widgets.Get<engine::AudioSource>(kImageBG);
  // With no clip set or no audio source on the background widget, the draw goes on silently.
  if (clip && source) source->PlayOneShot(*clip);
}

}  // namespace korvadine
