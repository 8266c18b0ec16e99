#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/navigation/nav_grid.h"

namespace engine {

enum class NavPathStatus : std::uint8_t {
  Complete,  // ends at the destination asked for
  Partial,   // ends at the reachable point nearest to it (off the map, walled in, or the search ran out)
  Invalid,   // no walkable cell to start from
};

struct NavPath {
  // From the start (moved onto the nearest walkable cell when it stood in an obstacle) to the
  // end, at floor height; the turning points only once smoothed.
  std::vector<Vec3> corners;
  NavPathStatus status = NavPathStatus::Invalid;

  float Length() const;
};

// A* over one grid: 8-connected, octile distance, no corner cutting, then line-of-sight string
// pulling. Keeps its scratch arrays between requests, so one finder serves many on the same grid.
class NavPathFinder {
 public:
  // Cells expanded per request at most; past it the path leads to the best cell found so far.
  // 0 means the grid's walkable cell count, which a search of one region never exceeds.
  std::size_t maxExpansions = 0;

  NavPath Find(const NavGrid& grid, const Vec3& from, const Vec3& to);
  // Cells expanded by the last request.
  std::size_t lastExpansions() const { return lastExpansions_; }

 private:
  struct Open {
    float f;
    float h;
    std::uint32_t cell;
  };
  // Cell indices from start to goal, or to the cell nearest the goal when the search ran out.
  bool Search(const NavGrid& grid, NavCell start, NavCell goal, std::vector<std::uint32_t>& cells);
  void Prepare(const NavGrid& grid);

  std::vector<float> g_;
  std::vector<std::uint32_t> parent_;
  std::vector<std::uint32_t> seen_;    // generation the cell was last reached in
  std::vector<std::uint32_t> closed_;  // generation the cell was last expanded in
  std::vector<Open> heap_;
  std::uint32_t generation_ = 0;
  const NavGrid* preparedFor_ = nullptr;
  std::size_t preparedCells_ = 0;
  std::size_t lastExpansions_ = 0;
};

// Drops every corner that a straight walkable line from the previous kept corner can skip.
std::vector<Vec3> SmoothPath(const NavGrid& grid, const std::vector<Vec3>& points);

}  // namespace engine
