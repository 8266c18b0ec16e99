#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/core/game_types.h"
#include "game/match/defuse_bombs.h"
#include "game/match/enemy_spawner.h"
#include "game/match/match_plan.h"
#include "game/match/teammate_spawner.h"
#include "game/match/zombie_waves.h"

namespace engine {
class Template;
}
namespace kits {
class TouchPad;
class Joystick;
class TouchButton;
class SpawnPool;
class PlayerInput;
class WeaponHandler;
class PlayerEventHub;
class PlayerDamageHandler;
}  // namespace kits

namespace korvadine {

class C4Explosion_Competitive;
enum class SoundType : int;

// The match driver: one per match scene. What it drives owns its own state, one member each:
// the enemies, the teammates, the zombie waves and the bombs; a mode that has no use for one
// leaves it idle. The driver's own work is defined one file per concern: game_manager_flow.cpp
// (clock, states, result), game_manager_forwards.cpp (its names for the members' work, and the
// delayed calls that run on the driver), game_manager_vitals.cpp and game_manager_weapons.cpp.
class GameManager : public engine::Component {
 public:
  static engine::Ref<GameManager> Instance;

  // ---- flow ----
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  GameState GetCurrentGameState() const { return _currentGameState; }
  // Stores the state and raises On_Game_State_Changed, also when it does not change.
  void SetCurrentGameState(GameState state);
  // The first Win or Fail schedules the end routine 2 s later; later calls only store the value.
  void SetCurrentGameResult(GameResult result);
  void StartSetGameState();
  void GameTimeCounter();
  void CheckGameState();
  void StopPlayerControl();
  void RegisterEvent();
  void UnRegisterEvent();
  void OnSensitivityValueChanged(float value);
  // Waits `time` seconds of game time on this driver, then calls back once.
  engine::RoutineHandle DelayTimeCallBack(double time, std::function<void()> callBack);

  // What this match plays, built from the selection when the driver is created.
  const MatchPlan& Plan() const { return _plan; }
  GameType CurrentGameType() const { return _plan.mode; }
  int GameTimeLeft() const { return _timeLeft; }
  void SetGameTimeLeft(int seconds) { _timeLeft = seconds; }
  int TotalGameTime() const { return _totalGameTime; }
  int KillEnemyNum() const { return killEnemyNum; }
  int HeadShotEnemyNum() const { return headshotNum; }
  GameResult CurrentGameResult() const { return _gameResult; }
  GameSceneType CurrentSceneType() const;
  bool IsSpecialLevel() const;
  // True once the end routine has run (the player is frozen, On_Game_End raised).
  bool HasEndRoutineRun() const { return _endRoutineRan; }

  int MaxPlayerHealth = 100;
  std::vector<int> specialSceneLevel;
  int killEnemyNum = 0;
  int headshotNum = 0;
  bool isGameEnd = false;
  bool isShowModeTips = false;

  // ---- spawning ----
  void EnemyCountDeal();
  void LoadAIRoleInstantiateInfos();
  void SpawnEnemy();
  void OnEnemyDeath();
  // Enemies left: 0 once the match is won, otherwise the level's enemies less the dead.
  int LivePeopleCount() const;
  void LoadZombieWaveTemplates();
  void SpawnZombies();
  void DelayTimeCreateZombie(double time, int num, const engine::Template* target,
                             std::vector<engine::Ref<engine::GameObject>> targetPositions);
  void OnZombieDeath();
  void LoadTeamerPrefabAndPosionInfos();
  void SpawnTeamPlayer();
  void OnTeamerDeath();
  void DefuseModeGame();
  void GetC4DefusePoints();
  static int GetDefuseModeGameTime(int level);
  static int GetC4BombNum(int level);
  void CreateDefuseModeC4Bomb(int num);
  void OnPlayerEnterC4Area(bool isEnter, C4Explosion_Competitive* bomb);
  void C4ExplosionDoDestroy();
  int EnemiesCount() const { return _enemies.Total(); }
  int EnemyLiveCount() const { return _enemies.Live(); }
  int AlreadySpawnEnemyCount() const { return _enemies.Spawned(); }
  int TotalTeamerCount() const { return _teammates.Total(); }
  int CurrentLiveZombieNum() const { return _waves.Live(); }
  int CurrentLevelTotalZombieNum() const { return _waves.WaveTotal(); }
  int CurrentZombieWave() const { return _waves.CurrentWave(); }
  // Challenge zombies whose death reached the wave counter, over every wave of the match.
  int KilledZombieNum() const { return _waves.Killed(); }
  int C4BombNum() const { return _bombs.Left(); }
  int C4BombStartNum() const { return _bombs.AtStart(); }
  int DefuseBombNum() const { return defuseBombNum; }

  // The plan's level and the health of each enemy and teammate, as the match started them.
  int level = 11;
  float enemyHealth = 5;
  // Bombs the player defused: the results read it beside the kills and headshots.
  int defuseBombNum = 0;

  // ---- player vitals and supplies ----
  // The kit's current player health, truncated; 0 without the player's hub.
  int GetPlayerHealth() const;
  // The same, untruncated (what a death zone takes).
  float CurrentPlayerHealth() const;
  void DamagePlayerHealth(float damage);
  // Back to exactly 100, whatever the kit's maximum.
  void PlayerRevival();
  // Every pooled object of the match (bullets, effects, casings, pick-ups) goes through these.
  engine::GameObject* SpawnPool_Spawn(const engine::Template& tmpl);
  engine::GameObject* SpawnPool_Spawn(const engine::Template& tmpl, const engine::Vec3& position,
                                      const engine::Quat& rotation);
  void SpawnPool_DesSPawn(engine::GameObject* obj);
  // One shot: a bullet from the pool at the muzzle, fired by the combat side; nullptr without a pool.
  engine::GameObject* CreateShootBullet(const engine::Template& bullet, const engine::Vec3& position,
                                        const engine::Quat& rotation);
  bool IsAutoAttack() const { return _isAutoAttack; }
  void SetIsAutoAttack(bool value) { _isAutoAttack = value; }
  // Recomputes IsCanRealDoAutoAttack: the tracked target is a living enemy and a gun is in hand.
  void TryAutoAttack();
  // Health + 40 (at most 100) for one kit from the archive; the HUD offers it at 94 or less.
  void UseMedicalKit();
  void PickUpWeapon(engine::GameObject* obj, const std::string& weaponName, int weaponIndex);
  bool IsCanRealDoAutoAttack = false;
  // Tops up the spare ammunition of the weapon in hand (the refill bar's end).
  void AddBullets();
  // A refill zone's report; refills only while the HUD's bar runs.
  void OnPlayerEnterAddBullets(float time);
  bool isReloadWeaponBullet = false;  // a refill or reload bar is running (the HUD sets it)
  // A dead enemy's weapon on the ground, from the pool; none once the match is won or no enemy is left.
  engine::GameObject* CreatePickUpWeaponItem(const engine::Vec3& position, const std::string& weaponName);

  // ---- weapons ----
  // Called by the controller kit when a magazine has just been emptied.
  void TryReload();
  bool IsPlayerReloadWeapon() const;
  bool IsSniper() const { return _isSniper; }
  void SetIsSniper(bool value) { _isSniper = value; }
  bool IsSniperZoom() const { return _isSniperZoom; }
  // Raising the scope also starts the 1 s empty-magazine check.
  void SetIsSniperZoom(bool value);

  float _weaponReloadSleep = 0.8f;

  // ---- why the match ended (for reports; the rules read only the result) ----
  // Set with each result, so it names the test that decided the result the match reports.
  enum class EndCause { None, Clock, PlayerDeath, AllEnemiesDown, WavesCleared };
  EndCause MatchEndCause() const { return _endCause; }
  // "none", "clock", "player_death", "all_enemies_down", "waves_cleared".
  static const char* EndCauseName(EndCause cause);

 private:
  friend struct GameManagerTestAccess;
  engine::Routine EndRoutine();
  bool IsPlayerDead() const;
  // Seams to the screens and services of the match; each does nothing while its piece is absent.
  void ShowTips(const std::string& text);
  void PlaySound(SoundType sound);
  void SendAnalytics(std::string_view eventName);
  void PushSettlement(bool isSuccess, int gameTime);

  // flow
  engine::Ref<kits::TouchPad> _etcTouchPad;
  engine::Ref<kits::Joystick> _walkController;
  engine::Ref<kits::TouchButton> _attackButton;
  engine::Ref<kits::SpawnPool> _spawnPool;
  engine::Ref<kits::PlayerInput> _Vp_FPPlayer;
  engine::Ref<kits::WeaponHandler> _WeaponHandler;
  engine::Ref<kits::PlayerEventHub> _vp_FPPlayer_event;
  engine::Ref<kits::PlayerDamageHandler> _vp_FPPlayer_damage;
  GameState _currentGameState = GameState::Gaming;
  GameResult _gameResult = GameResult::Win;
  MatchPlan _plan;
  int _timeLeft = 600;
  float _timeTicket = 0;
  int _totalGameTime = 600;
  bool _isAutoAttack = false;
  bool _endRoutineRan = false;

  // what the driver drives; each stays idle in a mode without it
  EnemySpawner _enemies;
  TeammateSpawner _teammates;
  ZombieWaves _waves;
  DefuseBombs _bombs;

  // weapons
  bool _isSniper = false;
  bool _isSniperZoom = false;

  EndCause _endCause = EndCause::None;
};

}  // namespace korvadine
