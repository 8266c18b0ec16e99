#include "engine/navigation/nav_path.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/navigation/nav_grid.h"
#include "engine/random.h"
#include "tests/engine/navigation/nav_test_maps.h"

namespace korvadine::test {
namespace {

using engine::NavBakeInput;
using engine::NavBox;
using engine::NavGrid;
using engine::NavPath;
using engine::NavPathFinder;
using engine::NavPathStatus;
using engine::Vec3;

// Whether a point lies inside one of the drawn walls (not merely on its face).
bool InsideWall(const NavBakeInput& input, const Vec3& p) {
  constexpr float kEps = 1e-3f;
  for (const NavBox& b : input.obstacles) {
    if (p.x > b.min.x + kEps && p.x < b.max.x - kEps && p.z > b.min.z + kEps && p.z < b.max.z - kEps) return true;
  }
  return false;
}

// Walks every segment in 2 cm steps and reports the first point inside a wall.
::testing::AssertionResult ClearOfWalls(const NavBakeInput& input, const NavPath& path) {
  for (std::size_t i = 1; i < path.corners.size(); ++i) {
    const Vec3 a = path.corners[i - 1];
    const Vec3 b = path.corners[i];
    const int steps = std::max(1, static_cast<int>(glm::length(b - a) / 0.02f));
    for (int k = 0; k <= steps; ++k) {
      const Vec3 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps));
      if (InsideWall(input, p)) {
        return ::testing::AssertionFailure() << "segment " << i << " enters a wall at (" << p.x << ", " << p.z << ")";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

struct PathCase {
  const char* name;
  const char* map;
  // When set, replaces the drawn goal.
  bool overrideGoal = false;
  Vec3 goal{0, 0, 0};
  NavPathStatus status;
  engine::Vec2 end;  // x and z of where the path must end
  float minLength;
  float maxLength;
  std::size_t maxCorners;
};

class NavPathTable : public ::testing::TestWithParam<PathCase> {};

TEST_P(NavPathTable, EndsWhereExpectedWithoutCuttingWalls) {
  const PathCase& c = GetParam();
  const TextMap map(c.map);
  const NavGrid grid = NavGrid::Bake(map.input, ExactCells());
  NavPathFinder finder;
  const NavPath path = finder.Find(grid, map.start, c.overrideGoal ? c.goal : map.goal);
  EXPECT_EQ(path.status, c.status);
  ASSERT_GE(path.corners.size(), 2u);
  EXPECT_NEAR(path.corners.back().x, c.end.x, 1e-4);
  EXPECT_NEAR(path.corners.back().z, c.end.y, 1e-4);
  EXPECT_GE(path.Length(), c.minLength - 1e-3f);
  EXPECT_LE(path.Length(), c.maxLength + 1e-3f);
  EXPECT_LE(path.corners.size(), c.maxCorners);
  EXPECT_TRUE(ClearOfWalls(map.input, path));
  for (std::size_t i = 1; i < path.corners.size(); ++i) {
    EXPECT_TRUE(grid.LineWalkable(path.corners[i - 1], path.corners[i])) << "segment " << i;
  }
}

constexpr float kInf = std::numeric_limits<float>::infinity();

// One case per block, its map drawn as it lies.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Maps, NavPathTable,
    ::testing::Values(
        PathCase{"Straight",
                 "..........\n"
                 ".S......G.\n"
                 "..........",
                 false, {}, NavPathStatus::Complete, {8.5f, 1.5f}, 7, 7, 2},
        // Over the wall's near end: no shorter than hugging its corners, no longer than passing
        // through the two cell centres beside them.
        PathCase{"AroundAWall",
                 "..........\n"
                 "..........\n"
                 "....#.....\n"
                 "....#.....\n"
                 ".S..#..G..\n"
                 "....#.....\n"
                 "....#.....\n"
                 "..........",
                 false, {}, NavPathStatus::Complete, {7.5f, 4.5f}, 8.07f, 9.3f, 4},
        PathCase{"ThroughADoor",
                 "....#....\n"
                 "....#....\n"
                 ".S.......\n"
                 "....#....\n"
                 "....#...G",
                 false, {}, NavPathStatus::Complete, {8.5f, 4.5f}, 7.35f, 7.7f, 4},
        // Walled in: the reachable cell nearest the goal is just outside the room's west wall.
        PathCase{"UnreachableGoesToNearestPoint",
                 "......####\n"
                 ".S....#.G#\n"
                 "......####",
                 false, {}, NavPathStatus::Partial, {5.5f, 1.5f}, 4, 4, 2},
        PathCase{"OffMapIsClamped",
                 "..........\n"
                 ".S........\n"
                 "..........",
                 true, {50, 0, 1.5f}, NavPathStatus::Partial, {9.5f, 1.5f}, 8, 8, 2},
        PathCase{"NonFiniteGoalIsClampedNotHung",
                 "..........\n"
                 "S.........\n"
                 "..........",
                 true, {-kInf, 0, -kInf}, NavPathStatus::Partial, {0.5f, 0.5f}, 1, 1, 2},
        // The wall spans the map, so the open cell east of the goal is out of reach.
        PathCase{"GoalInsideAWall",
                 "......#...\n"
                 ".S....g...\n"
                 "......#...",
                 false, {}, NavPathStatus::Partial, {5.5f, 1.5f}, 4, 4, 2},
        // The start stands in a block: the path leaves from the nearest open cell.
        PathCase{"StartInsideAnObstacle",
                 "..........\n"
                 "...#......\n"
                 "..#s#...G.\n"
                 "...#......\n"
                 "..........",
                 false, {}, NavPathStatus::Complete, {8.5f, 2.5f}, 6.08f, 7.6f, 5}),
    [](const ::testing::TestParamInfo<PathCase>& param) { return std::string(param.param.name); });
// clang-format on

TEST(NavPathTest, StartInsideAnObstacleLeavesFromTheNearestOpenCell) {
  const TextMap map(
      "..........\n"
      "...#......\n"
      "..#s#...G.\n"
      "...#......\n"
      "..........");
  const NavGrid grid = NavGrid::Bake(map.input, ExactCells());
  NavPathFinder finder;
  const NavPath path = finder.Find(grid, map.start, map.goal);
  ASSERT_FALSE(path.corners.empty());
  // The four diagonal neighbours tie; the first one met is taken, and it must be open.
  EXPECT_NEAR(glm::length(path.corners.front() - map.start), std::sqrt(2.0f), 1e-4);
  EXPECT_TRUE(grid.Walkable(grid.CellAt(path.corners.front())));
}

TEST(NavPathTest, GridWithoutOpenCellsGivesNoPath) {
  const TextMap map(
      "###\n"
      "#s#\n"
      "##g");
  const NavGrid grid = NavGrid::Bake(map.input, ExactCells());
  NavPathFinder finder;
  const NavPath path = finder.Find(grid, map.start, map.goal);
  EXPECT_EQ(path.status, NavPathStatus::Invalid);
  EXPECT_TRUE(path.corners.empty());
  EXPECT_EQ(finder.Find(NavGrid(), {0, 0, 0}, {1, 0, 1}).status, NavPathStatus::Invalid);
}

TEST(NavPathTest, SearchStopsAtItsBudgetWithAPathTowardTheGoal) {
  // The wall keeps the goal out of sight, so the search runs.
  const TextMap map(
      "..........#................................\n"
      "S.........#...............................G\n"
      "...........................................");
  const NavGrid grid = NavGrid::Bake(map.input, ExactCells());
  NavPathFinder finder;
  finder.maxExpansions = 5;
  const NavPath path = finder.Find(grid, map.start, map.goal);
  EXPECT_EQ(path.status, NavPathStatus::Partial);
  EXPECT_LE(finder.lastExpansions(), 5u);
  ASSERT_EQ(path.corners.size(), 2u);
  EXPECT_GT(path.corners.back().x, map.start.x);
  EXPECT_LT(path.corners.back().x, map.goal.x);
}

TEST(NavPathTest, UnreachableGoalSearchesOnlyItsOwnRegion) {
  // The walled-off half is never entered: regions known from the bake pick the goal up front.
  const TextMap map(
      "....#.......\n"
      ".S..#.....G.\n"
      "....#.......");
  const NavGrid grid = NavGrid::Bake(map.input, ExactCells());
  NavPathFinder finder;
  const NavPath path = finder.Find(grid, map.start, map.goal);
  EXPECT_EQ(path.status, NavPathStatus::Partial);
  EXPECT_NEAR(path.corners.back().x, 3.5f, 1e-4);
  EXPECT_LE(finder.lastExpansions(), 12u);
}

TEST(NavPathTest, SmoothingDropsCornersButNeverCutsAWall) {
  // Mazes of scattered blocks from fixed seeds; every path is checked against the drawn walls.
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    engine::Random random(seed);
    std::vector<std::string> rows(24, std::string(24, '.'));
    for (int i = 0; i < 90; ++i) {
      rows[static_cast<std::size_t>(random.Range(0, 24))][static_cast<std::size_t>(random.Range(0, 24))] = '#';
    }
    rows[1][1] = 'S';
    rows[22][22] = 'G';
    const TextMap map(rows);
    const NavGrid grid = NavGrid::Bake(map.input, ExactCells());
    NavPathFinder finder;
    const NavPath path = finder.Find(grid, map.start, map.goal);
    if (path.status != NavPathStatus::Complete) continue;
    const NavPath& smooth = path;
    EXPECT_TRUE(ClearOfWalls(map.input, smooth)) << "seed " << seed;
    // A path over 8-connected cells from (1,1) to (22,22) crosses at least 21 cells; smoothing
    // keeps only the turns around blocks.
    EXPECT_LT(smooth.corners.size(), 12u) << "seed " << seed;
    EXPECT_GE(smooth.Length(), glm::length(map.goal - map.start) - 1e-3f) << "seed " << seed;
  }
}

TEST(NavPathTest, SmoothPathKeepsTheTurnAroundACorner) {
  const TextMap map(
      "......\n"
      ".####.\n"
      ".#....\n"
      ".#....");
  const NavGrid grid = NavGrid::Bake(map.input, ExactCells());
  // Down the left column, along the top row, down the right column: an L bend with its inner
  // corner at the wall's end.
  std::vector<Vec3> stepped;
  for (int z = 3; z >= 0; --z) stepped.push_back({0.5f, 0, static_cast<float>(z) + 0.5f});
  for (int x = 1; x <= 5; ++x) stepped.push_back({static_cast<float>(x) + 0.5f, 0, 0.5f});
  for (int z = 1; z <= 3; ++z) stepped.push_back({5.5f, 0, static_cast<float>(z) + 0.5f});
  const std::vector<Vec3> smooth = engine::SmoothPath(grid, stepped);
  EXPECT_LT(smooth.size(), stepped.size());
  NavPath asPath{smooth, NavPathStatus::Complete};
  EXPECT_TRUE(ClearOfWalls(map.input, asPath));
  EXPECT_EQ(smooth.front(), stepped.front());
  EXPECT_EQ(smooth.back(), stepped.back());
}

TEST(NavPathTest, LineThroughAGapBetweenDiagonalBlocksIsRefused) {
  const TextMap map(
      "#.\n"
      ".#");
  const NavGrid grid = NavGrid::Bake(map.input, ExactCells());
  EXPECT_TRUE(grid.Walkable({1, 0}));
  EXPECT_TRUE(grid.Walkable({0, 1}));
  // From the open top-right cell to the open bottom-left one passes exactly through the corner
  // the two blocks share.
  EXPECT_FALSE(grid.LineWalkable({1.5f, 0, 0.5f}, {0.5f, 0, 1.5f}));
  EXPECT_TRUE(grid.LineWalkable({1.2f, 0, 0.2f}, {1.8f, 0, 0.9f}));
  // Regions follow the same rule.
  EXPECT_NE(grid.Region({1, 0}), grid.Region({0, 1}));
}

}  // namespace
}  // namespace korvadine::test
