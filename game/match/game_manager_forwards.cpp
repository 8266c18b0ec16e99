// The driver's names for the work of its members (enemies, teammates, zombie waves, bombs), and
// the delayed calls and routines between their steps, which run on the driver as their owner.
#include <string>

#include "engine/runtime.h"
#include "game/core/analytics.h"
#include "game/core/boot_state.h"
#include "game/core/event_dispatcher.h"
#include "game/core/mode_table.h"
#include "game/match/game_manager.h"
#include "game/match/match_screens.h"

namespace korvadine {

// ---- enemies ----

void GameManager::EnemyCountDeal() {
  // Must run before any spawn, because Configure gives the spawner its numbers and enemyHealth is
  // handed to every later Spawn call.
  level = _plan.level;
  BootState::RecordCurrentLevel(level);
  _enemies.Configure(_plan);
  enemyHealth = _plan.enemyHealth;
  runtime().log().Infof("level    {}", level);
}

void GameManager::LoadAIRoleInstantiateInfos() {
  _enemies.GatherEntryPoints(runtime(), _plan);
  // A big random scene sends its enemies from the spawn points, whatever the mode.
  if (ModeOf(_plan.mode).zombieWaves && CurrentSceneType() != GameSceneType::BigRandomScene) {
    _waves.GatherAreas(runtime());
  }
}

// Health is passed with each call, here and in OnEnemyDeath, so replacements use the driver's
// current enemyHealth.
void GameManager::SpawnEnemy() { _enemies.Spawn(runtime(), enemyHealth); }

void GameManager::OnEnemyDeath() { _enemies.OnDeath(runtime(), enemyHealth); }

int GameManager::LivePeopleCount() const {
  // Cleared waves win the match without consulting _enemies, so Left() could still be above 0 at
  // that point.
  if (isGameEnd && _gameResult == GameResult::Win) return 0;
  return _enemies.Left();
}

// ---- teammates ----

void GameManager::LoadTeamerPrefabAndPosionInfos() { _teammates.LoadTemplatesAndPoints(runtime()); }

// Teammates enter with the same health value as the enemies.
void GameManager::SpawnTeamPlayer() { _teammates.Spawn(runtime(), enemyHealth); }

void GameManager::OnTeamerDeath() {
  _teammates.OnDeath();
  DelayTimeCallBack(1.0, [this] { SpawnTeamPlayer(); });
}

// ---- zombie waves ----

void GameManager::LoadZombieWaveTemplates() { _waves.LoadTemplates(); }

// Each group gets its own routine and delay, so groups wait side by side rather than one after
// another. The points are moved out, so a group's list must not be read after its call.
void GameManager::SpawnZombies() {
  for (ZombieGroup& group : _waves.BeginWave(runtime())) {
    DelayTimeCreateZombie(group.delay, group.count, group.type, std::move(group.points));
  }
}

void GameManager::DelayTimeCreateZombie(double time, int num, const engine::Template* target,
                                        std::vector<engine::Ref<engine::GameObject>> targetPositions) {
  StartCoroutine(_waves.EnterGroup(runtime(), time, num, target, std::move(targetPositions)));
}

// When OnDeath() returns true, the wave number moves on after 0.5 s, and the next wave is
// announced and started 2 s later, 2.5 s after that death.
void GameManager::OnZombieDeath() {
  if (!_waves.OnDeath()) return;
  DelayTimeCallBack(0.5, [this] {
    // A true result ends the match as a win; the return keeps a further wave from being scheduled.
    if (_waves.NextWave(_plan.waves)) {
      _endCause = EndCause::WavesCleared;
      SetCurrentGameState(GameState::GameEnd);
      SetCurrentGameResult(GameResult::Win);
      return;
    }
    DelayTimeCallBack(2.0, [this] {
      Events().TriggerEvent(EventStringEnum::OnChallengeWaveChanged, _waves.CurrentWave());
      SendAnalytics(std::string(Analytics::playChallengeSuccess) + "_" + std::to_string(_waves.CurrentWave()));
      SpawnZombies();
    });
  });
}

// ---- bombs ----

void GameManager::DefuseModeGame() {
  // StartSetGameState calls this from Awake, so the plan must already be built.
  _bombs.Plant(runtime(), _plan);
  _timeLeft = _plan.clockSeconds;
  // Raised slightly later, because during Awake other components of the scene may not have
  // registered their listeners yet.
  DelayTimeCallBack(0.01, [] { Events().TriggerEvent(EventStringEnum::OnC4BombNumChanged); });
}

void GameManager::GetC4DefusePoints() { _bombs.GatherSites(runtime()); }

// Reads the Defuse row of the mode table, whatever mode is being played.
int GameManager::GetDefuseModeGameTime(int level) { return ModeOf(GameType::Defuse).clock.SecondsAt(level); }

int GameManager::GetC4BombNum(int level) { return MatchPlan::BombCountAt(level); }

void GameManager::CreateDefuseModeC4Bomb(int num) { _bombs.CreateBombs(runtime(), num); }

void GameManager::OnPlayerEnterC4Area(bool isEnter, C4Explosion_Competitive* bomb) {
  // The bomb side is told first and regardless of the HUD, so defusing also works with no screens
  // installed.
  _bombs.OnPlayerEnterArea(isEnter, bomb);
  if (MatchScreens* screens = MatchScreens::Installed()) {
    if (isEnter) {
      screens->OnPlayerEnterC4Area();
    } else {
      screens->OnPlayerExitC4Area();
    }
  }
}

void GameManager::C4ExplosionDoDestroy() {
  // Outside a bomb's zone nothing may change, or defuseBombNum would count a bomb that was never
  // defused.
  if (!_bombs.PlayerInZone()) return;
  ++defuseBombNum;
  PlaySound(SoundType::Sound_BombBeDefused);
  _bombs.DefuseBombInZone(runtime());
  // Raised after the bomb is dealt with, so listeners that ask for the count see the result of
  // this defusal.
  Events().TriggerEvent(EventStringEnum::OnC4BombNumChanged);
}

}  // namespace korvadine
