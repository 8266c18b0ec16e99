#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "kits/tactical_ai/cover.h"
#include "tests/common/test_runtime.h"
#include "tests/kits/tactical_ai/ai_test_world.h"

namespace korvadine::test {
namespace {

using engine::Vec3;
using kits::IdleBehaviour;
using kits::SoldierBrain;
using kits::SoldierSide;

// The largest aim error (6 degrees) and spread (2) on both axes, with a little to spare.
constexpr float kMostOff = 12;

class SoldierTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    Build();
  }
  // Kept apart from SetUp because the replay test calls it again after Start. AiWorld holds a
  // reference to its runtime, so it is made anew, and assigning fresh hooks drops shots recorded
  // earlier. The owner sits on an object named "Game", which is how a test finds it to uninstall
  // the hooks.
  void Build() {
    world_ = std::make_unique<AiWorld>(rt());
    hooks_ = RecordingTacticalHooks{};
    kits::InstallTacticalAiHooks(*rt().CreateGameObject("Game")->AddComponent<HookOwner>(), hooks_);
  }
  AiWorld& world() { return *world_; }
  std::unique_ptr<AiWorld> world_;
  RecordingTacticalHooks hooks_;
};

TEST_F(SoldierTest, SearchingSoldierWalksRoundTheWallToThePlayer) {
  engine::GameObject* player = world().Player({8, 0, 0});
  auto s = world().Soldier({-8, 0, 0});
  // A short fight range makes the soldier come close instead of stopping to shoot from afar. The
  // way round a wall end is at least 2 * sqrt(64 + 25), about 18.9 m, or some 4.7 s at 4 m/s, well
  // within the 20 s limit.
  s.brain->fightRange = 2;
  s.agent->speed = 4;
  bool crossedWall = false;
  const bool reached = rt().RunUntil(
      [&] {
        const Vec3 p = s.body->transform().position();
        // The wall reaches 0.5 m either side of x = 0 and the soldier's radius is 0.4 m, so a
        // centre within 0.9 m means the body is in the wall. The flag stays set once raised, so a
        // brief crossing still counts.
        crossedWall = crossedWall || (std::abs(p.x) < 0.9f && std::abs(p.z) < 5);
        return DistanceXZ(p, player->transform().position()) <= 3;
      },
      20);
  EXPECT_TRUE(reached);
  EXPECT_FALSE(crossedWall) << "the path goes round the wall";
}

// A soldier that stands still, the player 6 m away: behind the wall, or in the open beside it.
struct SightCase {
  const char* name;
  Vec3 soldier;
  Vec3 player;
  bool seen;
};

class SoldierSightTest : public SoldierTest, public ::testing::WithParamInterface<SightCase> {};

TEST_P(SoldierSightTest, ShootsOnlyWithLineOfSightAndNotBeforeItsReactionTime) {
  const SightCase& c = GetParam();
  engine::GameObject* player = world().Player(c.player);
  auto s = world().Soldier(c.soldier, SoldierSide::Enemy, /*walks=*/false);
  s.brain->reactionTime = 0.8f;
  // 0.75 s is just under the 0.8 s reaction time, so even a player seen at once may not have been
  // shot at yet.
  rt().RunFor(0.75);
  EXPECT_TRUE(hooks_.shots.empty()) << "nothing before the reaction time";
  rt().RunFor(2.5);
  EXPECT_EQ(s.sight->hasLineOfSight(), c.seen);
  if (!c.seen) {
    EXPECT_TRUE(hooks_.shots.empty());
    return;
  }
  ASSERT_FALSE(hooks_.shots.empty());
  // The player's origin is at its feet and the capsule is 2 m tall, so 1.2 m up is inside the
  // upper body.
  const Vec3 chest = player->transform().position() + Vec3{0, 1.2f, 0};
  for (const auto& shot : hooks_.shots) {
    EXPECT_EQ(shot.gun, s.gun);
    EXPECT_LT(AngleOff(shot.position, shot.rotation, chest), kMostOff) << "aimed at the player";
  }
}

// At z = 0 the line between the two crosses the wall; at z = 8 it passes 3 m beyond the wall's end
// at z = 5.
INSTANTIATE_TEST_SUITE_P(Cases, SoldierSightTest,
                         ::testing::Values(SightCase{"BehindTheWall", {-3, 0, 0}, {3, 0, 0}, false},
                                           SightCase{"InTheOpen", {-3, 0, 8}, {3, 0, 8}, true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(SoldierTest, AimErrorShrinksWithTimeOnTarget) {
  engine::GameObject* player = world().Player({3, 0, 12});
  auto s = world().Soldier({-12, 0, 12}, SoldierSide::Enemy, /*walks=*/false);
  // With no spread, the aim error alone decides the miss, and the large magazine keeps reloads out
  // of the sequence.
  s.gun->spreadX = s.gun->spreadY = 0;
  s.gun->magazineSize = 1000;
  s.brain->aimErrorMax = 8;
  s.brain->aimErrorMin = 0.5f;
  s.brain->aimSettleTime = 2;
  rt().RunFor(6);
  const Vec3 chest = player->transform().position() + Vec3{0, 1.2f, 0};
  ASSERT_GE(hooks_.shots.size(), 20u);
  auto meanMiss = [&](std::size_t from, std::size_t to) {
    float sum = 0;
    for (std::size_t i = from; i < to; ++i)
      sum += MissDistance(hooks_.shots[i].position, hooks_.shots[i].rotation, chest);
    return sum / static_cast<float>(to - from);
  };
  const std::size_t n = hooks_.shots.size();
  // Having at least 20 shots keeps the first eight and last eight apart. At 15 m an error of 8
  // degrees misses by about 2.1 m and one of 0.5 by about 0.13 m, so halving the mean leaves room
  // for random variation.
  EXPECT_LT(meanMiss(n - 8, n), meanMiss(0, 8) * 0.5f);
}

// The game's player hangs its capsule round its pivot; the stand-in stands on it. A steady soldier
// aims at the chest of either, not over the head of the first.
TEST_F(SoldierTest, AimsAtTheChestWhereverTheTargetsPivotIs) {
  const struct {
    const char* name;
    float pivotHeight;  // above the floor; the capsule's centre is lowered by as much
  } cases[] = {{"pivot at the feet", 0}, {"pivot at the capsule's centre", 1}};
  for (const auto& c : cases) {
    Start();
    Build();
    engine::GameObject* player = world().Player({3, c.pivotHeight, 12});
    player->GetComponent<engine::CapsuleCollider>()->center = {0, 1 - c.pivotHeight, 0};
    auto s = world().Soldier({-12, 0, 12}, SoldierSide::Enemy, /*walks=*/false);
    s.gun->spreadX = s.gun->spreadY = 0;
    s.brain->aimErrorMax = s.brain->aimErrorMin = 0;
    rt().RunFor(3);
    ASSERT_FALSE(hooks_.shots.empty()) << c.name;
    for (const auto& shot : hooks_.shots) {
      EXPECT_LT(MissDistance(shot.position, shot.rotation, {3, 1.2f, 12}), 0.05f) << c.name;
    }
  }
}

TEST_F(SoldierTest, WanderingSoldierOnlyPicksPointsItCanReach) {
  // A closed pen beside the soldier: its floor is walkable but cannot be walked to.
  world().Static("PenN", {-10, 1, 14}, {6, 2, 0.5f});
  world().Static("PenS", {-10, 1, 8}, {6, 2, 0.5f});
  world().Static("PenW", {-13, 1, 11}, {0.5f, 2, 6.5f});
  world().Static("PenE", {-7, 1, 11}, {0.5f, 2, 6.5f});
  auto s = world().Soldier({-10, 0, 4}, SoldierSide::Enemy, true, IdleBehaviour::Wander);
  // The pen's centre is 7 m from the soldier, well inside this radius, so choosing a walkable
  // point without checking the route could land in the pen.
  s.brain->wanderRadius = 12;
  s.brain->wanderPauseMin = s.brain->wanderPauseMax = 0.1f;
  s.agent->speed = 6;
  const engine::NavGrid* grid = world().nav().grid();
  ASSERT_NE(grid, nullptr);
  const auto home = grid->Region(grid->CellAt({-10, 0, 4}));
  // Cells with the same region are connected. This checks the scene itself: if the pen were joined
  // to the outside, the region check in the loop would prove nothing.
  ASSERT_NE(grid->Region(grid->CellAt({-10, 0, 11})), home) << "the pen is cut off";
  std::set<std::pair<int, int>> picked;
  for (int frame = 0; frame < 60 * 20; ++frame) {
    Frames(1);
    // With no path held or pending the soldier is between walks, and its destination is not a
    // current choice.
    if (!s.agent->hasPath() && !s.agent->pathPending()) continue;
    const Vec3 d = s.agent->destination();
    EXPECT_EQ(grid->Region(grid->CellAt(d)), home) << d.x << "," << d.z;
    // The limit is 13.6 m: the 12 m radius, 0.6 m for 0.1 s of walking at 6 m/s, and 1 m of slack.
    EXPECT_LE(DistanceXZ(d, s.body->transform().position()), 12 + 6 * 0.1f + 1);
    // Whole tenths of a metre serve as the key, so a destination read over many frames counts
    // once.
    picked.insert({static_cast<int>(d.x * 10), static_cast<int>(d.z * 10)});
  }
  EXPECT_GE(picked.size(), 4u) << "it keeps moving on";
}

// Cover search from a soldier facing the player across open ground.
struct CoverCase {
  const char* name;
  Vec3 soldier;
  Vec3 threat;
  bool found;
};

class CoverTest : public SoldierTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoverTest, CoverPointIsHiddenFromTheThreatByStaticGeometry) {
  const CoverCase& c = GetParam();
  kits::CoverQuery q;
  q.from = c.soldier;
  q.threatEye = c.threat + Vec3{0, 1.6f, 0};
  q.radius = 6;
  const auto point = kits::FindCoverPoint(rt(), q);
  ASSERT_EQ(point.has_value(), c.found);
  if (!point) return;
  EXPECT_TRUE(kits::HiddenFrom(rt(), q.threatEye, *point, q.height, q.mask));
  // The extra metre allows for a point that lies slightly outside the search radius.
  EXPECT_LE(DistanceXZ(*point, c.soldier), q.radius + 1);
  const engine::NavGrid* grid = world().nav().grid();
  EXPECT_EQ(grid->Region(grid->CellAt(*point)), grid->Region(grid->CellAt(c.soldier)));
}

// The crate's far face is at z = -8.75, 3.25 m from its soldier. On the open ground the nearest
// wall corner, (-0.5, -5), is about 13.5 m away, so a 6 m search has nothing to hide behind.
INSTANTIATE_TEST_SUITE_P(Cases, CoverTest,
                         ::testing::Values(CoverCase{"BesideTheWall", {-2, 0, 4}, {-10, 0, 0}, true},
                                           CoverCase{"BeforeTheCrate", {6, 0, -5.5f}, {6, 0, -2}, true},
                                           CoverCase{"OpenGround", {-12, 0, -12}, {-4, 0, -16}, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(SoldierTest, FightingSoldierRunsToCoverOutOfThePlayersSight) {
  engine::GameObject* player = world().Player({-12, 0, 3});
  auto s = world().Soldier({-3, 0, 4});
  s.brain->burstMin = s.brain->burstMax = 0.5f;
  s.brain->coverRadius = 6;
  // The hold far outlasts the extra second run below, so the soldier should not leave cover before
  // the last check.
  s.brain->coverHoldMin = s.brain->coverHoldMax = 10;
  s.brain->fightRange = 20;
  const bool inCover = rt().RunUntil([&] { return s.brain->mode() == SoldierBrain::Mode::InCover; }, 10);
  ASSERT_TRUE(inCover);
  ASSERT_TRUE(s.brain->coverPoint().has_value());
  const Vec3 eye = player->transform().position() + Vec3{0, 1.6f, 0};
  // Tests where the body really stands, not the point it chose, using the brain's own cover height
  // and mask.
  EXPECT_TRUE(kits::HiddenFrom(rt(), eye, s.body->transform().position(), s.brain->coverHeight, s.brain->coverMask));
  rt().RunFor(1);
  EXPECT_FALSE(s.sight->hasLineOfSight());
}

TEST_F(SoldierTest, HealthAtZeroRunsTheDyingBehaviourOnce) {
  world().Player({3, 0, 8});
  auto s = world().Soldier({-3, 0, 8});
  int died = 0;
  s.health->died.Add(*s.brain, [&](kits::SoldierHealth&) { ++died; });
  s.health->SetHealth(50);
  EXPECT_EQ(s.health->maxHealth, 50);
  rt().RunFor(0.5);
  struct Step {
    float damage;
    float left;
    int died;
  };
  // From 50, a hit of 20 leaves 30 and a hit of 0 changes nothing. 45 is more than the 30 left, so
  // health stops at 0 and died fires; the last hit finds a dead soldier and must not fire it
  // again.
  const Step steps[] = {{20, 30, 0}, {0, 30, 0}, {45, 0, 1}, {10, 0, 1}};
  for (const Step& st : steps) {
    EXPECT_EQ(s.health->Damage(st.damage), st.left) << st.damage;
    EXPECT_EQ(died, st.died);
  }
  // Setting health does not bring a dead soldier back.
  s.health->SetHealth(100);
  EXPECT_TRUE(s.health->dead());
  EXPECT_EQ(s.health->GetHealth(), 0);
  ASSERT_EQ(hooks_.deaths.size(), 1u);
  EXPECT_EQ(hooks_.deaths[0], s.health);
  EXPECT_FALSE(s.brain->enabled());
  EXPECT_FALSE(s.agent->enabled());
  EXPECT_FALSE(s.gun->enabled());
  // Shots may have been fired in the half second before death, so the count is compared instead of
  // expecting none.
  const std::size_t shots = hooks_.shots.size();
  rt().RunFor(2);
  EXPECT_EQ(hooks_.shots.size(), shots) << "a dead soldier does not shoot";
}

TEST_F(SoldierTest, TeammateFightsTheEnemyNotThePlayer) {
  engine::GameObject* player = world().Player({-6, 0, 10});
  auto mate = world().Soldier({-4, 0, 10}, SoldierSide::Teammate, /*walks=*/false);
  auto enemy = world().Soldier({8, 0, 10}, SoldierSide::Enemy, /*walks=*/false);
  rt().RunFor(3);
  EXPECT_EQ(mate.sight->target(), enemy.body);
  // The teammate is 12 m from the enemy and the player 14 m.
  EXPECT_EQ(enemy.sight->target(), mate.body) << "the enemy fights the nearer of its two opponents";
  const Vec3 enemyChest = enemy.body->transform().position() + Vec3{0, 1.2f, 0};
  int mateShots = 0;
  for (const auto& shot : hooks_.shots) {
    // Both guns write to the same recording, so the enemy's shots are skipped.
    if (shot.gun != mate.gun) continue;
    ++mateShots;
    EXPECT_LT(AngleOff(shot.position, shot.rotation, enemyChest), kMostOff);
  }
  EXPECT_GT(mateShots, 0);
  enemy.health->Damage(1000);
  rt().RunFor(1);
  EXPECT_EQ(mate.sight->target(), nullptr) << "a dead enemy is no target";
  EXPECT_NE(player, nullptr);
}

TEST_F(SoldierTest, GunWithoutHooksKeepsItsTimingAndMagazine) {
  kits::UninstallTacticalAiHooks(*rt().Find("Game")->GetComponent<HookOwner>());
  world().Player({3, 0, 8});
  auto s = world().Soldier({-3, 0, 8}, SoldierSide::Enemy, /*walks=*/false);
  // Ten shots a second leave gaps of 0.1 s, so five shots take 0.4 s. Starting at 0.85 s, the
  // magazine is empty at 1.25 s and, after the reload, again at 2.65 s, so the run ends in
  // mid-reload.
  s.gun->fireRate = 10;
  s.gun->magazineSize = 5;
  s.gun->reloadTime = 1;
  rt().RunFor(3);
  EXPECT_TRUE(hooks_.shots.empty());
  // Seen by 0.25 s, shooting by 0.85 s: five shots in 0.4 s, a one second reload, five more, and
  // the third reload runs past 3 s.
  EXPECT_EQ(s.gun->shotsFired(), 10);
  EXPECT_TRUE(s.gun->reloading());
}

TEST_F(SoldierTest, SameSeedPlaysTheSameShots) {
  // Returns each shot as a position and direction. The gun pointer is left out because it names an
  // object of one particular run.
  auto play = [&] {
    world().Player({4, 0, 10});
    world().Soldier({-10, 0, 12});
    world().Soldier({-8, 0, -12}, SoldierSide::Enemy, true, IdleBehaviour::Wander);
    world().Soldier({-6, 0, 8}, SoldierSide::Teammate);
    rt().RunFor(6);
    std::vector<std::pair<Vec3, Vec3>> shots;
    for (const auto& s : hooks_.shots) shots.emplace_back(s.position, s.rotation * engine::kForward);
    return shots;
  };
  const auto first = play();
  // Two empty lists would compare equal and prove nothing.
  ASSERT_FALSE(first.empty());
  Start();
  Build();
  // The comparison has no tolerance, so any drift in the simulation or in the order of random
  // draws fails it.
  EXPECT_EQ(play(), first);
}

}  // namespace
}  // namespace korvadine::test
