#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "game/core/game_types.h"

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

// The match driver: one per match scene. Its members are defined one file per concern:
// game_manager_flow.cpp (clock, states, result), game_manager_spawning.cpp and
// game_manager_vitals.cpp; the weapon members join them with the weapons.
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

  GameType CurrentGameType() const { return _currentGameType; }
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
  void LoadZombieWaveTemplates();
  void SpawnZombies();
  void LoadTeamerPrefabAndPosionInfos();
  void SpawnTeamPlayer();
  void DefuseModeGame();
  void OnPlayerEnterC4Area(bool isEnter, C4Explosion_Competitive* bomb);
  int EnemiesCount() const { return _enemiesCount; }
  int EnemyLiveCount() const { return _enemyLiveCount; }
  int C4BombNum() const { return _c4BombNum; }
  int DefuseBombNum() const { return defuseBombNum; }

  int level = 11;
  float enemyHealth = 5;
  int defuseBombNum = 0;

  // ---- player vitals and supplies ----
  void TryAutoAttack();
  void PickUpWeapon(engine::GameObject* obj, const std::string& weaponName, int weaponIndex);

  // ---- weapons ----
  bool IsSniperZoom() const { return _isSniperZoom; }

 private:
  friend struct GameManagerTestAccess;
  engine::Routine EndRoutine();
  bool IsPlayerDead() const;
  // Seams to the screens and services of the match; each does nothing while its piece is absent.
  void ShowTips(const std::string& text);
  void PlaySound(SoundType sound);
  void SendAnalytics(const std::string& eventName);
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
  GameType _currentGameType = GameType::Unknown;
  int _timeLeft = 600;
  float _timeTicket = 0;
  int _totalGameTime = 600;
  bool _isAutoAttack = false;
  bool _endRoutineRan = false;

  // spawning
  int _enemiesCount = 8;
  int _eachPerEnemy = 5;
  int _alreadySpawnEnemyCount = 0;
  int _enemyLiveCount = 0;
  int _enemyDeathCount = 0;
  int _c4BombNum = 1;
  int _c4BombStartNum = 1;
  std::vector<const engine::Template*> _zombieObjList;

  // weapons
  bool _isSniper = false;
  bool _isSniperZoom = false;
};

}  // namespace korvadine
