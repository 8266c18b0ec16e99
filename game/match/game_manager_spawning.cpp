// Spawning: how many enemies a level has and how strong, where they and the teammates enter,
// the zombie waves of a Challenge match, the bombs of a Defuse match.
#include <algorithm>
#include <string>

#include "engine/navigation/nav_mesh_agent.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "game/core/analytics.h"
#include "game/core/boot_state.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_const.h"
#include "game/core/mode_table.h"
#include "game/core/resource_manager.h"
#include "game/match/combat_link.h"
#include "game/match/game_manager.h"
#include "game/match/match_screens.h"
#include "game/match/random_player_position.h"
#include "game/match/spawn_markers.h"
#include "kits/tactical_ai/soldier_brain.h"

namespace korvadine {

namespace {

// Takes a point from `free` at random into `used`; the used list becomes the free one first when
// nothing is free. The caller makes sure the two together are not empty.
template <class P>
P TakeEntryPoint(engine::Random& random, std::vector<P>& free, std::vector<P>& used) {
  // Example: with free empty and used holding A, B and C, the swap makes all three free again and
  // leaves used empty, so a new round starts.
  if (free.empty()) {
    free.swap(used);
    used.clear();
  }
  // Relies on Range leaving out its upper bound: three free points give an index from 0 to 2. An
  // empty list would give no valid index, hence the caller's duty.
  const auto index = static_cast<std::size_t>(random.Range(0, static_cast<int>(free.size())));
  P point = free[index];
  free.erase(free.begin() + static_cast<std::ptrdiff_t>(index));
  // Equal points are recorded once: free points A, A and B are all used in the first round, but
  // the next round has only A and B.
  if (std::find(used.begin(), used.end(), point) == used.end()) used.push_back(point);
  return point;
}

// A body without an agent is left as it is.
void SwitchOnAgent(engine::GameObject& body) {
  if (auto* agent = body.GetComponentInChildren<engine::NavMeshAgent>(true)) agent->SetEnabled(true);
}

// With no combat link installed the body keeps the health it came with.
void GiveHealth(engine::GameObject& body, float health) {
  if (CombatLink* link = CombatLink::Installed()) link->SetAIPlayerHp(body, health);
}

// Search (look for the player) or wander until it sees the player.
void SetIdleSearch(engine::GameObject& body, bool search) {
  // Bodies without a soldier brain are skipped.
  if (auto* brain = body.GetComponentInChildren<kits::SoldierBrain>(true)) {
    brain->idleBehaviour = search ? kits::IdleBehaviour::Search : kits::IdleBehaviour::Wander;
  }
}

// Plain string order, in which "10" comes before "2"; numbered names sort by number only when
// their digit counts match.
bool ByName(const engine::GameObject* a, const engine::GameObject* b) { return a->name() < b->name(); }

}  // namespace

// ---- enemies ----

void GameManager::EnemyCountDeal() {
  // Copies the plan's numbers to the driver; SpawnEnemy reads these copies, so this has to come
  // before the first spawn.
  level = _plan.level;
  BootState::RecordCurrentLevel(level);
  _enemiesCount = _plan.enemyCount;
  enemyHealth = _plan.enemyHealth;
  _eachPerEnemy = _plan.enemiesAtOnce;
  runtime().log().Infof("level    {}", level);
}

// Picks one of three sources for the places of entry: the markers of the plan's arena in a big
// random scene, the zombie areas and boss points in a wave match elsewhere, or the scene's spawn
// markers in any other match.
void GameManager::LoadAIRoleInstantiateInfos() {
  engine::Runtime& rt = runtime();
  ResourceManager& resources = *ResourceManager::GetInstance();
  enemiesObjects = ModeOf(_plan.mode).enemies == EnemySet::HumanZombies ? resources.GetZombie_HumanObjects()
                                                                        : resources.GetEnemyObjects();
  // Both lists are emptied, since a point left in the used one would come back at the next refill.
  enemiesSpwanPosition.clear();
  enemiesSpwanPosition_Used.clear();

  if (CurrentSceneType() == GameSceneType::BigRandomScene) {
    const int target = _plan.arena;
    const std::string digits = std::to_string(target);
    for (engine::GameObject* marker : rt.FindGameObjectsWithTag(kSpawnTag)) {
      // A quick first filter on the digits; the exact test is the comparison below. For arena 1 a
      // name containing 12 passes here, and is dropped there if MarkerArena reads it as 12.
      if (marker->name().find(digits) == std::string::npos) continue;
      const int arena = MarkerArena(marker->name());
      rt.log().Infof(" current string level   {}   toTargetLevel   {}", arena, target);
      if (arena == target) enemiesSpwanPosition.push_back(marker->transform().position());
    }
  } else if (ModeOf(_plan.mode).zombieWaves) {
    std::vector<engine::GameObject*> areas = rt.FindGameObjectsWithTag(kZombieAreaTag);
    // SpawnZombies picks an area by wave number, so the order must not depend on how the scene
    // returns its objects. Boss points are drawn at random and need no sorting.
    std::sort(areas.begin(), areas.end(), ByName);
    _zombieCreatePos.assign(areas.begin(), areas.end());
    const std::vector<engine::GameObject*> bossPoints = rt.FindGameObjectsWithTag(kZombieBossTag);
    _zombieBossCreatePos.assign(bossPoints.begin(), bossPoints.end());
  } else {
    for (engine::GameObject* marker : rt.FindGameObjectsWithTag(kSpawnTag)) {
      // Up to level 4, a marker with the character 2 anywhere in its name is left out, 12 and 20
      // included; from level 5 on all spawn markers count.
      if (_plan.level <= 4 && marker->name().find('2') != std::string::npos) continue;
      enemiesSpwanPosition.push_back(marker->transform().position());
    }
  }
  // Wave matches are exempt because outside a big random scene they enter through areas, and
  // SpawnZombies reports when those are missing.
  if (!ModeOf(_plan.mode).zombieWaves && enemiesSpwanPosition.empty()) {
    rt.log().Errorf("scene \"{}\" has no \"{}\" marker for level {}: no enemy can enter", rt.activeScene().name(),
                    kSpawnTag, _plan.level);
  }
}

void GameManager::SpawnEnemy() {
  // The smaller of what the level still owes and the room among the living. With 8 in total and 5
  // at once, the first call gives min(8, 5) = 5; after one death it gives min(3, 1) = 1; once all
  // 8 have entered it gives 0 and nothing happens.
  const int k = std::min(_enemiesCount - _alreadySpawnEnemyCount, _eachPerEnemy - _enemyLiveCount);
  if (k < 1) return;
  engine::Runtime& rt = runtime();
  // Without an entry point or a template nobody can enter; the scene content is at fault and
  // was reported when the points were gathered.
  if (enemiesObjects.empty() || (enemiesSpwanPosition.empty() && enemiesSpwanPosition_Used.empty())) return;
  for (int i = 0; i < k; ++i) {
    const engine::Vec3 point = TakeEntryPoint(rt.random(), enemiesSpwanPosition, enemiesSpwanPosition_Used);
    // The index is kept between calls, so the rotation continues across batches: with three
    // templates a first batch of five takes 0, 1, 2, 0, 1 and the next enemy takes 2.
    if (_lastSpawnIndex_Enemy >= static_cast<int>(enemiesObjects.size())) _lastSpawnIndex_Enemy = 0;
    const engine::Template* tmpl = enemiesObjects[static_cast<std::size_t>(_lastSpawnIndex_Enemy)];
    engine::GameObject* body = rt.Instantiate(*tmpl, point, engine::Quat(1, 0, 0, 0));
    body->SetActive(true);
    GiveHealth(*body, enemyHealth);
    if (ModeOf(_plan.mode).enemies != EnemySet::HumanZombies) {
      // Draws of 0 to 60 choose Search, which is 61 of the 100 possible values; the rest wander.
      // Human zombies skip the draw.
      SetIdleSearch(*body, rt.random().Range(0, 100) <= 60);
    }
    SwitchOnAgent(*body);
    ++_lastSpawnIndex_Enemy;
  }
  // Nothing leaves the loop early, so exactly k bodies have entered by now.
  _enemyLiveCount += k;
  _alreadySpawnEnemyCount += k;
}

// With 8 in total and 5 at once, the first three deaths each bring in a replacement; from the
// fourth on the live count only falls. Both counters must change before SpawnEnemy, which works
// out the free room from the live count.
void GameManager::OnEnemyDeath() {
  ++_enemyDeathCount;
  --_enemyLiveCount;
  if (_enemyLiveCount < _eachPerEnemy && _alreadySpawnEnemyCount < _enemiesCount) SpawnEnemy();
}

int GameManager::LivePeopleCount() const {
  // Needed because a win by cleared waves leaves the enemy counters untouched.
  if (isGameEnd && _gameResult == GameResult::Win) return 0;
  return _enemiesCount - _enemyDeathCount;
}

// ---- teammates ----

void GameManager::LoadTeamerPrefabAndPosionInfos() {
  _teamerObjectsList = ResourceManager::GetInstance()->GetTeamerObjects();
  // Points already gathered are kept; gathering again would put each of them in the list twice.
  if (!_teamerSpawnPositonList.empty()) return;
  for (engine::GameObject* marker : runtime().FindGameObjectsWithTag(kTeamerSpawnTag)) {
    _teamerSpawnPositonList.push_back(marker->transform().position());
  }
}

void GameManager::SpawnTeamPlayer() {
  // Fills the whole shortfall rather than one place per death. If two teammates die within a
  // second, the first delayed call brings back both and the second finds n = 0.
  const int n = _totalTeamerCount - _currentLiveTeamerCount;
  if (n < 1 || _teamerObjectsList.empty()) return;
  if (_teamerSpawnPositonList.empty() && _teamerSpawnPositonList_Used.empty()) return;
  engine::Runtime& rt = runtime();
  for (int i = 0; i < n; ++i) {
    const engine::Vec3 point = TakeEntryPoint(rt.random(), _teamerSpawnPositonList, _teamerSpawnPositonList_Used);
    // Wraps before use, so the index also stays valid if the template list has become shorter
    // since the last call.
    if (_lastSpawnIndex_Teamer >= static_cast<int>(_teamerObjectsList.size())) _lastSpawnIndex_Teamer = 0;
    const engine::Template* tmpl = _teamerObjectsList[static_cast<std::size_t>(_lastSpawnIndex_Teamer++)];
    engine::GameObject* body = rt.Instantiate(*tmpl, point, engine::Quat(1, 0, 0, 0));
    GiveHealth(*body, enemyHealth);
    body->SetActive(true);
    SwitchOnAgent(*body);
    ++_currentLiveTeamerCount;
  }
}

void GameManager::OnTeamerDeath() {
  // Held at 0, so a surplus death report cannot raise the shortfall above the squad's size.
  _currentLiveTeamerCount = std::max(0, _currentLiveTeamerCount - 1);
  DelayTimeCallBack(1.0, [this] { SpawnTeamPlayer(); });
}

// ---- zombie waves ----

void GameManager::LoadZombieWaveTemplates() {
  // A zombie type is a 1-based position in this name order, so renaming or adding a template can
  // change which zombie a type number means.
  _zombieObjList = ResourceManager::GetInstance()->GetZombieModels();
  std::sort(_zombieObjList.begin(), _zombieObjList.end(),
            [](const engine::Template* a, const engine::Template* b) { return a->name < b->name; });
}

void GameManager::SpawnZombies() {
  _currengLiveZombieNum = 0;
  _currentLevelTotalZombieNum = 0;
  if (_zombieCreatePos.empty()) {
    runtime().log().Errorf("scene \"{}\" has no \"{}\" area: wave {} cannot enter", runtime().activeScene().name(),
                           kZombieAreaTag, _currentZombieWave);
  }
  int group = 0;
  for (const auto& [type, count] : GameConst::GetInstance()->GetZombieLevel(_currentZombieWave)) {
    _currentLevelTotalZombieNum += count;
    // Type 1 maps to index 0; a type below 1 or beyond the list gives no template, and its group
    // is not scheduled.
    const engine::Template* tmpl = static_cast<int>(_zombieObjList.size()) >= type && type >= 1
                                       ? _zombieObjList[static_cast<std::size_t>(type - 1)]
                                       : nullptr;
    std::vector<engine::Ref<engine::GameObject>> points;
    if (!_zombieCreatePos.empty()) {
      // Wave 1 uses the first area, wave 2 the second; waves beyond the number of areas go back to
      // the first, so with three areas wave 4 enters where wave 1 did.
      const auto area = static_cast<std::size_t>(_currentZombieWave) <= _zombieCreatePos.size()
                            ? _zombieCreatePos[static_cast<std::size_t>(_currentZombieWave - 1)]
                            : _zombieCreatePos.front();
      // The reference is empty if the area's object is gone; the group then has no points.
      if (area) {
        for (engine::Transform* child : area->transform().children()) points.emplace_back(&child->gameObject());
      }
    }
    // Groups start 2 s apart: the first after 1 s, the second after 3 s, the third after 5 s. A
    // skipped group still uses up its slot, because the counter moves on regardless.
    if (tmpl && !points.empty()) DelayTimeCreateZombie(2.0 * group + 1.0, count, tmpl, std::move(points));
    ++group;
  }
  // The whole wave counts as alive from the start, before anyone has entered. With groups of 5 and
  // 3, killing the first five early leaves 3 rather than 0, so the wave cannot end while the
  // second group is still on its way.
  _currengLiveZombieNum = _currentLevelTotalZombieNum;
}

void GameManager::DelayTimeCreateZombie(double time, int num, const engine::Template* target,
                                        std::vector<engine::Ref<engine::GameObject>> targetPositions) {
  StartCoroutine(CreateZombieGroup(time, num, target, std::move(targetPositions)));
}

// The points are taken by value because the routine outlives the call that started it, and a
// reference would dangle after the first wait. The template is a plain pointer, so it has to stay
// alive through all the waits.
engine::Routine GameManager::CreateZombieGroup(double time, int num, const engine::Template* target,
                                               std::vector<engine::Ref<engine::GameObject>> points) {
  co_await engine::Wait(time);
  const bool isBoss = target->name.find("Zombie_5") != std::string::npos;
  for (int i = 0; i < num; ++i) {
    if (isBoss && !_zombieBossCreatePos.empty()) {
      // The list is refilled for each boss because the previous pass may have removed a point. The
      // extra wait also applies to each one: in a group with a 1 s delay the first boss enters at
      // 9 s and the second at 17.5 s.
      points = _zombieBossCreatePos;
      co_await engine::Wait(8.0);
    }
    // Points whose object went with the scene are skipped; a group left without any ends.
    std::erase_if(points, [](const engine::Ref<engine::GameObject>& p) { return !p; });
    // Checked after the last wait before use, so no point can vanish between this test and the
    // draw below, which needs at least one.
    if (points.empty()) co_return;
    engine::Runtime& rt = runtime();
    engine::GameObject* zombie = rt.Instantiate(*target);
    SwitchOnAgent(*zombie);
    zombie->SetActive(true);
    const auto index = static_cast<std::size_t>(rt.random().Range(0, static_cast<int>(points.size())));
    zombie->transform().SetPosition(points[index]->transform().position());
    // Points are not shared while there are others, but the last one stays for reuse: with two
    // points and five ordinary zombies, the first takes one and the other four share what is left.
    if (points.size() > 1) points.erase(points.begin() + static_cast<std::ptrdiff_t>(index));
    if (isBoss && !_zombieBossCreatePos.empty()) {
      Events().TriggerEvent(EventStringEnum::OnChallengeWaveChanged, _currentZombieWave + 1);
    }
    co_await engine::Wait(0.5);
  }
}

void GameManager::OnZombieDeath() {
  ++_killedZombieNum;
  --_currengLiveZombieNum;
  // Only the death that brings the count to exactly 0 goes on; a surplus report would make it
  // negative and return here, so the next wave is not scheduled twice.
  if (_currengLiveZombieNum != 0) return;
  DelayTimeCallBack(0.5, [this] {
    ++_currentZombieWave;
    // The counter has already moved on, so with three waves the match is won when it reaches 4.
    if (_currentZombieWave > _plan.waves) {
      _endCause = EndCause::WavesCleared;
      SetCurrentGameState(GameState::GameEnd);
      SetCurrentGameResult(GameResult::Win);
      return;
    }
    // With the 0.5 s before and the first group's 1 s delay after, new zombies appear 3.5 s after
    // the last death.
    DelayTimeCallBack(2.0, [this] {
      Events().TriggerEvent(EventStringEnum::OnChallengeWaveChanged, _currentZombieWave);
      // The number is that of the wave about to start: after wave 1 the name ends in _2.
      SendAnalytics(std::string(Analytics::playChallengeSuccess) + "_" + std::to_string(_currentZombieWave));
      SpawnZombies();
    });
  });
}

// ---- bombs ----

void GameManager::DefuseModeGame() {
  // Sites and prefab must both be loaded before CreateDefuseModeC4Bomb, which plants nothing if
  // either is missing.
  GetC4DefusePoints();
  _c4Explosion_CompetitivePrefab = ResourceManager::GetInstance()->GetC4DefuseExplosion();
  _timeLeft = _plan.clockSeconds;
  _c4BombStartNum = _c4BombNum = _plan.bombCount;
  CreateDefuseModeC4Bomb(_c4BombNum);
  DelayTimeCallBack(0.01, [] { Events().TriggerEvent(EventStringEnum::OnC4BombNumChanged); });
}

void GameManager::GetC4DefusePoints() {
  // Clearing both lists lets a repeated call start from the scene's sites alone, without
  // duplicates.
  _c4DefusePointObjs.clear();
  _c4DefusePointObjs_Used.clear();
  for (engine::GameObject* site : runtime().FindGameObjectsWithTag(_c4DefusePointsTag)) {
    _c4DefusePointObjs.emplace_back(site);
  }
}

int GameManager::GetDefuseModeGameTime(int level) { return ModeOf(GameType::Defuse).clock.SecondsAt(level); }

int GameManager::GetC4BombNum(int level) { return MatchPlan::BombCountAt(level); }

void GameManager::CreateDefuseModeC4Bomb(int num) {
  // Also upholds TakeEntryPoint's condition that the two lists together are not empty. More bombs
  // than sites is allowed: the used sites then come round again.
  if ((_c4DefusePointObjs.empty() && _c4DefusePointObjs_Used.empty()) || !_c4Explosion_CompetitivePrefab) return;
  engine::Runtime& rt = runtime();
  for (int i = 0; i < num; ++i) {
    const engine::Ref<engine::GameObject> site =
        TakeEntryPoint(rt.random(), _c4DefusePointObjs, _c4DefusePointObjs_Used);
    // A site whose object is gone is passed over, and no other is drawn in its place.
    if (!site) continue;
    // The bomb becomes a child of its site, so the local values below are relative to it: a zero
    // position puts the bomb right on the site, and the scale of 4 multiplies the site's own.
    engine::GameObject* bomb = rt.Instantiate(*_c4Explosion_CompetitivePrefab, &site->transform());
    engine::Transform& t = bomb->transform();
    t.SetLocalScale({4, 4, 4});
    t.SetLocalRotation(engine::Quat(1, 0, 0, 0));
    t.SetLocalPosition({0, 0, 0});
  }
}

void GameManager::OnPlayerEnterC4Area(bool isEnter, C4Explosion_Competitive* bomb) {
  MatchScreens* screens = MatchScreens::Installed();
  if (isEnter) {
    CombatLink* link = CombatLink::Installed();
    // Without a combat link no bomb is remembered, so C4ExplosionDoDestroy returns at its first
    // test although the screens are still told.
    _currentC4_defuse = link ? link->BombObject(bomb) : nullptr;
    if (screens) screens->OnPlayerEnterC4Area();
  } else {
    _currentC4_defuse = {};
    if (screens) screens->OnPlayerExitC4Area();
  }
}

void GameManager::C4ExplosionDoDestroy() {
  if (!_currentC4_defuse) return;
  --_c4BombNum;
  ++defuseBombNum;
  PlaySound(SoundType::Sound_BombBeDefused);
  // Combat removes the bomb when it is installed; otherwise the object is destroyed directly.
  if (CombatLink* link = CombatLink::Installed()) {
    link->DestroyC4Bomb(*_currentC4_defuse);
  } else {
    runtime().Destroy(_currentC4_defuse.get());
  }
  // Forgetting the bomb keeps a second call from counting the same one again.
  _currentC4_defuse = {};
  Events().TriggerEvent(EventStringEnum::OnC4BombNumChanged);
}

}  // namespace korvadine
