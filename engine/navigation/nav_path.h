#pragma once

#include <array>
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

// A* over one grid: 8-connected, octile distance, no corner cutting, a closed set and a bucket
// queue on f, then line-of-sight string pulling. Keeps its scratch arrays between requests, so one finder serves many
// on the same grid.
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
    std::uint64_t key;   // f above h: the lowest f first, then the nearest the goal
    std::uint32_t cell;  // padded index
  };
  // Padded cell indices from start to goal, or to the cell nearest the goal when the search ran out.
  bool Search(const NavGrid& grid, NavCell start, NavCell goal, std::vector<std::uint32_t>& cells);
  void Prepare(const NavGrid& grid);

  std::vector<std::uint32_t> g_;
  std::vector<std::uint32_t> parent_;
  // 2 x generation when reached in the current search, one more once expanded; older values are stale.
  std::vector<std::uint32_t> stamp_;
  // Open cells by f. The heuristic is consistent, so a pushed f is never below the f being
  // expanded and at most two diagonal steps' cost above it: a ring of buckets covers that span,
  // and each bucket is a stack (the newest cell first, which leans toward the goal).
  static constexpr std::size_t kBuckets = 32;
  std::array<std::vector<std::uint32_t>, kBuckets> open_;
  std::uint32_t generation_ = 0;
  const NavGrid* preparedFor_ = nullptr;
  std::size_t preparedCells_ = 0;
  std::size_t lastExpansions_ = 0;
};

// Drops every corner that a straight walkable line from the previous kept corner can skip.
std::vector<Vec3> SmoothPath(const NavGrid& grid, const std::vector<Vec3>& points);

}  // namespace engine
