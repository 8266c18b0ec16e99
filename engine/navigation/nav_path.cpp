#include "engine/navigation/nav_path.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float kSqrt2 = 1.41421356f;

float Octile(NavCell a, NavCell b) {
  const float dx = static_cast<float>(std::abs(a.x - b.x));
  const float dz = static_cast<float>(std::abs(a.z - b.z));
  return std::max(dx, dz) + (kSqrt2 - 1.0f) * std::min(dx, dz);
}

// Min-heap on f; among equal f the cell nearer the goal first, then the lower index, so the
// order never depends on the heap's history.
bool After(const auto& a, const auto& b) {
  if (a.f != b.f) return a.f > b.f;
  if (a.h != b.h) return a.h > b.h;
  return a.cell > b.cell;
}

Vec3 AtFloor(const NavGrid& grid, const Vec3& p) { return {p.x, grid.floorY(), p.z}; }

}  // namespace

float NavPath::Length() const {
  float total = 0;
  for (std::size_t i = 1; i < corners.size(); ++i) total += glm::length(corners[i] - corners[i - 1]);
  return total;
}

void NavPathFinder::Prepare(const NavGrid& grid) {
  const std::size_t cells = static_cast<std::size_t>(grid.width()) * static_cast<std::size_t>(grid.height());
  if (preparedFor_ != &grid || preparedCells_ != cells || g_.size() != cells) {
    g_.assign(cells, 0);
    parent_.assign(cells, 0);
    seen_.assign(cells, 0);
    closed_.assign(cells, 0);
    generation_ = 0;
    preparedFor_ = &grid;
    preparedCells_ = cells;
  }
  if (++generation_ == 0) {  // wrapped: old stamps could read as current
    std::fill(seen_.begin(), seen_.end(), 0);
    std::fill(closed_.begin(), closed_.end(), 0);
    generation_ = 1;
  }
}

bool NavPathFinder::Search(const NavGrid& grid, NavCell start, NavCell goal, std::vector<std::uint32_t>& cells) {
  Prepare(grid);
  const std::uint32_t gen = generation_;
  const auto startIndex = static_cast<std::uint32_t>(grid.Index(start));
  const auto goalIndex = static_cast<std::uint32_t>(grid.Index(goal));
  const std::size_t limit = maxExpansions > 0 ? maxExpansions : std::max<std::size_t>(grid.walkableCount(), 1);
  heap_.clear();
  g_[startIndex] = 0;
  parent_[startIndex] = startIndex;
  seen_[startIndex] = gen;
  heap_.push_back({Octile(start, goal), Octile(start, goal), startIndex});
  std::uint32_t best = startIndex;
  float bestH = Octile(start, goal);
  bool reached = false;
  lastExpansions_ = 0;
  const auto after = [](const Open& a, const Open& b) { return After(a, b); };
  while (!heap_.empty()) {
    std::pop_heap(heap_.begin(), heap_.end(), after);
    const Open top = heap_.back();
    heap_.pop_back();
    if (closed_[top.cell] == gen) continue;  // a stale entry of a cell already expanded
    closed_[top.cell] = gen;
    if (top.h < bestH) {
      bestH = top.h;
      best = top.cell;
    }
    if (top.cell == goalIndex) {
      reached = true;
      best = top.cell;
      break;
    }
    if (++lastExpansions_ >= limit) break;
    const NavCell c = grid.CellOfIndex(top.cell);
    const float gc = g_[top.cell];
    for (int dz = -1; dz <= 1; ++dz) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx == 0 && dz == 0) continue;
        const NavCell n{c.x + dx, c.z + dz};
        if (!grid.Walkable(n)) continue;
        const bool diagonal = dx != 0 && dz != 0;
        if (diagonal && (!grid.Walkable({c.x + dx, c.z}) || !grid.Walkable({c.x, c.z + dz}))) continue;
        const auto ni = static_cast<std::uint32_t>(grid.Index(n));
        if (closed_[ni] == gen) continue;
        const float gn = gc + (diagonal ? kSqrt2 : 1.0f);
        if (seen_[ni] == gen && g_[ni] <= gn) continue;
        seen_[ni] = gen;
        g_[ni] = gn;
        parent_[ni] = top.cell;
        const float h = Octile(n, goal);
        heap_.push_back({gn + h, h, ni});
        std::push_heap(heap_.begin(), heap_.end(), after);
      }
    }
  }
  cells.clear();
  for (std::uint32_t at = best;; at = parent_[at]) {
    cells.push_back(at);
    if (at == startIndex) break;
  }
  std::reverse(cells.begin(), cells.end());
  return reached;
}

NavPath NavPathFinder::Find(const NavGrid& grid, const Vec3& from, const Vec3& to) {
  NavPath path;
  lastExpansions_ = 0;
  const std::optional<NavCell> start = grid.NearestWalkable(from);
  if (!start) return path;
  const NavCell startCell = *start;
  const bool startInside = grid.Walkable(grid.CellAt(from)) && grid.CellAt(from) == startCell;
  const Vec3 startPoint = startInside ? AtFloor(grid, from) : grid.CellCenter(startCell);

  const std::int32_t region = grid.Region(startCell);
  const Vec3 target = grid.ClampToMap(to);
  const bool onMap = std::isfinite(to.x) && std::isfinite(to.z) && grid.OnMap(to);
  const NavCell toCell = grid.CellAt(target);
  NavCell goalCell = toCell;
  Vec3 goalPoint = target;
  bool exact = onMap && grid.Region(toCell) == region;
  if (!exact) {
    // Walled in, blocked or off the map: the nearest point this region reaches instead.
    goalCell = *grid.NearestWalkable(target, region);
    goalPoint = grid.CellCenter(goalCell);
  }
  path.status = exact ? NavPathStatus::Complete : NavPathStatus::Partial;

  std::vector<std::uint32_t> cells;
  if (!Search(grid, startCell, goalCell, cells)) {
    path.status = NavPathStatus::Partial;
    goalPoint = grid.CellCenter(grid.CellOfIndex(cells.back()));
  }
  std::vector<Vec3> points;
  points.reserve(cells.size() + 1);
  points.push_back(startPoint);
  for (std::size_t i = 1; i + 1 < cells.size(); ++i) points.push_back(grid.CellCenter(grid.CellOfIndex(cells[i])));
  points.push_back(goalPoint);
  path.corners = SmoothPath(grid, points);
  return path;
}

std::vector<Vec3> SmoothPath(const NavGrid& grid, const std::vector<Vec3>& points) {
  if (points.size() <= 2) return points;
  std::vector<Vec3> out;
  out.push_back(points.front());
  std::size_t anchor = 0;
  std::size_t i = 1;
  while (i + 1 < points.size()) {
    // Keep the last point seen straight from the anchor once the next one is out of sight.
    if (grid.LineWalkable(points[anchor], points[i + 1])) {
      ++i;
      continue;
    }
    out.push_back(points[i]);
    anchor = i;
    ++i;
  }
  out.push_back(points.back());
  return out;
}

}  // namespace engine
