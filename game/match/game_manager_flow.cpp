// Match flow: creation, the clock, the win and loss tests, and the end of the match.
#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/runtime.h"
#include "game/core/analytics.h"
#include "game/core/archive_data.h"
#include "game/core/audio_manager.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_const.h"
#include "game/core/match_link.h"
#include "game/core/mode_table.h"
#include "game/core/type_names.h"
#include "game/match/game_manager.h"
#include "game/match/match_screens.h"
#include "kits/fpc/player_damage_handler.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/player_input.h"
#include "kits/fpc/weapon_handler.h"
#include "kits/pool/spawn_pool.h"
#include "kits/touch/joystick.h"
#include "kits/touch/touch_button.h"
#include "kits/touch/touch_pad.h"

namespace korvadine {

engine::Ref<GameManager> GameManager::Instance;

namespace {
// Never returns null: a missing object or component throws with its name, so a badly built scene
// stops at creation instead of at a null pointer somewhere in play.
template <class T>
T* RequireOn(engine::Runtime& rt, const char* objectName) {
  engine::GameObject* go = rt.Find(objectName);
  if (!go) throw std::logic_error(fmt::format("the match scene has no object \"{}\"", objectName));
  T* c = go->GetComponent<T>();
  if (!c) throw std::logic_error(fmt::format("\"{}\" lacks its {} component", objectName, TypeName<T>()));
  return c;
}
}  // namespace

// The plan is built first because the special levels and the opening clock are taken from it, and
// StartSetGameState comes last because a bomb mode already plants its bombs there.
void GameManager::Awake() {
  _plan = MatchPlan::FromCurrentSelection();
  Instance = this;
  MatchLink::SetDriver(this);
  engine::Runtime& rt = runtime();
  _etcTouchPad = RequireOn<kits::TouchPad>(rt, kits::TouchPad::kObjectName);
  _spawnPool = RequireOn<kits::SpawnPool>(rt, kits::SpawnPool::kObjectName);
  _Vp_FPPlayer = RequireOn<kits::PlayerInput>(rt, kits::PlayerInput::kObjectName);
  _walkController = RequireOn<kits::Joystick>(rt, kits::Joystick::kObjectName);
  _attackButton = RequireOn<kits::TouchButton>(rt, kits::TouchButton::kAttackName);
  engine::GameObject& player = _Vp_FPPlayer->gameObject();
  // The weapon handler may sit on a child object, inactive ones included, while the event hub and
  // damage handler must be on the player object itself.
  _WeaponHandler = player.GetComponentInChildren<kits::WeaponHandler>(true);
  _vp_FPPlayer_event = player.GetComponent<kits::PlayerEventHub>();
  _vp_FPPlayer_damage = player.GetComponent<kits::PlayerDamageHandler>();
  if (!_WeaponHandler || !_vp_FPPlayer_event || !_vp_FPPlayer_damage) {
    throw std::logic_error(
        fmt::format("\"{}\" lacks its weapon handler, event hub or damage handler", kits::PlayerInput::kObjectName));
  }
  specialSceneLevel = GameConst::GetInstance()->GetSceneSpecialLevels(_plan.sceneKind);
  StartSetGameState();
}

// Either way the clock ends up at the plan's clockSeconds; the bomb branch sets it inside
// DefuseModeGame.
void GameManager::StartSetGameState() {
  if (ModeOf(_plan.mode).bombs) {
    DefuseModeGame();  // sets the clock and plants the bombs
  } else {
    _timeLeft = _plan.clockSeconds;
  }
}

void GameManager::OnEnable() {
  _isAutoAttack = ArchiveData::GetInstance()->GetIsAutoAttack();
  killEnemyNum = 0;
  headshotNum = 0;
  // Listeners go in before the two events below, so the driver's own OnSensitivityValueChanged
  // hears the stored sensitivity and passes it to the player's input.
  RegisterEvent();
  Events().TriggerEvent(EventStringEnum::OnVolumeChanged);
  Events().TriggerEvent(EventStringEnum::OnSensitivityValueChanged, ArchiveData::GetInstance()->GetSensivityValue());
}

void GameManager::OnDisable() { UnRegisterEvent(); }

void GameManager::RegisterEvent() {
  Events().AddEventListener(EventStringEnum::OnPickUpWeaponItem, this, &GameManager::PickUpWeapon);
  Events().AddEventListener(EventStringEnum::OnSensitivityValueChanged, this, &GameManager::OnSensitivityValueChanged);
  Events().AddEventListener(EventStringEnum::OnPlayerEnterC4Area, this, &GameManager::OnPlayerEnterC4Area);
}

// Mirror of RegisterEvent: a listener added there needs its removal here, with the same event and
// method, or a disabled driver would still be called.
void GameManager::UnRegisterEvent() {
  Events().RemoveEventListener(EventStringEnum::OnPickUpWeaponItem, this, &GameManager::PickUpWeapon);
  Events().RemoveEventListener(EventStringEnum::OnSensitivityValueChanged, this,
                               &GameManager::OnSensitivityValueChanged);
  Events().RemoveEventListener(EventStringEnum::OnPlayerEnterC4Area, this, &GameManager::OnPlayerEnterC4Area);
}

void GameManager::OnSensitivityValueChanged(float value) {
  runtime().log().Infof("sensitivity {}", value);
  if (_Vp_FPPlayer) _Vp_FPPlayer->SetMouseLookSensitivity({value, value});
}

// Sets the opening timeline: counts and entry points at once, the squad's call at 0.3 s, teammates
// or the first wave's announcement at 1 s, and the first enemies or zombies at 2 s. The counts and
// points must be ready before those delayed calls read them.
void GameManager::Start() {
  _vp_FPPlayer_event->SetFirstPersonView(true);
  _etcTouchPad->keepTrackingOutside = true;
  _attackButton->keepTrackingOutside = true;

  EnemyCountDeal();
  LoadAIRoleInstantiateInfos();
  if (ModeOf(_plan.mode).zombieWaves) {
    SendAnalytics(Analytics::playChallengeStart);
    DelayTimeCallBack(1.0, [] { Events().TriggerEvent(EventStringEnum::OnChallengeWaveChanged, 1); });
  }
  DelayTimeCallBack(2.0, [this] {
    if (ModeOf(_plan.mode).zombieWaves) {
      LoadZombieWaveTemplates();
      SpawnZombies();
    } else {
      SpawnEnemy();
    }
  });
  if (ModeOf(_plan.mode).teammates) {
    LoadTeamerPrefabAndPosionInfos();
    DelayTimeCallBack(1.0, [this] { SpawnTeamPlayer(); });
  }
  // A match against human zombies opens without the squad's call.
  DelayTimeCallBack(0.3, [this] {
    if (ModeOf(_plan.mode).enemies != EnemySet::HumanZombies) PlaySound(SoundType::Let_Us_Go);
  });
}

// The clock runs before the win and loss tests, and both run even in the frame where time runs
// out. If the last enemy is down in that frame, the Win replaces the Fail just stored, and the end
// routine already scheduled reports the Win.
void GameManager::Update() {
  if (_currentGameState != GameState::Gaming) return;
  GameTimeCounter();
  CheckGameState();
  if (_isAutoAttack && !IsSniperZoom()) TryAutoAttack();
}

// Whole seconds are taken from an accumulator and the remainder is carried over: frames of 0.4 s
// give 0.4, 0.8, then 1.2, which takes one second off and leaves 0.2. The loss is declared in the
// frame after _timeLeft reaches 0, since that test is the other branch.
void GameManager::GameTimeCounter() {
  if (_timeLeft > 0) {
    _timeTicket += static_cast<float>(runtime().time().deltaTime());
    // At most one second per frame, however long the frame.
    if (_timeTicket >= 1.0f) {
      _timeLeft -= 1;
      _timeTicket -= 1.0f;
    }
  } else {
    // The cause is stored before the state changes, so it is already in place when the state event
    // is raised.
    _endCause = EndCause::Clock;
    SetCurrentGameState(GameState::GameEnd);
    SetCurrentGameResult(GameResult::Fail);
  }
}

void GameManager::CheckGameState() {
  // Enemies are tested before the player's death, so a player who dies in the same frame as the
  // last enemy still wins when no bombs are left.
  if (_enemies.AllDown()) {
    if (ModeOf(_plan.mode).bombs && _bombs.Left() > 0) {
      if (!isShowModeTips && ArchiveData::GetInstance()->GetDefuseNum() <= 4) {
        // Set before the tip is scheduled: this test runs every frame while bombs remain, and
        // without the flag each frame would queue another tip.
        isShowModeTips = true;
        DelayTimeCallBack(2.0, [this] { ShowTips(GameConst::GetInstance()->GetDefuseModeWinTips()); });
      }
      return;
    }
    runtime().log().Info("Success!");
    _endCause = EndCause::AllEnemiesDown;
    SetCurrentGameState(GameState::GameEnd);
    SetCurrentGameResult(GameResult::Win);
  } else if (IsPlayerDead()) {
    _endCause = EndCause::PlayerDeath;
    SetCurrentGameState(GameState::GameEnd);
    SetCurrentGameResult(GameResult::Fail);
  }
}

bool GameManager::IsPlayerDead() const { return _vp_FPPlayer_event && _vp_FPPlayer_event->Dead.Active(); }

// Any state other than Gaming makes Update return at once, so GameEnd halts the clock and the
// tests from the next frame on.
void GameManager::SetCurrentGameState(GameState state) {
  _currentGameState = state;
  Events().TriggerEvent(EventStringEnum::OnGameStateChanged, state);
}

// isGameEnd lets only one EndRoutine start, and it turns true here, 2 s before the player is
// frozen. Draw is stored without ending anything.
void GameManager::SetCurrentGameResult(GameResult result) {
  _gameResult = result;
  if ((result == GameResult::Win || result == GameResult::Fail) && !isGameEnd) {
    isGameEnd = true;
    StartCoroutine(EndRoutine());
  }
}

// Freezes the player before raising OnGameEnd and sets _endRoutineRan last, so once
// HasEndRoutineRun() is true the results have already been pushed.
engine::Routine GameManager::EndRoutine() {
  co_await engine::Wait(2.0);
  StopPlayerControl();
  Events().TriggerEvent(EventStringEnum::OnGameEnd);
  // Read now, not when scheduled: a later result replaces the first.
  PushSettlement(_gameResult == GameResult::Win, _timeLeft);
  _endRoutineRan = true;
}

// Each piece is checked separately, so one that is already gone does not keep the others from
// being stopped.
void GameManager::StopPlayerControl() {
  if (_Vp_FPPlayer) _Vp_FPPlayer->SetAllowGameplayInput(false);
  if (_vp_FPPlayer_event && _vp_FPPlayer_event->Attack.Active()) _vp_FPPlayer_event->Attack.Stop();
  if (_etcTouchPad) _etcTouchPad->Deactivate();
  if (_attackButton) _attackButton->Deactivate();
}

// The driver is the owner of the wait, which is why the callbacks in these files can capture
// `this`.
engine::RoutineHandle GameManager::DelayTimeCallBack(double time, std::function<void()> callBack) {
  return engine::Delay(*this, time, std::move(callBack));
}

// There is no default case, so compilers that check switches over enums can point out a cause
// added without a name; the last return serves values outside the enum.
const char* GameManager::EndCauseName(EndCause cause) {
  switch (cause) {
    case EndCause::None: return "none";
    case EndCause::Clock: return "clock";
    case EndCause::PlayerDeath: return "player_death";
    case EndCause::AllEnemiesDown: return "all_enemies_down";
    case EndCause::WavesCleared: return "waves_cleared";
  }
  return "none";
}

GameSceneType GameManager::CurrentSceneType() const { return _plan.sceneKind; }

// The list comes from Awake and is matched against the plan's level, but it counts only in a big
// random scene; elsewhere the answer is false even if the level is listed.
bool GameManager::IsSpecialLevel() const {
  return CurrentSceneType() == GameSceneType::BigRandomScene &&
         std::find(specialSceneLevel.begin(), specialSceneLevel.end(), _plan.level) != specialSceneLevel.end();
}

// ---- seams to pieces that arrive later ----

void GameManager::ShowTips(const std::string& text) {
  // Returning the call's void result leaves the function here, so the log line below is reached
  // only without a HUD.
  if (MatchScreens* screens = MatchScreens::Installed()) return screens->UpdateShowTips(text);
  runtime().log().Infof("match tip: {} (no HUD)", text);
}

void GameManager::PlaySound(SoundType sound) {
  // Without an audio manager the sound is dropped, not queued.
  if (AudioManager::instance) AudioManager::instance->PlayEffect(sound);
}

void GameManager::SendAnalytics(std::string_view eventName) { AnalyticsSink::Send(eventName); }

void GameManager::PushSettlement(bool isSuccess, int gameTime) {
  // Same pattern as ShowTips: the log stands in only when no screens are installed.
  if (MatchScreens* screens = MatchScreens::Installed()) return screens->PushSettlement(isSuccess, gameTime);
  runtime().log().Infof("results: {} with {} s left (no results window)", isSuccess ? "win" : "fail", gameTime);
}

}  // namespace korvadine
