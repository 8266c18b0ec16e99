#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math.h"

namespace engine {

// A world-space box of static geometry agents cannot walk through.
struct NavBox {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
};

// What a walkable grid is baked from: the floor's footprint and the static obstacles standing on it.
struct NavBakeInput {
  Vec3 extentMin{0, 0, 0};  // x and z bound the map; y is unused
  Vec3 extentMax{0, 0, 0};
  float floorY = 0;  // the height agents walk at
  std::vector<NavBox> obstacles;
};

struct NavBakeSettings {
  float cellSize = 0.5f;
  float agentRadius = 0.4f;  // obstacles grow by this much, so a path along their edge clears the body
  float agentHeight = 1.8f;
  // Geometry whose top is no higher than this above the floor is stepped over (kerbs, the floor itself).
  float stepHeight = 0.3f;
};

struct NavCell {
  int x = 0;
  int z = 0;
  friend bool operator==(const NavCell&, const NavCell&) = default;
};

// A walkable grid over one floor. Cells are blocked where an obstacle's footprint (grown by the
// agent radius) covers their centre and the obstacle reaches into the agent's height band. Cells
// are grouped into connected regions so a query knows at once whether a goal can be reached.
class NavGrid {
 public:
  // Refused above this many cells (a border of one cell round the map included): a map that size
  // wants a coarser cell.
  static constexpr std::size_t kMaxCells = std::size_t{1} << 22;
  static constexpr std::int32_t kNoRegion = -1;

  NavGrid() = default;
  // Throws std::invalid_argument for a non-finite input, a cell size not above 0 or too many cells.
  static NavGrid Bake(const NavBakeInput& input, const NavBakeSettings& settings = {});

  bool empty() const { return width_ == 0 || height_ == 0; }
  int width() const { return width_; }
  int height() const { return height_; }
  float cellSize() const { return cellSize_; }
  float floorY() const { return floorY_; }
  const NavBakeSettings& settings() const { return settings_; }
  std::size_t walkableCount() const { return walkableCount_; }

  bool InBounds(NavCell c) const { return c.x >= 0 && c.z >= 0 && c.x < width_ && c.z < height_; }
  std::size_t Index(NavCell c) const {
    return static_cast<std::size_t>(c.z) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(c.x);
  }
  NavCell CellOfIndex(std::size_t i) const {
    return {static_cast<int>(i % static_cast<std::size_t>(width_)),
            static_cast<int>(i / static_cast<std::size_t>(width_))};
  }
  bool Walkable(NavCell c) const { return InBounds(c) && region_[Index(c)] != kNoRegion; }
  // The connected region a walkable cell belongs to; kNoRegion for blocked or off-map cells.
  std::int32_t Region(NavCell c) const { return InBounds(c) ? region_[Index(c)] : kNoRegion; }

  // The walkable flags with a blocked border one cell wide, row by row: the path search steps to a
  // neighbour by adding an offset, with no bounds test.
  const std::vector<std::uint8_t>& paddedOpen() const { return padded_; }
  int paddedWidth() const { return width_ + 2; }
  std::size_t PaddedIndex(NavCell c) const {
    return static_cast<std::size_t>(c.z + 1) * static_cast<std::size_t>(width_ + 2) + static_cast<std::size_t>(c.x + 1);
  }
  NavCell CellOfPadded(std::size_t i) const {
    const auto pw = static_cast<std::size_t>(width_ + 2);
    return {static_cast<int>(i % pw) - 1, static_cast<int>(i / pw) - 1};
  }

  // The cell under a point, which may lie off the map.
  NavCell CellAt(const Vec3& p) const;
  Vec3 CellCenter(NavCell c) const;
  // The point moved onto the map's footprint (at floor height).
  Vec3 ClampToMap(const Vec3& p) const;
  bool OnMap(const Vec3& p) const;

  // The walkable cell nearest to `p` (within `region` unless it is kNoRegion); none on a grid
  // without walkable cells (or without cells of that region).
  std::optional<NavCell> NearestWalkable(const Vec3& p, std::int32_t region = kNoRegion) const;
  // Whether the straight segment crosses walkable cells only (corners touched count on both sides).
  bool LineWalkable(const Vec3& a, const Vec3& b) const;

 private:
  void LabelRegions();

  int width_ = 0;
  int height_ = 0;
  float cellSize_ = 0.5f;
  float originX_ = 0;
  float originZ_ = 0;
  float floorY_ = 0;
  NavBakeSettings settings_;
  std::size_t walkableCount_ = 0;
  std::vector<std::int32_t> region_;  // per cell: its region, kNoRegion when blocked
  std::vector<std::uint8_t> padded_;  // 1 where walkable, with the blocked border
};

}  // namespace engine
