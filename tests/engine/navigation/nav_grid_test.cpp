/*
 * Bakes small grids from a square floor plus a few boxes and reads them back cell by cell, by
 * region and by nearest cell. Each test starts from the same kind of floor, with one corner at the
 * origin, adds its own boxes and settings, and works on the finished grid. Expected values follow
 * from which cell centres fall inside a box after it has grown by the agent's radius.
 */
#include "engine/navigation/nav_grid.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace korvadine::test {
namespace {

using engine::NavBakeInput;
using engine::NavBakeSettings;
using engine::NavCell;
using engine::NavGrid;
using engine::Vec3;

NavBakeInput Floor(float size) {
  NavBakeInput in;
  in.extentMin = {0, 0, 0};
  in.extentMax = {size, 0, size};
  return in;
}

// Asks each cell in turn instead of using walkableCount(), so the two counts can be checked
// against each other. A grid with no cells gives 0.
std::size_t Blocked(const NavGrid& g) {
  std::size_t n = 0;
  for (int z = 0; z < g.height(); ++z) {
    for (int x = 0; x < g.width(); ++x) n += g.Walkable({x, z}) ? 0 : 1;
  }
  return n;
}

TEST(NavGridTest, BoxesBlockTheCellsTheirGrownFootprintCovers) {
  NavBakeSettings s;
  s.cellSize = 0.5f;
  s.agentRadius = 0.4f;
  // Height decides as well as footprint. The kerb's top at 0.2 is under the 0.3 step and the beam
  // starting at 2.5 clears a 1.8 body, while the one starting at 1.5 does not.
  s.agentHeight = 1.8f;
  s.stepHeight = 0.3f;
  struct Case {
    const char* name;
    engine::NavBox box;
    std::size_t blocked;
  };
  const Case cases[] = {
      // Grown to [1.6, 3.4]: centres 1.75, 2.25, 2.75 and 3.25 on each axis.
      {"crate", {{2, 0, 2}, {3, 2, 3}}, 16},
      {"kerb under the step height", {{2, 0, 2}, {3, 0.2f, 3}}, 0},
      {"beam above the head", {{2, 2.5f, 2}, {3, 4, 3}}, 0},
      {"beam at head height", {{2, 1.5f, 2}, {3, 4, 3}}, 16},
      // Past the map's edge only the part on the map counts: x in [-1.4, 0.4] leaves centre 0.25.
      {"half off the map", {{-1, 0, 2}, {0, 2, 3}}, 4},
      {"wholly off the map", {{20, 0, 20}, {21, 2, 21}}, 0},
  };
  for (const Case& c : cases) {
    NavBakeInput in = Floor(10);
    in.obstacles.push_back(c.box);
    const NavGrid g = NavGrid::Bake(in, s);
    EXPECT_EQ(g.width(), 20) << c.name;
    EXPECT_EQ(g.height(), 20) << c.name;
    EXPECT_EQ(Blocked(g), c.blocked) << c.name;
    EXPECT_EQ(g.walkableCount(), 400 - c.blocked) << c.name;
  }
}

TEST(NavGridTest, FloorRaisedToItsOwnHeightDoesNotBlock) {
  NavBakeInput in = Floor(10);
  in.floorY = 3;
  // The slab's top equals floorY, so it rises nothing above the floor. If it counted as an
  // obstacle, all 100 cells would be blocked.
  in.obstacles.push_back({{-5, 2, -5}, {15, 3, 15}});  // the floor slab itself
  in.obstacles.push_back({{4, 3, 4}, {5, 5, 5}});      // a pillar standing on it
  NavBakeSettings s;
  s.cellSize = 1;
  s.agentRadius = 0;
  const NavGrid g = NavGrid::Bake(in, s);
  EXPECT_EQ(Blocked(g), 1u);
  EXPECT_FALSE(g.Walkable({4, 4}));
  EXPECT_EQ(g.CellCenter({0, 0}).y, 3);
}

TEST(NavGridTest, WallAcrossTheMapMakesTwoRegions) {
  NavBakeInput in = Floor(10);
  // The wall overshoots the map at both ends, in z from -1 to 11, so no open cell links the two
  // sides.
  in.obstacles.push_back({{4.5f, 0, -1}, {5.5f, 2, 11}});
  const NavGrid g = NavGrid::Bake(in);
  EXPECT_NE(g.Region(g.CellAt({1, 0, 1})), NavGrid::kNoRegion);
  EXPECT_NE(g.Region(g.CellAt({1, 0, 1})), g.Region(g.CellAt({9, 0, 9})));
  EXPECT_EQ(g.Region(g.CellAt({1, 0, 1})), g.Region(g.CellAt({1, 0, 9})));
  EXPECT_EQ(g.Region(g.CellAt({5, 0, 5})), NavGrid::kNoRegion);
  EXPECT_EQ(g.Region(g.CellAt({-5, 0, 5})), NavGrid::kNoRegion) << "off the map";
}

TEST(NavGridTest, NearestWalkableAndClampingStayOnTheMap) {
  NavBakeInput in = Floor(10);
  in.obstacles.push_back({{4, 0, 4}, {6, 2, 6}});
  NavBakeSettings s;
  s.cellSize = 1;
  s.agentRadius = 0;
  const NavGrid g = NavGrid::Bake(in, s);
  // Inside the 2x2 block, nearer its west face and its upper half.
  const auto n = g.NearestWalkable({4.6f, 0, 5.1f});
  ASSERT_TRUE(n.has_value());
  EXPECT_TRUE(g.Walkable(*n));
  // From (4.6, 5.1) the centre (3.5, 5.5) is about 1.17 away, against 1.25 for (3.5, 4.5) and 1.40
  // for (4.5, 6.5).
  EXPECT_EQ(*n, (NavCell{3, 5}));
  const Vec3 far = g.ClampToMap({100, 7, -100});
  EXPECT_TRUE(g.OnMap(far));
  EXPECT_NEAR(far.x, 10, 0.01);
  EXPECT_NEAR(far.z, 0, 0.01);
  EXPECT_EQ(far.y, 0);
  EXPECT_EQ(*g.NearestWalkable({100, 0, -100}), (NavCell{9, 0}));
}

TEST(NavGridTest, BadInputIsRefusedOrGivesAnEmptyGrid) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  NavBakeSettings zeroCell;
  zeroCell.cellSize = 0;
  EXPECT_THROW(NavGrid::Bake(Floor(10), zeroCell), std::invalid_argument);
  NavBakeInput nanExtent = Floor(10);
  nanExtent.extentMax.x = nan;
  EXPECT_THROW(NavGrid::Bake(nanExtent), std::invalid_argument);
  NavBakeInput nanBox = Floor(10);
  nanBox.obstacles.push_back({{nan, 0, 0}, {1, 1, 1}});
  EXPECT_THROW(NavGrid::Bake(nanBox), std::invalid_argument);
  NavBakeSettings tiny;
  tiny.cellSize = 0.001f;
  EXPECT_THROW(NavGrid::Bake(Floor(100), tiny), std::invalid_argument) << "a hundred million cells";

  // A floor without area is not an error: it bakes to an empty grid, whose queries answer with
  // nothing or false.
  const NavGrid empty = NavGrid::Bake(Floor(0));
  EXPECT_TRUE(empty.empty());
  EXPECT_FALSE(empty.NearestWalkable({0, 0, 0}).has_value());
  EXPECT_FALSE(empty.LineWalkable({0, 0, 0}, {1, 0, 1}));
}

}  // namespace
}  // namespace korvadine::test
