/*
 * Drives the in-match display from two sources: Update polls the match for the clock, enemies,
 * health and weapon, while events bring grenades, medical kits, bombs, waves and zoom. Awake looks
 * the widgets up by name once, and OnEnable takes the match plan before anything else because the
 * mode checks throughout read it. Overlays run on delays or coroutines; those that can be cut
 * short keep a handle, which is emptied before the closing step so that a routine does not stop
 * itself.
 */
#include "game/ui/game_plane.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/effects.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/combat/weapon_handle_control.h"
#include "game/combat/weapon_reload_ui.h"
#include "game/core/analytics.h"
#include "game/core/archive_data.h"
#include "game/core/audio_manager.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_config.h"
#include "game/core/game_const.h"
#include "game/core/game_utility.h"
#include "game/core/mode_table.h"
#include "game/core/resource_manager.h"
#include "game/core/reward_video.h"
#include "game/core/weapon_item.h"
#include "game/match/game_manager.h"
#include "game/match/match_screens.h"
#include "game/ui/event_trigger_listener.h"
#include "game/ui/hud_match_screens.h"
#include "game/ui/ui_game_controller.h"

namespace korvadine {

engine::Ref<GamePlane> GamePlane::instance;

namespace {

constexpr engine::Color kAutoFireOn{0.2509804f, 1, 0, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};

constexpr double kAutoAttackLookDelay = 0.02;
constexpr double kModeTipsDelay = 0.3;
constexpr double kModeTipsSeconds = 3;
constexpr double kZoomSettleDelay = 0.01;
constexpr double kHeadshotHold = 0.5;
constexpr double kBannerHold = 1.5;
constexpr double kReloadHold = 0.5;

// Whole countdown steps in `seconds`, so 5 s is exactly 500 steps whatever the float rounding.
int CountdownSteps(float seconds) { return static_cast<int>(std::lround(seconds / GamePlane::kCountdownStep)); }
// Steps due after `elapsed` seconds, at most `steps`: a long frame takes every step it covers,
// so a countdown lasts its length at any frame rate. The slack absorbs the clock's rounding.
int StepsDue(double elapsed, int steps) {
  // An elapsed 0.255 s is 25.5 steps and gives 25. The clamp comes before the cast, so a very long
  // frame cannot push the value out of int range.
  const double due = std::floor(elapsed / GamePlane::kCountdownStep + 1e-6);
  return static_cast<int>(std::clamp(due, 0.0, static_cast<double>(steps)));
}

// "<size=26><color=yellow>12</color></size><size=22><color=ffffff>/90</color></size>" and its
// smaller twin for the bomb counter.
std::string CountPair(int big, int bigSize, int small, int smallSize) {
  return "<size=" + std::to_string(bigSize) + "><color=yellow>" + std::to_string(big) +
         "</color></size><size=" + std::to_string(smallSize) + "><color=ffffff>/" + std::to_string(small) +
         "</color></size>";
}

}  // namespace

// ---- lifetime ----

void GamePlane::Awake() {
  instance = this;
  // Binding runs in enum order, and kTextAutoFire comes after kButtonAutoFire, so the button is
  // already in the table when it serves as the label's search root. Moving the label ahead of the
  // button in the enum would break that lookup.
  for (std::size_t i = 0; i < kWidgetCount; ++i) {
    // "Text" is a common name: the auto-fire label is the one under its button.
    _widgets.Bind(i, i == kTextAutoFire ? _widgets[kButtonAutoFire] : &gameObject(), kWidgetNames[i]);
  }
  _waveAnimation = Get<engine::TweenAnimation>(kImageWaveChanged);
  _bossAnimation = Get<engine::TweenAnimation>(kImageBossComing);
  Show(kModelToWinTips, false);
  Show(kImageHurt, false);
  Show(kImageHeadshot, false);
  Show(kZombieUI, true);

  // Wraps a member function as a click handler owned by this window, with the button sound on.
  auto bind = [this](Widget button, void (GamePlane::*handler)()) {
    EventTriggerListener::OnClickAddListener(
        Get<engine::ui::Button>(button), *this, [this, handler] { (this->*handler)(); }, true);
  };
  bind(kButtonChangeWeapon, &GamePlane::OnChangeWeaponBtnClick);
  bind(kButtonChangeWeapon2, &GamePlane::OnChangeWeaponBtnClick);
  bind(kButtonPause, &GamePlane::OnPauseBtnClick);
  bind(kButtonCrossHairBtn, &GamePlane::OnCrossHairBtnClick);
  bind(kButtonRevival, &GamePlane::OnRevivalBtnClick);
  bind(kButtonGrenadeBtn, &GamePlane::OnGrenadeBtnClick);
  bind(kButtonAddMedicalKit, &GamePlane::OnMedicalKitBtnClick);
  bind(kButtonAutoFire, &GamePlane::OnAutoFireBtnClick);

  auto screens = MakeHudMatchScreens(*this);
  // The raw pointer is taken before ownership moves to MatchScreens. It serves to recognise our
  // own screens again in OnDestroy.
  _screens = screens.get();
  MatchScreens::Install(std::move(screens));
}

// Puts the reload bar in its idle state and clears the match's reloading flag.
void GamePlane::Start() { WeaponReloadUIStop(); }

void GamePlane::OnEnable() {
  // Must come first: the wave text, the zombie panel and the bomb counter below depend on the mode
  // in this plan.
  _plan = MatchPlan::Running();
  engine::Delay(*this, kAutoAttackLookDelay,
                [this] { SetIsAutoAttack(ArchiveData::GetInstance()->GetIsAutoAttack()); });
  UpdateWaveText();
  if (ModeOf(_plan.mode).zombieWaves) {
    Show(kZombieUI, true);
    Show(kImageWaveChanged, false);
    Show(kImageBossComing, false);
  }
  engine::Delay(*this, kModeTipsDelay, [this] { ShowModeTips(); });

  _c4_DefuseSlideMiddleNum = 0;
  if (auto* fill = Get<engine::ui::Image>(kImageC4SliderDefuse)) fill->SetFillAmount(0);
  Show(kC4SliderDefuse, false);
  Show(kImageC4Bomb, ModeOf(_plan.mode).bombs);
  if (ModeOf(_plan.mode).bombs) OnC4BombNumChanged();
  Show(kRevivalPlane, false);
  // Counters that are otherwise redrawn by events are drawn once here, since changes made while
  // the window was disabled were not heard.
  OnGrenadeNumChanged();
  OnMedicalKitNumChanged();
  RefreshCrossHair();

  EventManager& events = Events();
  events.AddEventListener(EventStringEnum::OnHeadshotEnemy, this, &GamePlane::OnHeadshotEnemy);
  events.AddEventListener(EventStringEnum::OnC4BombNumChanged, this, &GamePlane::OnC4BombNumChanged);
  events.AddEventListener(EventStringEnum::OnGameStateChanged, this, &GamePlane::OnGameStateChanged);
  events.AddEventListener(EventStringEnum::OnGrenadeNumChanged, this, &GamePlane::OnGrenadeNumChanged);
  events.AddEventListener(EventStringEnum::OnChallengeWaveChanged, this, &GamePlane::OnZombieWaveChanged);
  events.AddEventListener(EventStringEnum::OnMedicalKitNumChanged, this, &GamePlane::OnMedicalKitNumChanged);
  events.AddEventListener(EventStringEnum::OnAWMZoomSelected, this, &GamePlane::OnAWMZoomSelected);
}

void GamePlane::OnDisable() {
  // Mirrors the registrations in OnEnable; an event added there needs its removal here.
  EventManager& events = Events();
  events.RemoveEventListener(EventStringEnum::OnHeadshotEnemy, this, &GamePlane::OnHeadshotEnemy);
  events.RemoveEventListener(EventStringEnum::OnC4BombNumChanged, this, &GamePlane::OnC4BombNumChanged);
  events.RemoveEventListener(EventStringEnum::OnGameStateChanged, this, &GamePlane::OnGameStateChanged);
  events.RemoveEventListener(EventStringEnum::OnGrenadeNumChanged, this, &GamePlane::OnGrenadeNumChanged);
  events.RemoveEventListener(EventStringEnum::OnChallengeWaveChanged, this, &GamePlane::OnZombieWaveChanged);
  events.RemoveEventListener(EventStringEnum::OnMedicalKitNumChanged, this, &GamePlane::OnMedicalKitNumChanged);
  events.RemoveEventListener(EventStringEnum::OnAWMZoomSelected, this, &GamePlane::OnAWMZoomSelected);
}

void GamePlane::OnDestroy() {
  // Uninstalls the screens only while they are still the ones this window installed, so a
  // successor's screens are left in place.
  if (MatchScreens::Installed() == _screens && _screens) MatchScreens::Install(nullptr);
  _screens = nullptr;
}

// ---- every frame ----

void GamePlane::Update() {
  GameManager* gm = GameManager::Instance.get();
  UIGameController* windows = UIGameController::GetInstance();
  // Escape pauses only during play, and not when the settings window is already the current one.
  if (runtime().input().GetKeyDown(engine::Key::Escape) && windows && windows->GetCurrentUIType() != UIType::Setting &&
      gm && gm->GetCurrentGameState() == GameState::Gaming) {
    OnPauseBtnClick();
  }
  RefreshCounters();
  if (_isShowHurtImage) {
    // The test comes before the subtraction, so the image goes on the frame after the time runs
    // out. With 0.3 s and frames of 0.25 s, the timer reads 0.05, then -0.2, and the third frame
    // hides it.
    if (_middleHurtTime <= 0) {
      _isShowHurtImage = false;
      Show(kImageHurt, false);
    }
    _middleHurtTime -= static_cast<float>(runtime().time().deltaTime());
  }
}

void GamePlane::RefreshCounters() {
  GameManager* gm = GameManager::Instance.get();
  if (!gm) return;
  int left = 0;
  int total = gm->EnemiesCount();
  // The weapon control is part of the test because RefreshWeapon uses it without a null check of
  // its own.
  const bool live = gm->GetCurrentGameState() == GameState::Gaming && WeaponHandleControl::Instance;
  if (live) {
    if (ModeOf(_plan.mode).zombieWaves) {
      left = gm->CurrentLiveZombieNum();
      total = gm->CurrentLevelTotalZombieNum();
    } else {
      // The level's enemies less the dead (it reads 0 only once the match is won, when all are dead).
      left = gm->LivePeopleCount();
    }
  }
  // The cached values start at -1, so the first pass writes the text even when both counts are 0.
  // Outside live play the left-hand number is 0.
  if (left != _shown.enemiesLeft || total != _shown.enemiesTotal) {
    _shown.enemiesLeft = left;
    _shown.enemiesTotal = total;
    SetText(kTextEnemyInfo, std::to_string(left) + " / " + std::to_string(total));
  }
  if (!live) return;

  if (gm->GameTimeLeft() != _shown.timeLeft) {
    _shown.timeLeft = gm->GameTimeLeft();
    SetText(kTextTime, GameUtility::SecondToMinute(_shown.timeLeft));
  }
  const int health = gm->GetPlayerHealth();
  if (health != _shown.health) {
    _shown.health = health;
    SetText(kTextHealth, std::to_string(health));
    if (auto* bar = Get<engine::ui::Image>(kImageHPSlider)) {
      // Health 50 of 200 fills a quarter of the bar; a maximum of 0 gives an empty bar instead of
      // a division by zero.
      bar->SetFillAmount(gm->MaxPlayerHealth > 0 ? static_cast<float>(health) / static_cast<float>(gm->MaxPlayerHealth)
                                                 : 0);
    }
  }
  RefreshWeapon();
}

void GamePlane::RefreshWeapon() {
  WeaponHandleControl* weapons = WeaponHandleControl::Instance.get();
  const WeaponItem* item = weapons->GetCurrentWeaponItem();
  const engine::Sprite* sprite = item ? item->whiteGunSprite : nullptr;
  // The sprite's presence is compared as well as the item, since one item can gain or lose its
  // sprite. weaponShown starts true, so a match begun without a weapon still passes this test once
  // and hides the icon and texts.
  if (item != _shown.weapon || (sprite != nullptr) != _shown.weaponShown) {
    _shown.weapon = item;
    _shown.weaponShown = sprite != nullptr;
    if (auto* icon = Get<engine::ui::Image>(kImageWeapon)) icon->sprite = sprite;
    Show(kImageWeapon, sprite);
    Show(kTextBullet, sprite);
    Show(kTextWeaponName, sprite);
    if (sprite) SetText(kTextWeaponName, weapons->GetCurrentWeaponName());
  }
  // The ammunition text is hidden without a sprite, so its counts are not refreshed until one is
  // back.
  if (!sprite) return;
  const int loaded = weapons->GetWeaponItemAmmoCount();
  const int reserve = weapons->GetCurrentWeaponItemAmmoClipCount();
  if (loaded != _shown.loaded || reserve != _shown.reserve) {
    _shown.loaded = loaded;
    _shown.reserve = reserve;
    SetText(kTextBullet, CountPair(loaded, 26, reserve, 22));
  }
}

void GamePlane::UpdateWaveText() {
  if (ModeOf(_plan.mode).zombieWaves) {
    SetText(kTextWave, "Wave:");
    // The boss stage counts as a wave past the last, so the number is capped: wave 11 of 10 reads
    // "10/10".
    SetText(kTextWaveOrLevel,
            std::to_string(std::min(_currentChallengeWave, _plan.waves)) + "/" + std::to_string(_plan.waves));
  } else {
    SetText(kTextWave, "Level:");
    SetText(kTextWaveOrLevel, std::to_string(_plan.level) + "/" + std::to_string(GameConfig::eachMapLevelCount));
  }
}

// ---- buttons ----

void GamePlane::OnPauseBtnClick() {
  if (UIGameController* windows = UIGameController::GetInstance()) windows->Push(UIType::Setting);
}

void GamePlane::OnChangeWeaponBtnClick() {
  // The panel is shown before its list is refreshed; a panel without a list component just opens.
  Show(kWeaponChooseInGame, true);
  if (auto* list = Get<WeaponChooseList>(kWeaponChooseInGame)) list->UpdateWeaponListInfos();
}

void GamePlane::OnCrossHairBtnClick() {
  ArchiveData* archive = ArchiveData::GetInstance();
  archive->SetIsNeedCrossHair(archive->GetIsNeedCrossHair() ? 0 : 1);
  // Reads the setting back from the archive, so the image follows what was stored.
  RefreshCrossHair();
}

void GamePlane::RefreshCrossHair() { Show(kImageCrossHair, ArchiveData::GetInstance()->GetIsNeedCrossHair()); }

void GamePlane::OnAutoFireBtnClick() {
  GameManager* gm = GameManager::Instance.get();
  if (!gm) return;
  // The new state is the opposite of what the match uses now, not of the saved choice. It then
  // goes to the match, the archive and the button's look, which have to be set separately.
  const bool isAuto = !gm->IsAutoAttack();
  gm->SetIsAutoAttack(isAuto);
  ArchiveData::GetInstance()->SetIsAutoAttack(isAuto);
  SetIsAutoAttack(isAuto);
}

void GamePlane::SetIsAutoAttack(bool isAuto) {
  const GameManager* gm = GameManager::Instance.get();
  // Without a game manager the view counts as not zoomed. Zoom covers both buttons, while
  // auto-fire on its own covers just the crosshair one.
  const bool zoomed = gm && gm->IsSniperZoom();
  Show(kImageCanNotUseAutoFire, zoomed);
  Show(kImageCanNotUseCrossHair, isAuto || zoomed);
  if (auto* image = Get<engine::ui::Image>(kImageAutoFire)) image->color = isAuto ? kAutoFireOn : kGrey;
  if (auto* label = Get<engine::ui::Text>(kTextAutoFire)) label->color = isAuto ? kWhite : kGrey;
  if (auto* outline = Get<engine::ui::Outline>(kTextAutoFire)) outline->effectColor = isAuto ? kWhite : kGrey;
}

void GamePlane::OnGrenadeBtnClick() {
  WeaponHandleControl* weapons = WeaponHandleControl::Instance.get();
  if (weapons && ArchiveData::GetInstance()->GetGrenadeNum() > 0) weapons->UseGrenadeWeaponItem();
}

void GamePlane::OnMedicalKitBtnClick() {
  GameManager* gm = GameManager::Instance.get();
  // At health 94 the press uses a kit; at 95 it is ignored, as it is with no kits left.
  if (gm && ArchiveData::GetInstance()->GetPlayerMedicalKitNum() > 0 && gm->GetPlayerHealth() <= kMedicalKitMaxHealth) {
    gm->UseMedicalKit();
  }
}

// ---- events ----

void GamePlane::OnHeadshotEnemy() {
  if (AudioManager* audio = AudioManager::instance.get()) {
    // The sound comes before the banner checks, so a headshot made while the banner is up is still
    // heard.
    audio->PlayEffect(ModeOf(_plan.mode).enemies == EnemySet::HumanZombies ? SoundType::Sound_HeadShoot_Zombie
                                                                           : SoundType::Sound_HeadShoot);
  }
  engine::GameObject* banner = _widgets[kImageHeadshot];
  // A banner already up is left to finish. Restarting it would leave the first hide timer pending,
  // and that timer would cut the new showing short.
  if (!banner || banner->activeSelf()) return;
  banner->SetActive(true);
  auto* animation = banner->GetComponent<engine::TweenAnimation>();
  if (animation) animation->DORestart();
  const double duration = animation ? animation->duration : 0;
  // With an animation of 0.4 s the banner goes after 0.9 s; without one, after 0.5 s.
  engine::Delay(*this, duration + kHeadshotHold, [this] { Show(kImageHeadshot, false); });
}

void GamePlane::OnC4BombNumChanged() {
  const GameManager* gm = GameManager::Instance.get();
  if (!gm) return;
  SetText(kTextC4BombNum, CountPair(gm->C4BombNum(), 22, gm->C4BombStartNum(), 18));
}

void GamePlane::OnGameStateChanged(GameState state) {
  // Ends a defuse still running when the match is over; otherwise its countdown would go on to
  // destroy the bomb after the end.
  if (state == GameState::GameEnd && isPlayingC4TimeReduce) OnPlayerExitC4Area();
}

void GamePlane::OnGrenadeNumChanged() {
  const int count = ArchiveData::GetInstance()->GetGrenadeNum();
  // At zero or below, the buy image takes the place of the number. OnMedicalKitNumChanged follows
  // the same rule.
  Show(kImageGrenadeBuy, count <= 0);
  Show(kTextGrenadeNum, count > 0);
  if (count > 0) SetText(kTextGrenadeNum, std::to_string(count));
}

void GamePlane::OnMedicalKitNumChanged() {
  const int count = ArchiveData::GetInstance()->GetPlayerMedicalKitNum();
  Show(kImageMedicalKitBuy, count <= 0);
  Show(kTextMedicalKitNum, count > 0);
  if (count > 0) SetText(kTextMedicalKitNum, std::to_string(count));
}

void GamePlane::OnAWMZoomSelected(bool isZoom) {
  // The short wait lets SetIsAutoAttack read the match's zoom state after the event has been
  // handled, not in the middle of it.
  engine::Delay(*this, kZoomSettleDelay, [this, isZoom] {
    // Zooming in turns auto-fire off for the match without touching the saved choice, and zooming
    // out brings that choice back.
    const bool isAuto = !isZoom && ArchiveData::GetInstance()->GetIsAutoAttack();
    if (GameManager* gm = GameManager::Instance.get()) gm->SetIsAutoAttack(isAuto);
    SetIsAutoAttack(isAuto);
  });
}

void GamePlane::OnZombieWaveChanged(int wave) {
  // Stored before UpdateWaveText runs below, which reads it.
  _currentChallengeWave = wave;
  if (wave <= _plan.waves) {
    ResourceManager* resources = ResourceManager::GetInstance();
    // Two digit images: wave 12 shows 2 as units and 1 as tens, wave 7 shows 7 and a leading 0. A
    // wave past the plan's last announces the boss instead.
    if (auto* units = Get<engine::ui::Image>(kImageWaveNum1)) units->sprite = resources->GetNumSprite(wave % 10);
    if (auto* tens = Get<engine::ui::Image>(kImageWaveNum2)) tens->sprite = resources->GetNumSprite(wave / 10);
    PlayBanner(kImageWaveChanged, kBannerHold);
  } else {
    PlayBanner(kImageBossComing, kBannerHold);
  }
  UpdateWaveText();
}

void GamePlane::PlayBanner(Widget banner, double holdSeconds) {
  engine::GameObject* object = _widgets[banner];
  if (!object) return;
  object->SetActive(true);
  // Any banner other than kImageWaveChanged gets the boss animation, so a further banner needs a
  // case of its own here.
  engine::TweenAnimation* animation = (banner == kImageWaveChanged ? _waveAnimation : _bossAnimation).get();
  if (animation) {
    // The banner starts at zero size and relies on the animation to grow it; without an animation
    // it is set to full size directly.
    object->transform().SetLocalScale({0, 0, 0});
    animation->DORestart();
  } else {
    object->transform().SetLocalScale({1, 1, 1});
  }
  const double duration = animation ? animation->duration : 0;
  engine::Delay(*this, duration + holdSeconds, [this, banner] { Show(banner, false); });
}

// ---- mode tip ----

void GamePlane::ShowModeTips() {
  const GameConst* rules = GameConst::GetInstance();
  if (rules->GetIsNeedShowModeTips(_plan.mode, _plan.mapName)) {
    UpdateShowTips(rules->GetModeTips(_plan.mode));
  } else {
    Show(kModelToWinTips, false);
  }
}

void GamePlane::UpdateShowTips(const std::string& tips) {
  engine::GameObject* box = _widgets[kModelToWinTips];
  if (!box) return;
  box->SetActive(true);
  if (auto* text = box->GetComponentInChildren<engine::ui::Text>()) text->text = tips;
  // While a tip is up, a new one replaces the text but keeps the first one's animation and hide
  // timer. A tip arriving 2 s into the 3 s is therefore seen for about 1 s.
  if (_doChallengTipsTweener) return;
  engine::Transform& t = box->transform();
  t.SetLocalScale({0, 0, 0});
  // Grows from nothing to 1.2 in 0.3 s and settles at 0.9 in another 0.2 s, well inside the
  // display time.
  _doChallengTipsTweener =
      engine::Sequence::Create().Append(engine::ScaleTo(t, 1.2f, 0.3)).Append(engine::ScaleTo(t, 0.9f, 0.2));
  engine::Delay(*this, kModeTipsSeconds, [this] {
    // The archive is told once the display time is over, not when the tip appears. Clearing the
    // tweener below lets the next tip animate again.
    ArchiveData::GetInstance()->SetShowModeTips(_plan.mode);
    Show(kModelToWinTips, false);
    _doChallengTipsTweener = {};
  });
}

// ---- hurt flash ----

void GamePlane::ShowHurtImage() {
  _isShowHurtImage = true;
  // Another hit during the flash restarts the full time and does not add to it.
  _middleHurtTime = _hurtShowTime;
  Show(kImageHurt, true);
}

// ---- defuse ----

void GamePlane::OnPlayerEnterC4Area() {
  // A second entry during a running defuse changes nothing, so there is one countdown at a time.
  // OnPlayerExitC4Area clears the flag.
  if (isPlayingC4TimeReduce) return;
  isPlayingC4TimeReduce = true;
  Show(kC4SliderDefuse, true);
  _c4_DefuseSlideMiddleNum = _c4_DefuseSliderTime;
  if (auto* fill = Get<engine::ui::Image>(kImageC4SliderDefuse)) fill->SetFillAmount(0);
  _defuseRoutine = StartCoroutine(DefuseCountdown());
}

engine::Routine GamePlane::DefuseCountdown() {
  const int steps = CountdownSteps(_c4_DefuseSliderTime);
  // Progress is measured from this start time and not summed frame by frame, so rounding does not
  // build up.
  const double started = runtime().time().time();
  for (int step = 0; step < steps;) {
    co_await engine::NextFrame();
    // A frame ending 1.234 s into a 5 s defuse gives step 123 of 500: 3.77 s left and a fill of
    // 0.246. With no steps the loop is skipped, so the division by `steps` cannot meet a zero.
    step = StepsDue(runtime().time().time() - started, steps);
    _c4_DefuseSlideMiddleNum = _c4_DefuseSliderTime - static_cast<float>(step) * kCountdownStep;
    if (auto* fill = Get<engine::ui::Image>(kImageC4SliderDefuse)) {
      fill->SetFillAmount(static_cast<float>(step) / static_cast<float>(steps));
    }
  }
  _defuseRoutine = {};  // ending here: nothing left to cancel
  if (GameManager* gm = GameManager::Instance.get()) gm->C4ExplosionDoDestroy();
  // Shares the clean-up with a player who walks away. The handle is already empty, so the call
  // resets the bar and the flag without stopping this routine.
  OnPlayerExitC4Area();
}

void GamePlane::OnPlayerExitC4Area() {
  _c4_DefuseSlideMiddleNum = 0;
  isPlayingC4TimeReduce = false;
  if (auto* fill = Get<engine::ui::Image>(kImageC4SliderDefuse)) fill->SetFillAmount(0);
  Show(kC4SliderDefuse, false);
  // The member is emptied before the stop, so it does not keep the handle of a stopped routine.
  if (_defuseRoutine.valid()) StopCoroutine(std::exchange(_defuseRoutine, {}));
}

// ---- revival ----

void GamePlane::RevivalPlaying(std::function<void(bool)> callBack) {
  RewardVideo* ads = RewardVideo::Installed();
  // The caller gets an answer at once when no video is ready or offers are switched off.
  if (!ads || !ads->IsRewardVideoLoaded() || !isShowRevival) {
    if (callBack) callBack(false);
    return;
  }
  Show(kRevivalPlane, true);
  // Held until EndRevival takes it; a stored callback marks an offer that is still unanswered.
  _revivalCallBack = std::move(callBack);
  _revivalSlideMiddleNum = _revivalSliderTime;
  if (auto* fill = Get<engine::ui::Image>(kImageRevivalPlaying)) fill->SetFillAmount(1);
  // A countdown left from an earlier offer would otherwise run beside the new one and end it too
  // soon.
  if (_revivalRoutine.valid()) StopCoroutine(_revivalRoutine);
  _revivalRoutine = StartCoroutine(RevivalCountdown());
}

engine::Routine GamePlane::RevivalCountdown() {
  const int steps = CountdownSteps(_revivalSliderTime);
  const double started = runtime().time().time();
  for (int step = 0; step < steps;) {
    co_await engine::NextFrame();
    step = StepsDue(runtime().time().time() - started, steps);
    _revivalSlideMiddleNum = _revivalSliderTime - static_cast<float>(step) * kCountdownStep;
    if (auto* fill = Get<engine::ui::Image>(kImageRevivalPlaying)) {
      // Drains where the defuse bar fills: 1.25 s into 5 s is step 125, leaving 375 / 500 = 0.75.
      fill->SetFillAmount(static_cast<float>(steps - step) / static_cast<float>(steps));
    }
  }
  _revivalRoutine = {};
  // Running out of time counts as declining.
  EndRevival(false);
}

void GamePlane::OnRevivalBtnClick() {
  // Stopped before the video starts, so the countdown cannot answer false while the player is
  // watching.
  if (_revivalRoutine.valid()) StopCoroutine(std::exchange(_revivalRoutine, {}));
  // No callback means the offer has already been answered.
  if (!_revivalCallBack) return;
  RewardVideo* ads = RewardVideo::Installed();
  // Checked again because the video that was ready when the offer opened may no longer be.
  if (!ads || !ads->IsRewardVideoLoaded()) {
    EndRevival(false);
    return;
  }
  ads->ShowRewardVideo(*this, [this](bool isSuccess) {
    if (isSuccess) {
      AnalyticsSink::Send(Analytics::revivalSuccess);
      // The player is revived before the callback hears of success, so the callback finds the
      // revival already requested.
      if (GameManager* gm = GameManager::Instance.get()) gm->PlayerRevival();
    }
    EndRevival(isSuccess);
  });
}

void GamePlane::EndRevival(bool isSuccess) {
  Show(kRevivalPlane, false);
  // The member is emptied before the call, so an offer is answered once and a callback that opens
  // a new offer does not have it wiped afterwards.
  if (auto callBack = std::exchange(_revivalCallBack, nullptr)) callBack(isSuccess);
}

// ---- reload and refill ----

void GamePlane::WeaponReloadUIStart(float time, bool isWithAddBullets) {
  WeaponReloadUI* display = Get<WeaponReloadUI>(kWeaponReloadUI);
  GameManager* gm = GameManager::Instance.get();
  // A reload already in progress keeps its bar and timing; the new request is dropped.
  if (!display || !gm || gm->isReloadWeaponBullet) return;
  display->StartAnimation(time);
  gm->isReloadWeaponBullet = true;
  // One handle covers both waits in turn, so WeaponReloadUIStop can cancel whichever is pending.
  // For a time of 2 s the bullets arrive at 2 s and the bar resets at 2.5 s.
  _reloadStep = engine::Delay(*this, time, [this, isWithAddBullets] {
    GameManager* driver = GameManager::Instance.get();
    // The flag is tested again because it may have been cleared during the wait, in which case no
    // bullets are added.
    if (isWithAddBullets && driver && driver->isReloadWeaponBullet) driver->AddBullets();
    _reloadStep = engine::Delay(*this, kReloadHold, [this] {
      // Emptied first, so WeaponReloadUIStop does not try to stop the delay that is calling it.
      _reloadStep = {};
      WeaponReloadUIStop();
    });
  });
}

void GamePlane::WeaponReloadUIStop() {
  WeaponReloadUI* display = Get<WeaponReloadUI>(kWeaponReloadUI);
  if (!display) return;
  // A bar stopped early takes its pending steps with it, so a new bar is not cut short.
  if (_reloadStep.valid()) StopCoroutine(std::exchange(_reloadStep, {}));
  display->ReviewAnimation();
  // Clearing the flag is what allows the next WeaponReloadUIStart to begin.
  if (GameManager* gm = GameManager::Instance.get()) gm->isReloadWeaponBullet = false;
}

// ---- widgets ----

}  // namespace korvadine
