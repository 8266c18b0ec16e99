/*
 * Steps agents frame by frame over small drawn maps and checks where their bodies end up. A test
 * bakes its map first, then places agents, gives them destinations and runs frames. A destination
 * only marks a path as pending, and the path is there after the next frame, so path checks follow
 * at least one frame. The start, goal and wall boxes of the drawn map serve as the reference for
 * the results.
 */
#include "engine/navigation/nav_mesh_agent.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/navigation/navigation_system.h"
#include "engine/runtime.h"
#include "tests/common/test_runtime.h"
#include "tests/engine/navigation/nav_test_maps.h"

namespace korvadine::test {
namespace {

using engine::NavigationSystem;
using engine::NavMeshAgent;
using engine::NavPathStatus;
using engine::Vec3;

float DistanceXZ(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class NavMeshAgentTest : public RuntimeTest {
 protected:
  // Bakes a drawn map with half-metre cells and bodies of 0.4 m radius.
  NavigationSystem& Map(std::string_view drawn) {
    map_ = std::make_unique<TextMap>(drawn);
    auto& nav = rt().GetOrCreate<NavigationSystem>();
    // Bake() receives only the boxes and extents, so the cell size and radius must be in the
    // settings before it is called.
    nav.settings.cellSize = 0.5f;
    nav.settings.agentRadius = 0.4f;
    nav.Bake(map_->input);
    return nav;
  }
  NavMeshAgent& Agent(const Vec3& at, const char* name = "Body") {
    engine::GameObject* o = rt().CreateGameObject(name);
    o->transform().SetPosition(at);
    auto* a = o->AddComponent<NavMeshAgent>();
    // Matches the radius the map was baked with, so the grown walls fit this body.
    a->radius = 0.4f;
    return *a;
  }
  // Frames until the agent has arrived; -1 past `limit`.
  int FramesToArrive(NavMeshAgent& a, int limit) {
    for (int i = 1; i <= limit; ++i) {
      Frames(1);
      // Pending and missing paths are ruled out before the distance is read, so an agent that has
      // not planned yet cannot count as arrived. Frames are counted from 1, which lets callers
      // test for success with a result above 0.
      if (!a.pathPending() && a.hasPath() && a.remainingDistance() <= a.stoppingDistance + 1e-3f) return i;
    }
    return -1;
  }
  // Tests the walls as drawn, not as grown for the bake, and ignores height. A point exactly on a
  // face counts as outside.
  bool InWall(const Vec3& p) const {
    for (const auto& b : map_->input.obstacles) {
      if (p.x > b.min.x && p.x < b.max.x && p.z > b.min.z && p.z < b.max.z) return true;
    }
    return false;
  }
  // Null until Map() runs, and replaced by each further call. InWall() and the uses of start and
  // goal depend on it.
  std::unique_ptr<TextMap> map_;
};

// One metre per character, x to the right and z downward. The wall fills x 6 to 7 and z 2 to 7,
// with the start at (2.5, 4.5) and the goal at (11.5, 4.5). It can be passed above through two
// open rows or below through one.
constexpr const char* kWallMap =
    "..............\n"
    "..............\n"
    "......#.......\n"
    "......#.......\n"
    "..S...#....G..\n"
    "......#.......\n"
    "......#.......\n"
    "..............";

TEST_F(NavMeshAgentTest, ReachesItsTargetAroundAWallWithinStoppingDistance) {
  Map(kWallMap);
  NavMeshAgent& a = Agent(map_->start);
  a.speed = 3;
  a.stoppingDistance = 0.5f;
  ASSERT_TRUE(a.SetDestination(map_->goal));
  // Until the next frame plans the path, the remaining distance is infinite, so a fresh
  // destination cannot be mistaken for one already reached.
  EXPECT_TRUE(a.pathPending());
  EXPECT_TRUE(std::isinf(a.remainingDistance()));
  Frames(1);
  EXPECT_FALSE(a.pathPending());
  ASSERT_TRUE(a.hasPath());
  EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
  const float length = a.remainingDistance();
  EXPECT_GT(length, DistanceXZ(map_->start, map_->goal)) << "the wall is in the way";

  // Path length at full speed, plus time to speed up and brake, plus a margin.
  const int limit = static_cast<int>(length / a.speed * 60.0f) + 120;
  float last = length;
  bool neverRose = true;
  bool hitWall = false;
  int frames = 0;
  // At 60 frames a second, a 12 m path at speed 3 would allow 12 / 3 * 60 + 120 = 360 frames.
  // Running out of them leaves frames equal to limit, which the check after the loop catches.
  for (; frames < limit; ++frames) {
    Frames(1);
    const float now = a.remainingDistance();
    // The distance left along the path may not grow from one frame to the next, apart from
    // rounding.
    neverRose = neverRose && now <= last + 1e-4f;
    last = now;
    hitWall = hitWall || InWall(a.transform().position());
    if (now <= a.stoppingDistance) break;
  }
  EXPECT_LT(frames, limit);
  EXPECT_TRUE(neverRose);
  EXPECT_FALSE(hitWall);
  EXPECT_LE(DistanceXZ(a.transform().position(), map_->goal), a.stoppingDistance + 1e-3f);
  // And it stays put.
  const Vec3 stopped = a.transform().position();
  Frames(30);
  EXPECT_LT(DistanceXZ(a.transform().position(), stopped), 1e-3f);
  EXPECT_NEAR(a.transform().position().y, map_->start.y, 1e-6) << "height is the body's own";
}

TEST_F(NavMeshAgentTest, TurnsTowardItsHeadingNoFasterThanItsAngularSpeed) {
  Map("..........\n"
      ".S......G.\n"
      "..........");
  NavMeshAgent& a = Agent(map_->start);
  a.angularSpeed = 90;
  a.SetDestination(map_->goal);  // due +x; the body faces +z
  Frames(2);                     // the path comes, then the first step
  const Vec3 f1 = a.transform().forward();
  // With x as the first argument the yaw is 0 when facing +z and grows toward +x, so the body
  // starts at 0 and has to end at 90.
  const float yaw1 = glm::degrees(std::atan2(f1.x, f1.z));
  EXPECT_GT(yaw1, 0);
  // 90 degrees a second is 1.5 per frame, so two frames allow at most 3.
  EXPECT_LE(yaw1, 90.0f / 60.0f * 2 + 1e-3f);
  // The full quarter turn takes 60 frames at 1.5 degrees each; 90 leaves a margin.
  Frames(90);
  const Vec3 f = a.transform().forward();
  EXPECT_NEAR(f.x, 1, 1e-3);
  EXPECT_NEAR(f.z, 0, 1e-3);
}

TEST_F(NavMeshAgentTest, UnreachableTargetLeadsToTheNearestPointAndStops) {
  Map("..........####\n"
      "..S.......#.G#\n"
      "..........####");
  NavMeshAgent& a = Agent(map_->start);
  a.SetDestination(map_->goal);
  // Arrival is measured to the end of the path found, not to the goal asked for, so the agent can
  // arrive although the goal stays closed off.
  EXPECT_GT(FramesToArrive(a, 600), 0);
  EXPECT_EQ(a.pathStatus(), NavPathStatus::Partial);
  // The grid's cells are half a metre and walls grow by 0.4 m: the nearest open centre to the west.
  EXPECT_NEAR(a.transform().position().x, 9.25f, 1e-3);
  // The wall's face at x = 10 grows to 9.6, which shuts centre 9.75 and leaves 9.25. In z, the
  // goal's 1.5 lies midway between centres 1.25 and 1.75.
  EXPECT_NEAR(a.transform().position().z, 1.5f, 0.26f) << "either cell beside the goal's row";
}

TEST_F(NavMeshAgentTest, OffMapDestinationIsClamped) {
  Map("..........\n"
      ".S........\n"
      "..........");
  NavMeshAgent& a = Agent(map_->start);
  // A target far off the map is still accepted. The path ends in the last column, centre 9.75 on a
  // 10 m map, and counts as partial because that is not the point asked for.
  ASSERT_TRUE(a.SetDestination({1e6f, 0, 1.5f}));
  EXPECT_GT(FramesToArrive(a, 600), 0);
  EXPECT_EQ(a.pathStatus(), NavPathStatus::Partial);
  EXPECT_NEAR(a.transform().position().x, 9.75f, 1e-3);
}

TEST_F(NavMeshAgentTest, WarpPutsTheBodyOnTheNearestOpenCellAndPlansFromThere) {
  Map(kWallMap);
  NavMeshAgent& a = Agent(map_->start);
  a.SetDestination(map_->goal);
  // Lets the agent get moving, so the zero velocity after the warp is a real change.
  Frames(10);
  // Into the wall: x in [6, 7] grows to [5.6, 7.4]; the nearest open centre west is 5.25.
  ASSERT_TRUE(a.Warp({6.3f, 1.0f, 4.5f}));
  EXPECT_NEAR(a.transform().position().x, 5.25f, 1e-4);
  EXPECT_NEAR(a.transform().position().z, 4.5f, 0.26f);
  // Height comes from the requested point, while x and z move to the open cell.
  EXPECT_EQ(a.transform().position().y, 1.0f);
  EXPECT_EQ(a.velocity(), Vec3(0));
  EXPECT_TRUE(a.pathPending()) << "the destination is kept and found again";
  const Vec3 warped = a.transform().position();
  Frames(1);
  ASSERT_TRUE(a.hasPath());
  // The new path has to begin at the warped position, not where the old one was planned from.
  EXPECT_LT(DistanceXZ(a.corners().front(), warped), 1e-4f);
  EXPECT_GT(FramesToArrive(a, 600), 0);
}

TEST_F(NavMeshAgentTest, SwitchedOffAndOnItStartsWhereTheBodyStands) {
  Map(kWallMap);
  NavMeshAgent& a = Agent(map_->start);
  a.SetDestination(map_->goal);
  Frames(20);
  a.SetEnabled(false);
  // Switching off drops the path and the destination. That is why the agent stands still after it
  // is switched on again, until it is given a new one.
  EXPECT_FALSE(a.hasPath());
  EXPECT_FALSE(a.SetDestination(map_->goal)) << "an agent that is off takes no destination";
  // Placed elsewhere while off, it must not be pulled back, and does not move on its own.
  const Vec3 placed{11.5f, 0, 1.5f};
  a.transform().SetPosition(placed);
  Frames(10);
  EXPECT_EQ(a.transform().position(), placed);
  a.SetEnabled(true);
  Frames(5);
  EXPECT_EQ(a.transform().position(), placed) << "no destination after the restart";
  ASSERT_TRUE(a.SetDestination({11.5f, 0, 6.5f}));
  Frames(1);
  ASSERT_TRUE(a.hasPath());
  // A position remembered from before the switch-off would show up here as the first corner.
  EXPECT_LT(DistanceXZ(a.corners().front(), placed), 1e-4f);
  EXPECT_EQ(a.corners().size(), 2u) << "straight down the east side, not back round the wall";
}

TEST_F(NavMeshAgentTest, BodyMovedByOthersIsTakenWhereItStands) {
  Map(kWallMap);
  NavMeshAgent& a = Agent(map_->start);
  a.SetDestination(map_->goal);
  Frames(10);
  // The body is moved through its transform, without Warp() or a new destination, and one frame
  // must be enough for the path to start from the new spot.
  a.transform().SetPosition({11.5f, 0, 1.5f});
  Frames(1);
  ASSERT_TRUE(a.hasPath());
  EXPECT_LT(DistanceXZ(a.corners().front(), {11.5f, 0, 1.5f}), 0.05f);
  // From here the goal is only 3 m away on the same side of the wall, so half the usual limit will
  // do.
  EXPECT_GT(FramesToArrive(a, 300), 0);
}

TEST_F(NavMeshAgentTest, TwoAgentsCrossingKeepApartAndBothArrive) {
  Map("......................\n"
      "......................\n"
      "......................\n"
      "..S................G..\n"
      "......................\n"
      "......................\n"
      "......................");
  NavMeshAgent& a = Agent(map_->start, "A");
  NavMeshAgent& b = Agent(map_->goal, "B");
  // Each agent's goal is the other's start, so they meet head on along one line.
  a.SetDestination(map_->goal);
  b.SetDestination(map_->start);
  float closest = std::numeric_limits<float>::infinity();
  // Runs all 900 frames without stopping at arrival, so the smallest gap covers the whole run.
  for (int i = 0; i < 900; ++i) {
    Frames(1);
    closest = std::min(closest, DistanceXZ(a.transform().position(), b.transform().position()));
  }
  // Allows 5 percent of overlap: 0.95 * 0.8 = 0.76 m between centres.
  EXPECT_GE(closest, 0.95f * (a.radius + b.radius));
  EXPECT_LE(DistanceXZ(a.transform().position(), map_->goal), 0.05f);
  EXPECT_LE(DistanceXZ(b.transform().position(), map_->start), 0.05f);
}

TEST_F(NavMeshAgentTest, GroupsMeetingInANarrowPassageAllGetThrough) {
  // Nine a side through two metres between walls (less 0.4 m of growth each side): barely two
  // bodies abreast, so some are pushed off their lines and must find new paths.
  Map("......############.......\n"
      "......############.......\n"
      ".S.....................G.\n"
      ".........................\n"
      "......############.......\n"
      "......############.......");
  std::vector<NavMeshAgent*> west;
  std::vector<NavMeshAgent*> east;
  for (int i = 0; i < 9; ++i) {
    // Three by three per side: x is 1, 2.5 and 4, and the integer division puts z at 1, 3 and 5.
    // The east group mirrors this in x at 23, 21.5 and 20.
    const float x = 1.0f + 1.5f * static_cast<float>(i % 3);
    const float z = 1.0f + 2.0f * static_cast<float>(i / 3);
    west.push_back(&Agent({x, 0, z}, "West"));
    east.push_back(&Agent({24.0f - x, 0, z}, "East"));
  }
  for (NavMeshAgent* a : west) a->SetDestination(map_->goal);
  for (NavMeshAgent* a : east) a->SetDestination(map_->start);
  const auto near = [&](const std::vector<NavMeshAgent*>& group, const Vec3& goal) {
    for (NavMeshAgent* a : group) {
      // Nine bodies cannot share one point, so being within 2 m of the common goal counts as
      // through.
      if (DistanceXZ(a->transform().position(), goal) > 2.0f) return false;
    }
    return true;
  };
  int frames = 0;
  for (; frames < 60 * 40; ++frames) {
    Frames(1);
    if (near(west, map_->goal) && near(east, map_->start)) break;
  }
  EXPECT_LT(frames, 60 * 40) << "held each other up";
}

TEST_F(NavMeshAgentTest, CrowdOnOneSpotSpreadsOut) {
  Map("..........\n"
      "..........\n"
      "....S.....\n"
      "..........\n"
      "..........");
  std::vector<NavMeshAgent*> crowd;
  // All four start on exactly the same point, where no offset between them says which way to part.
  // None has a destination, so any movement comes from keeping apart.
  for (int i = 0; i < 4; ++i) crowd.push_back(&Agent(map_->start, "Crowd"));
  Frames(120);
  for (std::size_t i = 0; i < crowd.size(); ++i) {
    for (std::size_t j = i + 1; j < crowd.size(); ++j) {
      // Just under the 0.8 m at which two bodies of radius 0.4 touch.
      EXPECT_GE(DistanceXZ(crowd[i]->transform().position(), crowd[j]->transform().position()), 0.75f)
          << i << " and " << j;
    }
  }
}

TEST_F(NavMeshAgentTest, NoGridNoDestinationAndTheSameRunTwicePlaysTheSame) {
  NavMeshAgent& lone = Agent({0, 0, 0});
  // No map has been baked yet, and both calls report that by returning false.
  EXPECT_FALSE(lone.SetDestination({1, 0, 1}));
  EXPECT_FALSE(lone.Warp({1, 0, 1}));

  const auto run = [&]() {
    Map(kWallMap);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 6; ++i) {
      // Runners stand 1 m apart, more than the 0.8 m they need, but share one goal and so have to
      // deal with each other on the way.
      NavMeshAgent& a = Agent({1.5f, 0, 1.0f + static_cast<float>(i)}, "Runner");
      a.SetDestination(map_->goal);
      agents.push_back(&a);
    }
    Frames(200);
    std::vector<Vec3> out;
    for (NavMeshAgent* a : agents) out.push_back(a->transform().position());
    return out;
  };
  const std::vector<Vec3> first = run();
  Start();
  // Positions are compared exactly, without tolerance, so a difference in update order or rounding
  // between the runs would fail here.
  EXPECT_EQ(run(), first);
}

TEST_F(NavMeshAgentTest, DestroyedAgentLeavesTheSystem) {
  auto& nav = Map(kWallMap);
  NavMeshAgent& a = Agent(map_->start);
  NavMeshAgent& b = Agent({2.5f, 0, 1.5f});
  a.SetDestination(map_->goal);
  b.SetDestination(map_->goal);
  Frames(5);
  rt().Destroy(&a.gameObject());
  Frames(2);
  EXPECT_EQ(nav.agentCount(), 1u);
  // An inactive object's agent leaves the count just as a destroyed one does, though the object
  // still exists.
  b.gameObject().SetActive(false);
  Frames(1);
  EXPECT_EQ(nav.agentCount(), 0u);
}

TEST_F(NavMeshAgentTest, ChaserSettingItsTargetEveryFrameReachesIt) {
  Map(kWallMap);
  NavMeshAgent& a = Agent(map_->start);
  a.stoppingDistance = 1;
  Vec3 target = map_->goal;
  int frames = 0;
  for (; frames < 900; ++frames) {
    // The target swings between z = 2.5 and 6.5, one full swing in about 628 frames. An agent that
    // lost its progress with every new destination would not get there in time.
    target.z = 4.5f + 2.0f * std::sin(static_cast<float>(frames) * 0.01f);
    ASSERT_TRUE(a.SetDestination(target));
    Frames(1);
    // Measured straight to the target's current place, since the path may still lead to an earlier
    // one.
    if (!a.pathPending() && DistanceXZ(a.transform().position(), target) <= a.stoppingDistance + 0.05f) break;
  }
  EXPECT_LT(frames, 900);
}

TEST_F(NavMeshAgentTest, QueriesForPlacesToGo) {
  auto& nav = Map(kWallMap);
  // In the wall (x in [6, 7], grown to [5.6, 7.4]): the nearest open centre is about 0.4 m west.
  const auto sampled = nav.SamplePosition({5.6f, 3, 4.6f}, 1);
  ASSERT_TRUE(sampled.has_value());
  EXPECT_TRUE(nav.grid()->Walkable(nav.grid()->CellAt(*sampled)));
  EXPECT_EQ(sampled->y, 0);
  EXPECT_FALSE(nav.SamplePosition({6.5f, 0, 4.6f}, 0.5f).has_value()) << "1.25 m to the nearest open cell";
  // An open point is returned as it is, not moved to its cell's centre at (2.25, 1.25), and only
  // its height drops to the floor. That works even with a radius of 0.
  EXPECT_EQ(*nav.SamplePosition({2.2f, 5, 1.3f}, 0), Vec3(2.2f, 0, 1.3f));
  EXPECT_TRUE(nav.LineWalkable(map_->start, {2.5f, 0, 0.5f}));
  EXPECT_FALSE(nav.LineWalkable(map_->start, map_->goal));

  // Wander points: open, within the radius, reachable, and the same for the same seed.
  const auto draw = [&] {
    std::vector<Vec3> out;
    for (int i = 0; i < 40; ++i) {
      // The centre lies just below the wall's lower end, so the 3 m circle also covers blocked
      // cells that must not be drawn. The system is looked up on each draw because this runs again
      // after Start().
      const auto p = rt().GetOrCreate<NavigationSystem>().RandomPointNear({6.5f, 0, 7.5f}, 3);
      EXPECT_TRUE(p.has_value()) << "draw " << i;
      // A failed EXPECT does not leave the loop, so an empty result has to be skipped before it is
      // dereferenced.
      if (!p) continue;
      EXPECT_LE(DistanceXZ(*p, {6.5f, 0, 7.5f}), 3.0f + 1e-4f);
      const engine::NavGrid* g = rt().GetOrCreate<NavigationSystem>().grid();
      EXPECT_EQ(g->Region(g->CellAt(*p)), g->Region(g->CellAt(map_->start)));
      out.push_back(*p);
    }
    return out;
  };
  const std::vector<Vec3> first = draw();
  Start();
  Map(kWallMap);
  EXPECT_EQ(draw(), first);
}

}  // namespace
}  // namespace korvadine::test
