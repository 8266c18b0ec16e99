/*
 * Plays short matches in small generated scenes and checks who enters, where and when.
 * SpawningTest writes the templates and a scene, sets the selection in GameConst, loads the scene
 * and hands the running GameManager to the test, which moves the clock with RunFor and reports
 * deaths by calling the manager directly. Results are read from the manager's counters, from the
 * number of objects with a tag, and from recorded events, analytics and screen calls. The
 * selection has to be set before the scene loads, because a match keeps the plan it started with.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/runtime.h"
#include "game/core/analytics.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_const.h"
#include "game/match/combat_link.h"
#include "game/match/game_manager.h"
#include "game/match/match_plan.h"
#include "game/match/random_player_position.h"
#include "game/register_game.h"
#include "tests/common/event_watcher.h"
#include "tests/common/test_runtime.h"
#include "tests/game/match/game_manager_test_access.h"
#include "tests/game/recording_analytics.h"

namespace korvadine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// An entry point or area to be placed in the scene. The tag gives it its role, and x alone is
// varied, so a test can tell from an object's position which marker it came from.
struct Marker {
  Marker(std::string name_, std::string tag_, float x_ = 0, std::vector<std::string> children_ = {})
      : name(std::move(name_)), tag(std::move(tag_)), x(x_), children(std::move(children_)) {}
  std::string name;
  std::string tag;
  float x;
  std::vector<std::string> children;  // child entry points of a zombie area, at x + 1, x + 2, ...
};

// Returns the object with a leading comma, since StartMatch appends it to a list that already has
// entries. The doubled braces are how fmt writes a literal brace.
std::string MarkerJson(const Marker& m) {
  std::string children;
  for (std::size_t i = 0; i < m.children.size(); ++i) {
    children += fmt::format(R"({}{{"name": "{}", "transform": {{"position": [{}, 0, 5]}}}})", i ? ", " : "",
                            m.children[i], m.x + static_cast<float>(i + 1));
  }
  return fmt::format(R"(, {{"name": "{}", "tag": "{}", "transform": {{"position": [{}, 0, 0]}}, "children": [{}]}})",
                     m.name, m.tag, m.x, children);
}

// A match scene holding the player's rig and the given markers, with small combatant templates
// tagged by side so a test can count who entered.
class SpawningTest : public RuntimeTest {
 protected:
  // Writes all templates before the base SetUp. Enemies and teammates get two templates each,
  // which lets a test see them take turns, while the Zombie mode's enemy has just one.
  void SetUp() override {
    RegisterGameTypes();
    for (const char* name : {"Soldier_A", "Soldier_B"}) Body("Game/Enemy/" + std::string(name), "Enemy");
    for (const char* name : {"Mate_A", "Mate_B"}) Body("Game/Teamer/" + std::string(name), "Teamer");
    Body("Game/Zombie_Varnok/Varnok_A", "Enemy");
    // Number 5 has a special part: the wave-ten test finds the boss by the name Zombie_5.
    for (int i = 1; i <= 5; ++i) Body(fmt::format("Game/Zombie/Zombie_{}", i), "Zombie");
    content_.Write("resources/Game/C4/C4_Defuse.template.json", R"({"name": "C4_Defuse", "tag": "Bomb"})");
    RuntimeTest::SetUp();
  }
  // Takes the object name from the last part of the path, so "Game/Enemy/Soldier_A" becomes
  // Soldier_A. Tests tell sides apart by the tag and templates by the name.
  void Body(const std::string& path, const std::string& tag) {
    const std::string name = path.substr(path.rfind('/') + 1);
    content_.Write(
        "resources/" + path + ".template.json",
        fmt::format(R"({{"name": "{}", "tag": "{}", "components": [{{"type": "NavMeshAgent"}}]}})", name, tag));
  }

  // Starts a match from a new runtime and returns its driver. It may be called several times in
  // one test; each call replaces calls, sent and watch, so they hold the records of the latest
  // match only. Tests use the returned reference only until the next call.
  GameManager& StartMatch(GameType mode, int level, const std::vector<Marker>& markers,
                          const std::string& sceneName = "SpawnScene") {
    std::string extra;
    for (const Marker& m : markers) extra += MarkerJson(m);
    content_.Write("scenes/" + sceneName + ".scene.json", fmt::format(R"({{"objects": [
      {{"name": "GameManager", "components": [{{"type": "GameManager"}}]}},
      {{"name": "Player", "tag": "Player", "components": [{{"type": "PlayerEventHub"}}, {{"type": "PlayerInput"}},
        {{"type": "PlayerDamageHandler"}}, {{"type": "RandomPlayerPosition"}}],
       "children": [{{"name": "FPSCamera", "components": [{{"type": "WeaponHandler"}}]}}]}},
      {{"name": "Spawn Pool", "components": [{{"type": "SpawnPool"}}]}},
      {{"name": "LookPad", "components": [{{"type": "TouchPad"}}]}},
      {{"name": "WalkController", "components": [{{"type": "Joystick"}}]}},
      {{"name": "Attack", "components": [{{"type": "TouchButton"}}]}}{}]}})",
                                                                      extra));
    Start();
    GameConst& sel = *GameConst::GetInstance();
    // The mode, level and scene name are stored before LoadScene because the match reads its plan
    // from them.
    sel.currentGameType = mode;
    sel.currentMapLevel = level;
    sel.currentTargetSceneName = sceneName;
    calls = std::make_shared<ScreenCalls>();
    MatchScreens::Install(std::make_unique<RecordingScreens>(calls));
    sent = std::make_shared<std::vector<std::string>>();
    AnalyticsSink::Install(std::make_unique<RecordingSink>(sent));
    // The watcher and both recorders are in place before the scene loads, so that events from the
    // first frames are not missed.
    watch = EventWatcher();
    watch.Watch(EventStringEnum::OnChallengeWaveChanged);
    watch.Watch(EventStringEnum::OnC4BombNumChanged);
    rt().LoadScene(sceneName);
    rt().Step();  // loads the scene at the end of the frame
    rt().Step();  // the driver's first run
    // Read only after both steps, when the scene's objects exist and the driver has run once.
    return *GameManager::Instance;
  }
  // Counts objects by tag, whether they are alive or dead: a reported death does not remove the
  // body or its tag.
  std::size_t Count(const char* tag) const { return runtime_->FindGameObjectsWithTag(tag).size(); }
  void RunFor(double seconds) {
    // The condition is false each time it is asked, so the run ends only when the given time is
    // used up.
    rt().RunUntil([] { return false; }, seconds);
  }

  std::shared_ptr<ScreenCalls> calls;
  // The analytics events of the match, in order.
  std::shared_ptr<std::vector<std::string>> sent;
  EventWatcher watch;
};

// Places n spawn markers 10 apart, starting at x = 0. The number in the name matters: on levels 1
// to 4 a marker such as Spawn2 is left out, and tests that need all of them pass another prefix or
// a higher level.
std::vector<Marker> Spawns(int n, const char* prefix = "Spawn") {
  std::vector<Marker> out;
  for (int i = 0; i < n; ++i) out.push_back({fmt::format("{}{}", prefix, i), "Spawn", static_cast<float>(10 * i)});
  return out;
}

TEST(SpawningArenas, ArenaOfLevelAndOfMarkerName) {
  // Arenas run from 1 to 20 and then repeat. Level 21 is arena 1 again, but level 40 is arena 20
  // and not 0, which a bare remainder would give.
  EXPECT_EQ(BigSceneArena(40), 20);
  EXPECT_EQ(BigSceneArena(21), 1);
  EXPECT_EQ(BigSceneArena(20), 20);
  EXPECT_EQ(BigSceneArena(7), 7);
  // The part after the first dash counts, up to the next dash, and only if all of it is a number:
  // "A-3-b" gives 3, but "Spawn-7x" does not give 7. Everything else falls back to arena 5.
  const std::map<std::string, int> names = {{"Spawn-7", 7}, {"Spawn-11", 11}, {"Spawn", 5},   {"Spawn-x", 5},
                                            {"Spawn-", 5},  {"A-3-b", 3},     {"Spawn-7x", 5}};
  for (const auto& [name, arena] : names) EXPECT_EQ(MarkerArena(name), arena) << name;
}

TEST_F(SpawningTest, LevelNumbers) {
  // One match setup, with the total enemies, the health of each and the most that may be alive at
  // once.
  struct Case {
    GameType mode;
    int level;
    int high, low;  // the archive's more- and fewer-enemies flags
    int enemies;
    float health;
    int alive;
  };
  // Enemies grow with the level up to 12. Health does not grow steadily: it rises to 22 at level
  // 9, starts again at 12 on level 10, reaches 30 at level 19 and drops to 20 at level 20. The
  // more-enemies flag gives 5 alive at Normal level 10 but leaves level 9 at 3. The fewer-enemies
  // flag gives 2 at Normal level 3 and in Team, but in Zombie it changes nothing.
  const Case cases[] = {
      {GameType::Normal, 1, 0, 0, 2, 6, 3},    {GameType::Normal, 2, 0, 0, 4, 8, 3},
      {GameType::Normal, 9, 1, 0, 11, 22, 3},  {GameType::Normal, 10, 0, 0, 12, 12, 3},
      {GameType::Normal, 10, 1, 0, 12, 12, 5}, {GameType::Normal, 19, 0, 0, 12, 30, 3},
      {GameType::Normal, 20, 0, 0, 12, 20, 3}, {GameType::Normal, 39, 0, 0, 12, 46, 3},
      {GameType::Normal, 55, 0, 0, 12, 36, 3}, {GameType::Team, 12, 1, 1, 12, 16, 2},
      {GameType::Normal, 3, 0, 1, 5, 10, 2},   {GameType::Zombie, 15, 0, 1, 12, 22, 3},
      {GameType::Zombie, 15, 1, 1, 12, 22, 5},
  };
  for (const Case& c : cases) {
    // The flags are set after this start and have to survive the second one inside StartMatch.
    // Both are written in every case, so a 1 from the case before does not carry over.
    Start();
    ArchiveData::GetInstance()->SetIsHighEnemyNum(c.high);
    ArchiveData::GetInstance()->SetIsLowEnemyNum(c.low);
    GameManager& gm = StartMatch(c.mode, c.level, Spawns(1));
    const std::string what = fmt::format("{} level {} flags {}{}", ToString(c.mode), c.level, c.high, c.low);
    EXPECT_EQ(gm.level, c.level) << what;
    EXPECT_EQ(gm.EnemiesCount(), c.enemies) << what;
    EXPECT_EQ(gm.enemyHealth, c.health) << what;
    EXPECT_EQ(GameManagerTestAccess::EachPerEnemy(gm), c.alive) << what;
  }
}

TEST_F(SpawningTest, FirstBatchEntersTwoSecondsAfterStartAndDeathsBringReplacements) {
  GameManager& gm = StartMatch(GameType::Normal, 1, Spawns(4));
  // The two runs, to 1.9 s and then to 2.1 s, close in on the 2 s delay from both sides.
  RunFor(1.9);
  EXPECT_EQ(Count("Enemy"), 0u);
  RunFor(0.2);
  EXPECT_EQ(Count("Enemy"), 2u) << "level 1: both enemies at once";
  EXPECT_EQ(gm.EnemyLiveCount(), 2);
  EXPECT_EQ(gm.LivePeopleCount(), 2);

  // Level 10 has 12 enemies with 3 alive at once. Each death brings one replacement until the
  // twelfth has entered, after death 9; from then on the live count falls 2, 1, 0.
  GameManager& big = StartMatch(GameType::Normal, 10, Spawns(4));
  RunFor(2.1);
  EXPECT_EQ(big.EnemyLiveCount(), 3);
  for (int death = 1; death <= 12; ++death) {
    // Only reports the death to the driver. No object is killed, which is why all twelve are still
    // counted by tag at the end.
    big.OnEnemyDeath();
    EXPECT_EQ(GameManagerTestAccess::AlreadySpawned(big), std::min(12, 3 + death)) << "after death " << death;
    EXPECT_EQ(big.EnemyLiveCount(), std::min(3, 12 - death)) << "after death " << death;
  }
  EXPECT_EQ(Count("Enemy"), 12u) << "bodies stay; the dead are the combat side's to remove";
  EXPECT_EQ(big.LivePeopleCount(), 0);
}

TEST_F(SpawningTest, ASceneWithoutEntryPointsSaysSoOnceAndTheMatchStillEnds) {
  // The only marker has a 2 in its name, so on level 3 no usable entry point remains although the
  // scene has one with the right tag.
  GameManager& gm = StartMatch(GameType::Normal, 3, {{"Spawn2", "Spawn"}});  // levels 1-4 skip it
  RunFor(3);
  EXPECT_EQ(Count("Enemy"), 0u);
  int errors = 0;
  for (const auto& line : rt().log().recent()) {
    if (line.level == engine::LogLevel::Error && line.text.find("\"Spawn\"") != std::string::npos) ++errors;
  }
  // Level 3 has several enemies waiting to enter, yet the problem is logged once and not for each
  // of them.
  EXPECT_EQ(errors, 1);
  // With no enemies to kill, the clock is what ends this match, so it is cut to one second.
  gm.SetGameTimeLeft(1);
  RunFor(1.1);
  EXPECT_EQ(gm.MatchEndCause(), GameManager::EndCause::Clock);
}

TEST_F(SpawningTest, TemplatesRoundRobinAndPointsAreAllUsedBeforeAnyAgain) {
  // The prefix "P" with level 10 makes all three markers usable, one for each enemy of the first
  // batch.
  GameManager& gm = StartMatch(GameType::Normal, 10, Spawns(3, "P"));
  RunFor(2.1);
  std::vector<std::string> names;
  std::vector<float> xs;
  for (engine::GameObject* e : rt().FindGameObjectsWithTag("Enemy")) {
    names.push_back(e->name());
    xs.push_back(e->transform().position().x);
  }
  // There are two templates, so the third enemy starts again with the first.
  EXPECT_THAT(names, ElementsAre("Soldier_A", "Soldier_B", "Soldier_A"));
  EXPECT_THAT(xs, UnorderedElementsAre(0.0f, 10.0f, 20.0f)) << "three enemies take the three points";
  gm.OnEnemyDeath();
  // All three points were used, so the replacement finds the free list empty. The three come back,
  // it takes one, and two are left.
  EXPECT_EQ(GameManagerTestAccess::FreeEnemyPoints(gm), 2u) << "the used list became the free list";
}

TEST_F(SpawningTest, EntryPointsByLevelAndArena) {
  // The scene has the default name, so arenas play no part here and only the rule about the digit
  // 2 applies. It drops Door-12 as well as Spawn2.
  const std::vector<Marker> common = {{"Spawn1", "Spawn"}, {"Spawn2", "Spawn", 10}, {"Door-12", "Spawn", 20}};
  GameManager& low = StartMatch(GameType::Normal, 4, common);
  EXPECT_THAT(GameManagerTestAccess::EnemyPoints(low), ElementsAre(engine::Vec3(0, 0, 0)))
      << "levels 1-4 leave out names with a 2";
  GameManager& five = StartMatch(GameType::Normal, 5, common);
  EXPECT_EQ(GameManagerTestAccess::EnemyPoints(five).size(), 3u);

  // The x of each marker shows its arena, except that the plain "Spawn" stands at 55 so it cannot
  // be mistaken for Spawn5.
  const std::vector<Marker> arenas = {{"Spawn-1", "Spawn", 1},
                                      {"Spawn-11", "Spawn", 11},
                                      {"Spawn-20", "Spawn", 20},
                                      {"Spawn5", "Spawn", 5},
                                      {"Spawn", "Spawn", 55}};
  // The scene name "Scene1" switches on selection by arena: level 21 is arena 1. Both Spawn-1 and
  // Spawn-11 contain that digit, and the number after the dash decides.
  GameManager& a1 = StartMatch(GameType::Normal, 21, arenas, "Scene1");
  EXPECT_THAT(GameManagerTestAccess::EnemyPoints(a1), ElementsAre(engine::Vec3(1, 0, 0)))
      << "-11 contains the digit 1 but is arena 11";
  GameManager& a20 = StartMatch(GameType::Normal, 40, arenas, "Scene1");
  EXPECT_THAT(GameManagerTestAccess::EnemyPoints(a20), ElementsAre(engine::Vec3(20, 0, 0)));
  GameManager& a5 = StartMatch(GameType::Normal, 5, arenas, "Scene1");
  EXPECT_THAT(GameManagerTestAccess::EnemyPoints(a5), ElementsAre(engine::Vec3(5, 0, 0)))
      << "a name without a dash is arena 5, but only one containing the digit is looked at";
}

TEST_F(SpawningTest, TeammateComesBackAfterEachDeathUsingEveryPointBeforeReuse) {
  GameManager& gm = StartMatch(GameType::Team, 1, {{"T1", "TeamerSpawn", 100}, {"T2", "TeamerSpawn", 200}});
  // Nobody at 0.9 s and one teammate at 1.1 s: the first entry comes about a second after the
  // start.
  RunFor(0.9);
  EXPECT_EQ(Count("Teamer"), 0u);
  RunFor(0.2);
  ASSERT_EQ(Count("Teamer"), 1u);
  std::vector<float> xs = {rt().FindWithTag("Teamer")->transform().position().x};
  for (int death = 0; death < 3; ++death) {
    gm.OnTeamerDeath();
    gm.OnTeamerDeath();  // a second report of the same death does not go below zero
    // The old body stays in the scene, so its tag is taken away. Otherwise the count would include
    // it, and FindWithTag could return the dead teammate.
    rt().FindWithTag("Teamer")->SetTag("Untagged");
    RunFor(1.05);
    ASSERT_EQ(Count("Teamer"), 1u) << "back after death " << death;
    xs.push_back(rt().FindWithTag("Teamer")->transform().position().x);
  }
  // Two markers are used up in pairs, so the first two entries differ and so do the last two.
  // Entries two and three may share a marker, since the list is refilled between them, and that
  // pair is not compared.
  EXPECT_NE(xs[0], xs[1]) << "each marker once before any again";
  EXPECT_NE(xs[2], xs[3]);
}

// Builds ten areas, each at x = 100 times its number, and one boss point at -50. The numbers are
// padded to two digits so that sorting by name puts Area10 last and not right after Area01.
std::vector<Marker> WaveAreas() {
  std::vector<Marker> areas;
  for (int wave = 10; wave >= 1; --wave) {  // out of order: the areas are sorted by name
    areas.push_back({fmt::format("Area{:02}", wave), "NPC", 100.0f * static_cast<float>(wave), {"a", "b", "c"}});
  }
  areas.push_back({"Boss1", "Fire", -50});
  return areas;
}

TEST_F(SpawningTest, WaveTenGroupsAndTheBossArriveOnTime) {
  GameManager& gm = StartMatch(GameType::Challenge, 1, WaveAreas());
  // Moves the wave number to ten before the first wave has been set up, so the first setup already
  // uses wave ten. Its 14 zombies are groups of 3, 4, 3 and 3 plus the boss.
  GameManagerTestAccess::SetZombieWave(gm, 10);
  ASSERT_TRUE(rt().RunUntil([&] { return gm.CurrentLevelTotalZombieNum() == 14; }, 3));
  EXPECT_EQ(gm.CurrentLiveZombieNum(), 14);
  // Times are counted from the moment the total shows 14, which is when the wave was set up.
  const double t0 = rt().time().time();
  struct Check {
    double at;  // seconds after the wave was set up
    std::size_t zombies;
  };
  // Groups of 3, 4, 3 and 3 start at 1, 3, 5 and 7 s, one zombie each 0.5 s; the boss group
  // starts at 9 s and waits 8 s.
  for (const Check c : {Check{0.95, 0}, Check{1.05, 1}, Check{2.05, 3}, Check{3.05, 4}, Check{5.05, 8}, Check{7.05, 11},
                        Check{9.05, 13}, Check{16.9, 13}, Check{17.1, 14}}) {
    // Runs up to a fixed point after t0 and not for a fixed length, so a frame of overshoot in one
    // check does not add to the next.
    RunFor(t0 + c.at - rt().time().time());
    EXPECT_EQ(Count("Zombie"), c.zombies) << "at " << c.at << " s";
  }
  EXPECT_THAT(watch.Of(EventStringEnum::OnChallengeWaveChanged), ElementsAre(std::tuple(1), std::tuple(11)));
  // The other zombies may enter in any template, so the boss is picked out by name.
  engine::GameObject* boss = nullptr;
  for (engine::GameObject* z : rt().FindGameObjectsWithTag("Zombie")) {
    if (z->name() == "Zombie_5") boss = z;
  }
  ASSERT_TRUE(boss);
  EXPECT_EQ(boss->transform().position().x, -50) << "the boss enters at a boss point";
  const engine::GameObject* first = rt().FindGameObjectsWithTag("Zombie").front();
  // WaveAreas lists the areas from ten down to one. Without the sort the tenth entry would be
  // Area01, near x = 100.
  EXPECT_GT(first->transform().position().x, 1000) << "wave 10 enters in the tenth area by name";
}

TEST_F(SpawningTest, ClearedWaveLeadsToTheNextAndTheTenthWins) {
  GameManager& gm = StartMatch(GameType::Challenge, 1, WaveAreas());
  // Wave 1 has four zombies; the wait ends as soon as it has been set up.
  ASSERT_TRUE(rt().RunUntil([&] { return gm.CurrentLevelTotalZombieNum() == 4; }, 3));
  for (int i = 0; i < 4; ++i) gm.OnZombieDeath();
  // The wave number changes half a second after the last death: still 1 at 0.45 s, and 2 at 0.55
  // s.
  RunFor(0.45);
  EXPECT_EQ(gm.CurrentZombieWave(), 1);
  RunFor(0.1);
  EXPECT_EQ(gm.CurrentZombieWave(), 2);
  EXPECT_EQ(gm.CurrentLevelTotalZombieNum(), 4) << "wave 2 is set up 2 s later";
  RunFor(2.0);
  EXPECT_EQ(gm.CurrentLevelTotalZombieNum(), 6);
  EXPECT_THAT(watch.Of(EventStringEnum::OnChallengeWaveChanged), ElementsAre(std::tuple(1), std::tuple(2)));

  GameManagerTestAccess::SetZombieWave(gm, 10);
  // Sets up wave ten at once without waiting for the delay, so the live count starts at 14 and the
  // loop below clears exactly that many.
  gm.SpawnZombies();
  for (int i = 0; i < 14; ++i) gm.OnZombieDeath();
  // The same half second passes before the win, so 0.6 s is just long enough.
  RunFor(0.6);
  EXPECT_EQ(gm.GetCurrentGameState(), GameState::GameEnd);
  EXPECT_EQ(gm.CurrentGameResult(), GameResult::Win);
  EXPECT_EQ(gm.MatchEndCause(), GameManager::EndCause::WavesCleared);
}

TEST_F(SpawningTest, OnlyChallengeReportsItsStartAndThenEachClearedWave) {
  struct Case {
    GameType mode;
    std::vector<std::string> atStart;
  };
  for (const Case& c : {Case{GameType::Normal, {}}, Case{GameType::Defuse, {}},
                        Case{GameType::Challenge, {"Event_Play_Challenge_Start"}}}) {
    // StartMatch also replaces the recorded list, so each mode is compared with its own events
    // only.
    StartMatch(c.mode, 1, WaveAreas());
    RunFor(3);
    EXPECT_EQ(*sent, c.atStart) << ToString(c.mode);
  }

  GameManager& gm = StartMatch(GameType::Challenge, 1, WaveAreas());
  std::vector<std::string> expected = {"Event_Play_Challenge_Start"};
  for (int wave = 1; wave <= 2; ++wave) {
    // The wave number changes about 2 s before the zombies are set up, so both are waited for.
    // With the number alone the loop below could find nobody to report.
    ASSERT_TRUE(rt().RunUntil([&] { return gm.CurrentZombieWave() == wave && gm.CurrentLiveZombieNum() > 0; }, 3));
    for (int left = gm.CurrentLiveZombieNum(); left > 0; --left) gm.OnZombieDeath();
    // Half a second to the new wave number and 2 s to its setup make 2.5 s. The event is still
    // absent at 2.4 s and present at 2.6 s.
    RunFor(2.4);
    EXPECT_EQ(*sent, expected) << "wave " << wave << " is reported as the next one is announced";
    RunFor(0.2);
    // The number in the event is that of the coming wave: clearing wave 1 is reported as
    // Success_2.
    expected.push_back("Event_Play_Challenge_Success_" + std::to_string(wave + 1));
    EXPECT_EQ(*sent, expected);
  }
}

TEST_F(SpawningTest, EachModeBringsInOnlyWhatItHasWhenTheSceneHoldsEveryMarker) {
  // All the modes get the same scene with markers of every kind, so a difference in the counts can
  // only come from the mode.
  std::vector<Marker> markers = WaveAreas();
  for (const Marker& m :
       {Marker{"SpawnA", "Spawn", 10}, Marker{"SpawnB", "Spawn", 20}, Marker{"Mate", "TeamerSpawn", 30},
        Marker{"SiteA", "C4DefusePoint", 40}, Marker{"SiteB", "C4DefusePoint", 50}}) {
    markers.push_back(m);
  }
  struct Case {
    GameType mode;
    std::size_t enemies, teammates, zombies, bombs;
    std::string_view enemyPrefix;
  };
  for (const Case& c : {Case{GameType::Normal, 2, 0, 0, 0, "Soldier_"}, Case{GameType::Team, 2, 1, 0, 0, "Soldier_"},
                        Case{GameType::Zombie, 2, 0, 0, 0, "Varnok_"}, Case{GameType::Defuse, 2, 0, 0, 2, "Soldier_"},
                        Case{GameType::Challenge, 0, 0, 4, 0, ""}}) {
    StartMatch(c.mode, 1, markers);
    // Twelve seconds cover the 2 s before enemies, the 1 s before a teammate and the groups of
    // wave 1.
    RunFor(12);
    const std::string_view mode = ToString(c.mode);
    EXPECT_EQ(Count("Enemy"), c.enemies) << mode;
    EXPECT_EQ(Count("Teamer"), c.teammates) << mode;
    EXPECT_EQ(Count("Zombie"), c.zombies) << mode;
    EXPECT_EQ(Count("Bomb"), c.bombs) << mode;
    // Zombie mode brings in objects tagged Enemy, not Zombie, so the name prefix is what shows
    // that they came from its own template folder.
    for (const engine::GameObject* enemy : rt().FindGameObjectsWithTag("Enemy")) {
      EXPECT_TRUE(enemy->name().starts_with(c.enemyPrefix)) << mode << ": " << enemy->name();
    }
  }
}

TEST_F(SpawningTest, DefuseClockAndBombsFollowTheSelectedLevel) {
  // The level and the number of bomb sites go in; the clock in seconds and the number of bombs
  // come out.
  struct Case {
    int level, sites, clock, bombs;
  };
  for (const Case c :
       {Case{2, 4, 220, 2}, Case{12, 2, 420, 3}, Case{8, 4, 340, 4}, Case{30, 4, 640, 3}, Case{11, 4, 400, 2}}) {
    std::vector<Marker> sites;
    for (int i = 0; i < c.sites; ++i)
      sites.push_back({fmt::format("Site{}", i), "C4DefusePoint", 10.0f * static_cast<float>(i)});
    GameManager& gm = StartMatch(GameType::Defuse, c.level, sites);
    // The clock is 200 s plus 20 for each level after the first, up to 640: level 12 gives 200 +
    // 11 * 20 = 420, while level 30 would reach 780 and stops at 640.
    EXPECT_EQ(gm.GameTimeLeft(), c.clock) << "level " << c.level;
    EXPECT_EQ(gm.C4BombNum(), c.bombs) << "level " << c.level;
    EXPECT_EQ(gm.C4BombStartNum(), c.bombs);
    EXPECT_EQ(Count("Bomb"), static_cast<std::size_t>(c.bombs));
    std::map<std::string, int> perSite;
    for (engine::GameObject* bomb : rt().FindGameObjectsWithTag("Bomb")) {
      // A bomb is a child of the site it was placed at, so the parent's name tells how many sites
      // are in use.
      ++perSite[bomb->transform().parent()->gameObject().name()];
      EXPECT_EQ(bomb->transform().localScale(), engine::Vec3(4, 4, 4));
    }
    // Level 12 has three bombs for two sites, so both are used and one of them twice. In the other
    // cases each bomb gets a site of its own.
    EXPECT_EQ(perSite.size(), static_cast<std::size_t>(std::min(c.sites, c.bombs))) << "sites reused only when short";
    RunFor(0.05);
    EXPECT_EQ(watch.Count(EventStringEnum::OnC4BombNumChanged), 1u) << "once, 0.01 s after start";
  }
}

// Bombs are combat's; this link finds the bomb object by name.
class FakeBombLink : public CombatLink {
 public:
  void SetAIPlayerHp(engine::GameObject&, float) override {}
  // Ignores its argument and returns an object tagged Bomb. The test can therefore pass a null
  // bomb in its events and still have something to defuse.
  engine::GameObject* BombObject(C4Explosion_Competitive*) override {
    return engine::Runtime::Current().FindWithTag("Bomb");
  }
  void DestroyC4Bomb(engine::GameObject& bomb) override { engine::Runtime::Current().Destroy(&bomb); }
  void FireBullet(engine::GameObject&) override {}
  bool AutoAttackTargetReady() override { return false; }
  void GiveAndWieldWeapon(const std::string&, int) override {}
  bool CanRefillCurrentWeapon() override { return false; }
  void RefillCurrentWeapon() override {}
};

TEST_F(SpawningTest, DefusingTheBombWhoseZoneThePlayerIsIn) {
  GameManager& gm = StartMatch(GameType::Defuse, 1, {{"Site", "C4DefusePoint"}, {"Site2", "C4DefusePoint"}});
  // Installed after the match has started, so that this link is the one the driver asks from here
  // on.
  CombatLink::Install(std::make_unique<FakeBombLink>());
  gm.C4ExplosionDoDestroy();
  EXPECT_EQ(gm.C4BombNum(), 2) << "no zone entered: nothing to defuse";
  // Entering and leaving cancel out: the call that follows has no zone to act on.
  Events().TriggerEvent(EventStringEnum::OnPlayerEnterC4Area, true, nullptr);
  Events().TriggerEvent(EventStringEnum::OnPlayerEnterC4Area, false, nullptr);
  gm.C4ExplosionDoDestroy();
  EXPECT_EQ(gm.C4BombNum(), 2) << "left the zone";
  Events().TriggerEvent(EventStringEnum::OnPlayerEnterC4Area, true, nullptr);
  gm.C4ExplosionDoDestroy();
  // The first call used up the zone entry, so the second must leave the other bomb alone even
  // though the player has not left.
  gm.C4ExplosionDoDestroy();
  EXPECT_EQ(gm.C4BombNum(), 1) << "one bomb per zone entry";
  EXPECT_EQ(gm.DefuseBombNum(), 1);
  // Runs a frame before counting, so that the removal of the object has been carried out.
  rt().Step();
  EXPECT_EQ(Count("Bomb"), 1u);
  // The bar follows the three zone events, shown, hidden and shown; the defusing itself adds no
  // further entry.
  EXPECT_THAT(calls->defuseBar, ElementsAre(true, false, true));
}

TEST_F(SpawningTest, PlayerStartsAtAMarkerOfItsArena) {
  // Two markers share arena 3 and differ only in x, so the position shows which one was taken.
  // Level 23 in the big scene is arena 3.
  const std::vector<Marker> starts = {{"PlayerPosition-3", "PlayerPosition", 3},
                                      {"PlayerPosition-4", "PlayerPosition", 4},
                                      {"PlayerPosition-3", "PlayerPosition", 33}};
  StartMatch(GameType::Normal, 23, starts, "Scene1");
  EXPECT_EQ(rt().Find("Player")->transform().position().x, 33) << "the last marker of arena 3";

  StartMatch(GameType::Normal, 1, starts);
  const float x = rt().Find("Player")->transform().position().x;
  // Outside the big scene the arena in the name does not matter, so each of the three markers is a
  // valid result.
  EXPECT_TRUE(x == 3 || x == 4 || x == 33) << x;

  StartMatch(GameType::Normal, 1, {});
  EXPECT_EQ(rt().Find("Player")->transform().position().x, 0) << "no marker: the player stays";
}

TEST_F(SpawningTest, ASelectionChangedDuringTheMatchLeavesItsPlanAlone) {
  GameManager& gm = StartMatch(GameType::Normal, 29, {{"Spawn-9", "Spawn", 9}, {"Spawn-8", "Spawn", 8}}, "Scene1");
  // Takes a copy, so that the later comparison would notice a change to the driver's own plan.
  const MatchPlan before = gm.Plan();
  EXPECT_EQ(before.mode, GameType::Normal);
  EXPECT_EQ(before.level, 29);
  EXPECT_EQ(before.sceneKind, GameSceneType::BigRandomScene);
  EXPECT_TRUE(gm.IsSpecialLevel()) << "29 is a special level of the big scene";

  // Changes each part of the selection the match was started from: mode, level, map name and
  // scene. A driver that read any of them again would show it in the checks below.
  GameConst& selection = *GameConst::GetInstance();
  selection.currentGameType = GameType::Defuse;
  selection.currentMapLevel = 8;
  selection.currentMapName = "ChooseMapBtn_Defuse3";
  selection.currentTargetSceneName = "Scene32";
  // The first enemies enter 2 s after the start, so they come in after the selection has changed
  // and still have to follow the old plan.
  RunFor(3);
  EXPECT_EQ(gm.Plan(), before);
  EXPECT_EQ(MatchPlan::Running(), before) << "the screens read the driver's plan";
  EXPECT_EQ(gm.CurrentGameType(), GameType::Normal);
  EXPECT_EQ(gm.CurrentSceneType(), GameSceneType::BigRandomScene);
  EXPECT_TRUE(gm.IsSpecialLevel());
  EXPECT_EQ(gm.level, 29);
  EXPECT_EQ(gm.EnemiesCount(), before.enemyCount);
  EXPECT_EQ(Count("Enemy"), 3u) << "three at once at the planned level";
}

}  // namespace
}  // namespace korvadine::test
