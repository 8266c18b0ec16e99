/*
 * Turns a finished match into its result screen, pays the coins and offers extras for watching
 * videos. OnEnable copies the running match plan and starts the video polling; SetGameEndValue
 * then stores level progress, works out and pays the reward, sends the reports and may open the
 * rate window. Coins pass through SetReward, which remembers what it has paid, so doubling adds
 * only the difference. Gifts pass through RecieveDayReward, which updates the stores before
 * opening the pop-up. The polling routine and the click handlers share the flags that mark each
 * bonus as taken.
 */
#include "game/ui/settlement.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <fmt/format.h>

#include "engine/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/ads/ad_iron_sources_manager.h"
#include "game/boot/loading_onces.h"
#include "game/boot/loading_scenes_manager.h"
#include "game/core/analytics.h"
#include "game/core/archive_data.h"
#include "game/core/audio_manager.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_config.h"
#include "game/core/game_const.h"
#include "game/core/game_language.h"
#include "game/core/game_utility.h"
#include "game/core/mode_table.h"
#include "game/core/online_reports.h"
#include "game/core/weapon_item.h"
#include "game/core/weapon_manager.h"
#include "game/match/game_manager.h"
#include "game/ui/event_trigger_listener.h"
#include "game/ui/rotate_model.h"
#include "game/ui/shop_plane.h"
#include "game/ui/try_weapon_plane.h"
#include "game/ui/ui_game_controller.h"

namespace korvadine {

engine::Ref<Settlement> Settlement::instance;

namespace {

constexpr double kVideoCheckDelay = 0.1;
constexpr double kVideoCheckInterval = 0.5;
// The headshot and defuse reports are delayed by different amounts, so with the kill report sent
// at once the three go out one after another.
constexpr double kHeadshotReportDelay = 0.02;
constexpr double kDefuseReportDelay = 0.04;
constexpr double kFirstWinGiftDelay = 2;
// The gift given when a named weapon is unknown.
constexpr int kUnknownGunGrenadeNum = 2;
// Trial weapons come from this catalogue position on.
constexpr std::size_t kFirstTryWeaponPosition = 3;

// Both places are appended to the same analytics names, once when a video is requested and once
// when it succeeds, which keeps the two bonuses apart in the reports.
constexpr std::string_view kDoubleRewardPlace = "_Settlement";
constexpr std::string_view kMedicalKitPlace = "_Settlement_AddMedicalKit";

// The gift pop-up's animated part grows past its size, then settles.
constexpr float kGiftOvershootScale = 1.3f;
// Growing and settling take 0.36 seconds together, and the pop-up cannot be closed before that.
constexpr double kGiftGrowSeconds = 0.3;
constexpr double kGiftSettleSeconds = 0.06;

struct Captions {
  GameLanguage language;
  const char* next;
  const char* replay;
};
// The first row is also every other language's.
constexpr std::array kCaptions{
    Captions{GameLanguage::English, "Next", "Replay"},
    Captions{GameLanguage::ChineseSimplified, "下一关", "重新开始"},
    Captions{GameLanguage::ChineseTraditional, "下一關", "重新開始"},
    Captions{GameLanguage::Japanese, "次のステージ", "新たに始める"},
    Captions{GameLanguage::Portuguese, "Próximo nível", "Começar de novo"},
};

const Captions& CurrentCaptions() {
  const GameLanguage language = CurrentGameLanguage();
  for (const Captions& c : kCaptions) {
    if (c.language == language) return c;
  }
  return kCaptions.front();
}

std::string Times(int count) { return fmt::format("X{}", count); }

AdIronSourcesManager* Ads() { return AdIronSourcesManager::instance.get(); }
bool IsRewardVideoLoaded() {
  AdIronSourcesManager* ads = Ads();
  return ads && ads->IsRewardVideoLoaded();
}

void PlayEffect(SoundType sound) {
  if (AudioManager* audio = AudioManager::instance.get()) audio->PlayEffect(sound);
}

// Null means that there is no weapon manager, which callers must tell apart from an empty
// catalogue.
const std::vector<const WeaponItem*>* Catalogue() {
  WeaponManager* weapons = WeaponManager::Instance.get();
  return weapons ? &weapons->weapons : nullptr;
}

const WeaponItem* FindWeapon(std::string_view name) {
  const std::vector<const WeaponItem*>* weapons = Catalogue();
  return weapons ? FindWeaponItem(*weapons, name) : nullptr;
}

}  // namespace

// ---- lifetime ----

void Settlement::Awake() {
  instance = this;
  _widgets.Bind(gameObject(), kWidgetNames);
  // Both titles stay hidden until SetGameEndValue knows the outcome and shows one of them.
  Show(kTitleWin, false);
  Show(kTitleLose, false);

  auto bind = [this](Widget button, void (Settlement::*handler)()) {
    EventTriggerListener::OnClickAddListener(
        Get<engine::ui::Button>(button), *this, [this, handler] { (this->*handler)(); }, true);
  };
  bind(kButtonDoubleReward, &Settlement::OnDoubleClicked);
  bind(kButtonAddMedicalKit, &Settlement::OnClickMedicalBtn);
  bind(kButtonNext, &Settlement::OnClickNextBtn);
  bind(kButtonReplay, &Settlement::OnClickRetryBtn);
  bind(kButtonLeft, &Settlement::OnClickLeftBtn);
  bind(kButtonUpgrade, &Settlement::OnClickBuyBtn);
  bind(kButtonCloseGift, &Settlement::OnClickedCloseRecievedBtn);
  Show(kRecieveReward, false);

  SetText(kTextModeContent, GameConst::GetInstance()->GetGameModeName(MatchPlan::Running().mode));
}

void Settlement::OnEnable() {
  // The result is judged by this copy, so later steps such as the delayed reports and the defuse
  // bonus use the same mode and level throughout.
  _plan = MatchPlan::Running();
  if (LoadingOnces* boot = LoadingOnces::Instance.get()) boot->isShowAdsFromSettlement = true;
  // Clearing this lets the next result be reported. It is set again after the first report, so
  // further results during the same showing send nothing.
  isUploadNum = false;
  Show(kTryWeaponPlane, false);
  Show(kButtonDoubleReward, false);
  Show(kButtonAddMedicalKit, false);
  CheckIsHasCanTryWeapon();
  // A routine still running is stopped first, otherwise two of them would poll and switch the same
  // buttons.
  if (_videoStates.valid()) StopCoroutine(_videoStates);
  _videoStates = StartCoroutine(CheckVideoStates());
}

void Settlement::OnDisable() {
  // The bonus flags belong to the match's result (SetGameEndValue), so hiding and showing the
  // window again never offers a bonus twice.
  ShowHideBanner(false);
  // Deactivation ended both routines.
  _videoStates = {};
  dynamicMoneyDisplay = {};
}

void Settlement::OnDestroy() {
  // The pointer is cleared only by the window it points to, so an older window destroyed late does
  // not wipe out a newer one.
  if (instance.get() == this) instance = nullptr;
}

// ---- the result ----

void Settlement::SetGameEndValue(bool isSuccess, int gameTime) {
  // A new result opens both bonuses again and counts as wholly unpaid. Call this once per match: a
  // second call would pay the reward and the defuse bonus again.
  _isDoubleReward = false;
  _isRewardMedicalKit = false;
  _paidReward = 0;
  // The polling ends by itself once everything has been taken. As the flags have just been reset,
  // it has to be started again in that case.
  if (!_videoStates.valid()) _videoStates = StartCoroutine(CheckVideoStates());

  DealMapLevel(isSuccess);

  const bool isZombie = ModeOf(_plan.mode).enemies == EnemySet::HumanZombies;
  if (isSuccess) {
    PlayEffect(isZombie ? SoundType::Zombie_WinSound : SoundType::WinSound);
  } else {
    PlayEffect(isZombie ? SoundType::Zombie_LoseSound : SoundType::LoseSound);
  }

  Show(kButtonReplay, !isSuccess);
  Show(kButtonNext, isSuccess);
  Show(kTitleWin, isSuccess);
  Show(kTitleLose, !isSuccess);
  const Captions& captions = CurrentCaptions();
  if (isSuccess) {
    SetText(kTextContinue, captions.next);
  } else {
    SetText(kTextRestart, captions.replay);
  }

  const GameManager* gm = GameManager::Instance.get();
  const int kills = gm ? gm->KillEnemyNum() : 0;
  const int headshots = gm ? gm->HeadShotEnemyNum() : 0;
  const int defused = gm ? gm->DefuseBombNum() : 0;
  SetText(kTextGameTime, GameUtility::SecondToMinute(gameTime));
  SetText(kTextKillNum, std::to_string(kills));
  SetText(kTextHeadshotNum, std::to_string(headshots));

  // Headshots are part of the kill count, so they are subtracted before the ordinary rate applies.
  // With 10 kills of which 4 were headshots, the reward is 4 times the headshot rate plus 6 times
  // the kill rate.
  _reward = _headshotPerEnemyReward * headshots + _killPerEnemyReward * (kills - headshots);
  SetReward(_reward);

  if (!isUploadNum) {
    if (headshots > 0) {
      engine::Delay(*this, kHeadshotReportDelay,
                    [headshots] { OnlineReports::ReportLeaderboard(headshots, LeaderBoardType::HeadShot); });
    }
    OnlineReports::ReportLeaderboard(kills, LeaderBoardType::Kill);
    isUploadNum = true;
    // Only modes with bombs report defusals, and the count sent is the one read above, not the one
    // at the time the delay ends.
    if (ModeOf(_plan.mode).bombs) {
      engine::Delay(*this, kDefuseReportDelay,
                    [defused] { OnlineReports::ReportLeaderboard(defused, LeaderBoardType::Defuse); });
    }
    OnlineReports::ReportLocalDataVersion();
  }

  if (!_isShownBanner) {
    _isShownBanner = true;
    ShowHideBanner(true);
  }

  if (LoadingOnces* boot = LoadingOnces::Instance.get()) {
    ++boot->alreadyPlayTimes_AdHighly;
    ++boot->InGamePlayTimes;
  }
  IsShowRateUsPlane();
  // The defuse bonus is paid apart from _reward, so the double-reward video does not double it.
  DefuseModeContent();
}

void Settlement::DealMapLevel(bool isSuccess) {
  GameConst* selection = GameConst::GetInstance();
  ArchiveData* archive = ArchiveData::GetInstance();
  // Winning level 3 gives 4 and losing it gives 3. A win on the last level stays at
  // eachMapLevelCount.
  const int level = std::min(GameConfig::eachMapLevelCount, _plan.level + (isSuccess ? 1 : 0));
  selection->currentMapLevel = level;  // the next match's
  // Stored progress only rises: replaying a lower level changes the selection above but leaves the
  // archive as it is, and the gift below is not considered.
  if (archive->GetMapLevel(_plan.mapName, _plan.mode) >= level) return;
  archive->SetMapLevel(_plan.mapName, level, _plan.mode);
  // Winning level 1 gives level 2, which is where the one-time weapon is due, except in modes with
  // zombie waves.
  if (!archive->GetIsRewardAWP() && level == 2 && !ModeOf(_plan.mode).zombieWaves) {
    engine::Delay(*this, kFirstWinGiftDelay, [this] {
      ArchiveData* store = ArchiveData::GetInstance();
      if (store->GetIsRewardAWP()) return;  // a showing in between gave it
      // The gift is marked as given before it is handed out, so another delayed call that runs
      // later stops at the check above.
      store->SetIsRewardAWP();
      RecieveDayReward(SignInGiftType::Gun, 1, kFirstWinGiftWeapon);
    });
  }
}

void Settlement::SetReward(int coins) {
  // UseMoney takes a spending, so a negative amount adds coins. If 100 were paid and the reward
  // doubles to 200, only the missing 100 are added; an amount at or below what was paid changes
  // nothing in the purse.
  if (const int unpaid = coins - _paidReward; unpaid > 0) {
    ArchiveData::GetInstance()->UseMoney(-unpaid, true);
    _paidReward = coins;
  }
  rewardCount = coins;
  // A count still running is stopped, and the new one starts from currentReward, the number last
  // shown, so the display does not jump back.
  if (dynamicMoneyDisplay.valid()) StopCoroutine(dynamicMoneyDisplay);
  dynamicMoneyDisplay = StartCoroutine(DynamicDisplayMoeny(coins, currentReward, kCountFrames));
}

// Counts the displayed number from one value to the other, one step per frame; the coins
// themselves were already paid by SetReward. From 0 to 100 in 30 frames, 100 / 30 is 3 with a
// remainder, so the step is 4 and the count takes 25 steps.
engine::Routine Settlement::DynamicDisplayMoeny(int to, int from, int frames) {
  const int distance = to - from;
  // Rounded up for either sign.
  const int step = frames > 0 ? distance / frames + (distance % frames > 0 ? 1 : 0) : distance;
  int shown = from;
  while (shown != to) {
    // The last stretch is set directly when a full step would overshoot. A small drop, such as 5
    // coins over 30 frames, rounds to a step of 0, and without the second test the loop would
    // never end.
    if (std::abs(to - shown) < std::abs(step) || step == 0) {
      shown = to;
    } else {
      shown += step;
    }
    currentReward = shown;
    SetText(kTextReward, std::to_string(shown));
    if (shown != to) co_await engine::NextFrame();
  }
  dynamicMoneyDisplay = {};
}

void Settlement::DefuseModeContent() {
  const bool isDefuse = ModeOf(_plan.mode).bombs;
  Show(kImageDefuse, isDefuse);
  if (!isDefuse) return;
  const GameManager* gm = GameManager::Instance.get();
  const int defused = gm ? gm->DefuseBombNum() : 0;
  const int bonus = defused * GameConst::GetInstance()->defuseRewardNum;
  SetText(kTextDefuseNum, Times(defused));
  SetText(kTextDefuseReward, std::to_string(bonus));
  // The bonus goes straight to the purse. With nothing defused it is 0 and the call is skipped,
  // though the mode's picture and the zeros still show.
  if (bonus > 0) ArchiveData::GetInstance()->UseMoney(-bonus, true);
}

void Settlement::ShowHideBanner(bool isShow) {
  AdIronSourcesManager* ads = Ads();
  if (!ads) return;
  // A request to show while no banner is ready ends in the hide branch, so nothing from before
  // stays on screen.
  if (isShow && ads->IsBanner_Banner_Ready()) {
    ads->ShowBanner_Banner();
  } else {
    ads->HideBanner_Banner();
  }
}

void Settlement::IsShowRateUsPlane() {
  LoadingOnces* boot = LoadingOnces::Instance.get();
  // Without a LoadingOnces there is nothing to ask, and the rate window is not offered.
  if (!boot || !boot->IsCanShowRatePlane()) return;
  if (UIGameController* windows = UIGameController::GetInstance()) windows->Push(UIType::RatePlane);
}

// ---- rewarded videos ----

engine::Routine Settlement::CheckVideoStates() {
  co_await engine::Wait(kVideoCheckDelay);
  for (;;) {
    // Bonuses count as open while at least one of the two is untaken. The loop ends only when both
    // are taken and the trial weapon is too; until then it checks every half second, because a
    // video can become available or run out at any time.
    const bool bonusesOpen = !(_isDoubleReward && _isRewardMedicalKit);
    if (!bonusesOpen && hadGotTryWeapon) break;
    if (bonusesOpen) CheckRewardVideoState();
    if (!hadGotTryWeapon) CheckTryWeaponRewardVideoState();
    co_await engine::Wait(kVideoCheckInterval);
  }
  // An empty handle tells SetGameEndValue that the polling has ended and may be started again.
  _videoStates = {};
}

// A button shows only while a video is loaded and its bonus is untaken, so it can vanish and
// return between two checks.
void Settlement::CheckRewardVideoState() {
  const bool loaded = IsRewardVideoLoaded();
  Show(kButtonDoubleReward, loaded && !_isDoubleReward);
  Show(kButtonAddMedicalKit, loaded && !_isRewardMedicalKit);
}

void Settlement::CheckTryWeaponRewardVideoState() {
  // This takes over the visibility that CheckIsHasCanTryWeapon set at the start. Once the weapon
  // is taken, the panel is left alone.
  if (!hadGotTryWeapon) Show(kTryWeaponPlane, IsRewardVideoLoaded());
}

void Settlement::OnDoubleClicked() {
  AdIronSourcesManager* ads = Ads();
  // The video state is asked for again here, since the button reflects the last check and may be
  // up to half a second old.
  if (_isDoubleReward || !ads || !ads->IsRewardVideoLoaded()) return;
  AnalyticsSink::Send(std::string(Analytics::watchRewardVideoAds).append(kDoubleRewardPlace));
  ads->ShowRewardVideo(*this, [this](bool isSuccess) {
    // The result arrives later, so the flag is tested a second time: if two requests were under
    // way, only the first success doubles the reward.
    if (!isSuccess || _isDoubleReward) return;
    _isDoubleReward = true;
    Show(kButtonDoubleReward, false);
    AnalyticsSink::Send(std::string(Analytics::watchVideoAdsSuccess).append(kDoubleRewardPlace));
    _reward = 2 * _reward;
    SetReward(_reward);
  });
}

void Settlement::OnClickMedicalBtn() {
  AdIronSourcesManager* ads = Ads();
  if (_isRewardMedicalKit || !ads || !ads->IsRewardVideoLoaded()) return;
  AnalyticsSink::Send(std::string(Analytics::watchRewardVideoAds).append(kMedicalKitPlace));
  ads->ShowRewardVideo(*this, [this](bool isSuccess) {
    if (!isSuccess || _isRewardMedicalKit) return;
    // The flag is set before the gift is handed out, so a repeated callback returns early and the
    // kits are added once.
    _isRewardMedicalKit = true;
    Show(kButtonAddMedicalKit, false);
    RecieveDayReward(SignInGiftType::MedicalBag, kMedicalKitBonusNum, "");
    AnalyticsSink::Send(std::string(Analytics::watchVideoAdsSuccess).append(kMedicalKitPlace));
  });
}

// ---- trial weapon ----

void Settlement::CheckIsHasCanTryWeapon() {
  const std::vector<const WeaponItem*>* weapons = Catalogue();
  if (!weapons) return;
  std::vector<const WeaponItem*> candidates;
  // The first three catalogue entries, positions 0 to 2, are never offered for trial. From there
  // on, a weapon qualifies if it is not owned and allows trials.
  for (std::size_t i = kFirstTryWeaponPosition; i < weapons->size(); ++i) {
    const WeaponItem* w = (*weapons)[i];
    if (!w->owned && w->isCanTryWeapon) candidates.push_back(w);
  }
  // The grenade is only a fallback for when no weapon qualifies. If the catalogue lacks it too, no
  // offer is made.
  if (candidates.empty()) {
    if (const WeaponItem* grenade = FindWeaponItem(*weapons, WeaponManager::kGrenadeName))
      candidates.push_back(grenade);
  }
  if (candidates.empty()) return;
  const WeaponItem* picked = runtime().random().Pick(candidates);
  const std::string current = ArchiveData::GetInstance()->GetPlayerTryWeaponName();
  const WeaponItem* noted = nullptr;
  // A trial weapon already stored in the archive is preferred to the random pick as long as it is
  // still a candidate. The panel is also told which of the two cases it has.
  for (const WeaponItem* w : candidates) {
    if (w->Name() == current) noted = w;
  }
  auto* panel = Get<TryWeaponPlane>(kTryWeaponPlane);
  if (!panel) return;
  panel->SetTryWeaponIndex(noted ? noted : picked, noted != nullptr);
  Show(kTryWeaponPlane, true);
}

void Settlement::TakeTryWeapon(const WeaponItem& weapon) {
  hadGotTryWeapon = true;
  ArchiveData* archive = ArchiveData::GetInstance();
  archive->SetPlayerTryWeaponName(weapon.Name());
  // Grenades are a stock, so a trial adds to the number held; for other weapons storing the name
  // is all that happens here.
  if (weapon.Name() == WeaponManager::kGrenadeName) archive->SetGrenadeNum(archive->GetGrenadeNum() + kTryGrenadeNum);
}

// ---- gifts ----

void Settlement::RecieveDayReward(SignInGiftType giftType, int rewardNum, std::string_view weaponName) {
  ArchiveData* archive = ArchiveData::GetInstance();
  const WeaponItem* weapon = giftType == SignInGiftType::Gun ? FindWeapon(weaponName) : nullptr;
  // A gun missing from the catalogue becomes 2 grenades, whatever number was asked for. This also
  // guarantees that the Gun case below has a weapon to work with.
  if (giftType == SignInGiftType::Gun && !weapon) {
    giftType = SignInGiftType::Grenade;
    rewardNum = kUnknownGunGrenadeNum;
  }
  switch (giftType) {
    case SignInGiftType::Coin:
      archive->UseMoney(-rewardNum, true);
      ShowRecievedPlane(giftType, rewardNum, "");
      break;
    case SignInGiftType::MedicalBag:
      archive->SetPlayerMedicalKitNum(archive->GetPlayerMedicalKitNum() + rewardNum, true);
      ShowRecievedPlane(giftType, rewardNum, "");
      break;
    case SignInGiftType::Gun:
      UpdateItemDisplay(weapon->Name());
      // A gun already owned is still shown in the pop-up, but nothing is changed or saved for it.
      if (!weapon->owned) {
        weapon->owned = true;
        WeaponManager::Instance->Save2File(true);
      }
      ShowRecievedPlane(giftType, rewardNum, weapon->Name());
      break;
    case SignInGiftType::Grenade:
      archive->SetGrenadeNum(archive->GetGrenadeNum() + rewardNum);
      UpdateItemDisplay(WeaponManager::kGrenadeName);
      ShowRecievedPlane(giftType, rewardNum, "");
      break;
  }
  // Raised after the stores have changed, so listeners that read the counts see the gift included.
  Events().TriggerEvent(EventStringEnum::OnRecievedGift);
}

void Settlement::ShowRecievedPlane(SignInGiftType giftType, int num, std::string_view name) {
  // Closing is locked until the animation has finished. The hint and the effect picture appear
  // together with the unlocking.
  _isCanClosedRecievePlane = false;
  Show(kTextClose, false);
  Show(kShanxian1, false);
  Show(kRecieveReward, true);
  Show(kImageCoinImg, giftType == SignInGiftType::Coin);
  Show(kImageMedicalImg, giftType == SignInGiftType::MedicalBag);
  // A gun shows its name, other gifts their number, such as X3.
  SetText(kTextRecievedNum, giftType == SignInGiftType::Gun ? std::string(name) : Times(num));

  auto allowClosing = [this] {
    _isCanClosedRecievePlane = true;
    Show(kTextClose, true);
    Show(kShanxian1, true);
    PlayEffect(SoundType::Sound_GetCoin);
  };
  // Without an animated part no tween would ever run the callback, so closing is unlocked at once;
  // otherwise the pop-up could not be closed.
  engine::GameObject* animated = _widgets[kDoAnimation];
  if (!animated) {
    allowClosing();
    return;
  }
  // A second gift during the first one's animation ends the old tween, whose callback would
  // otherwise unlock closing too early.
  if (_recievedTween) _recievedTween.Kill();
  engine::Transform& t = animated->transform();
  t.SetLocalScale({0, 0, 0});
  _recievedTween =
      engine::Sequence::Create()
          .Append(engine::ScaleTo(t, kGiftOvershootScale, kGiftGrowSeconds).SetEase(engine::EaseType::Linear))
          .Append(engine::ScaleTo(t, 1.0f, kGiftSettleSeconds).SetEase(engine::EaseType::Linear))
          .AppendCallback(allowClosing);
  // The callback uses this window, so the tween is linked to it.
  _recievedTween.SetLink(this);
}

void Settlement::OnClickedCloseRecievedBtn() {
  // A click made too early is ignored and not remembered; the player has to click again.
  if (_isCanClosedRecievePlane) Show(kRecieveReward, false);
}

void Settlement::UpdateItemDisplay(std::string_view name) {
  if (auto* preview = Get<RotateModel>(kRotateModel)) preview->SetTargetTransform(name);
}

// ---- navigation ----

void Settlement::OnClickNextBtn() {
  // Next, retry and leave all load the start scene, and only the flag set beforehand tells them
  // apart. The level to play was already chosen in DealMapLevel.
  if (LoadingOnces* boot = LoadingOnces::Instance.get()) boot->isToNextLevel = true;
  LoadingScenesManager::GetInstance()->LoadStartScene();
}

void Settlement::OnClickRetryBtn() {
  if (LoadingOnces* boot = LoadingOnces::Instance.get()) boot->isRetryCurrentLevel = true;
  LoadingScenesManager::GetInstance()->LoadStartScene();
}

// No flag is set here, so this is a plain return to the start scene.
void Settlement::OnClickLeftBtn() { LoadingScenesManager::GetInstance()->LoadStartScene(); }

void Settlement::OnClickBuyBtn() {
  // The banner is hidden before the shop opens, and nothing in this handler brings it back.
  if (AdIronSourcesManager* ads = Ads()) ads->HideBanner_Banner();
  ShopPlane::OpenInMatch();
}

// ---- widgets ----

}  // namespace korvadine
