/*
 * Finds a walkable route between two world points on a baked grid and reduces it to its turning
 * points. Find first settles both ends on cells of one connected region, and a clear straight line
 * between them ends the work there. Otherwise Search runs A* over padded cell indices, and
 * SmoothPath thins the resulting cell centres. The scratch arrays outlive a request, and Prepare
 * has to run before each search so that entries left by earlier ones read as unvisited.
 */
#include "engine/navigation/nav_path.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Step costs in tenths of a cell: small integers keep the heap's key one 64-bit compare.
constexpr std::uint32_t kStraight = 10;
constexpr std::uint32_t kDiagonal = 14;

// The cheapest cost between two cells with nothing in the way: for 5 across and 2 down, 10 * 5 + 4
// * 2 = 58, the same as two diagonals (28) and three straights (30).
std::uint32_t Octile(NavCell a, NavCell b) {
  const auto dx = static_cast<std::uint32_t>(std::abs(a.x - b.x));
  const auto dz = static_cast<std::uint32_t>(std::abs(a.z - b.z));
  return kStraight * std::max(dx, dz) + (kDiagonal - kStraight) * std::min(dx, dz);
}

static_assert(NavGrid::kMaxCells * kDiagonal < (std::size_t{1} << 32), "a path cost must fit 32 bits");

Vec3 AtFloor(const NavGrid& grid, const Vec3& p) { return {p.x, grid.floorY(), p.z}; }

}  // namespace

float NavPath::Length() const {
  float total = 0;
  for (std::size_t i = 1; i < corners.size(); ++i) total += glm::length(corners[i] - corners[i - 1]);
  return total;
}

// Starting a search costs one increment instead of clearing three arrays: raising the generation
// makes every stored stamp older than the new marks. A different grid address or cell count forces
// a full reset, because indices of one layout mean nothing in another.
void NavPathFinder::Prepare(const NavGrid& grid) {
  const std::size_t cells = grid.paddedOpen().size();
  if (preparedFor_ != &grid || preparedCells_ != cells || g_.size() != cells) {
    g_.assign(cells, 0);
    parent_.assign(cells, 0);
    stamp_.assign(cells, 0);
    generation_ = 0;
    preparedFor_ = &grid;
    preparedCells_ = cells;
  }
  if (++generation_ >= 0x7FFFFFFFu) {  // 2 x generation would wrap: clear the old stamps
    std::fill(stamp_.begin(), stamp_.end(), 0);
    generation_ = 1;
  }
}

bool NavPathFinder::Search(const NavGrid& grid, NavCell start, NavCell goal, std::vector<std::uint32_t>& cells) {
  Prepare(grid);
  const std::uint32_t reachedMark = 2 * generation_;
  const std::uint32_t closedMark = reachedMark + 1;
  const std::uint8_t* open = grid.paddedOpen().data();
  const int pw = grid.paddedWidth();
  // Neighbours as steps in x and z; a diagonal also needs both straight cells beside it open.
  struct Step {
    int dx, dz;
    std::ptrdiff_t offset;
  };
  const Step steps[8] = {{1, 0, 1},      {-1, 0, -1},     {0, 1, pw},       {0, -1, -pw},
                         {1, 1, pw + 1}, {-1, 1, pw - 1}, {1, -1, -pw + 1}, {-1, -1, -pw - 1}};
  const auto startIndex = static_cast<std::uint32_t>(grid.PaddedIndex(start));
  const auto goalIndex = static_cast<std::uint32_t>(grid.PaddedIndex(goal));
  const std::size_t limit = maxExpansions > 0 ? maxExpansions : std::max<std::size_t>(grid.walkableCount(), 1);
  // A diagonal step adds 14 to g and can raise h by up to 14, so f grows by 28 at most. From f =
  // 100 pushes land in 100 to 128, which 32 buckets hold without two different f values sharing
  // one.
  static_assert(kBuckets > 2 * kDiagonal, "the ring must span the largest rise of f in one step");
  for (auto& bucket : open_) bucket.clear();
  std::size_t openCount = 0;
  const auto push = [&](std::uint32_t f, std::uint32_t cell) {
    open_[f % kBuckets].push_back(cell);
    ++openCount;
  };
  // g and parent count only where the stamp belongs to this search, so all three are written
  // together, here and for each neighbour.
  g_[startIndex] = 0;
  parent_[startIndex] = startIndex;
  stamp_[startIndex] = reachedMark;
  const std::uint32_t h0 = Octile(start, goal);
  push(h0, startIndex);
  std::uint32_t f = h0;
  std::uint32_t best = startIndex;
  std::uint32_t bestH = h0;
  bool reached = false;
  lastExpansions_ = 0;
  while (openCount > 0) {
    while (open_[f % kBuckets].empty()) ++f;  // every open f lies within the ring ahead
    auto& bucket = open_[f % kBuckets];
    const std::uint32_t at = bucket.back();
    bucket.pop_back();
    --openCount;
    // Entries are not removed when a cheaper way to their cell turns up; the cheaper one is popped
    // first and closes the cell, and the leftover is dropped here.
    if (stamp_[at] == closedMark) continue;  // a stale entry of a cell already expanded
    stamp_[at] = closedMark;
    // One division per expansion: neighbours' cells follow from this one's.
    const NavCell c = grid.CellOfPadded(at);
    const std::uint32_t h = Octile(c, goal);
    if (h < bestH) {
      bestH = h;
      best = at;
    }
    if (at == goalIndex) {
      reached = true;
      best = at;
      break;
    }
    // Tested after the goal check, so a goal popped on the last allowed turn still counts as
    // reached.
    if (++lastExpansions_ >= limit) break;
    const std::uint32_t gAt = g_[at];
    for (int k = 0; k < 8; ++k) {
      const Step& st = steps[k];
      const auto n = static_cast<std::uint32_t>(static_cast<std::ptrdiff_t>(at) + st.offset);
      if (!open[n]) continue;
      const bool diagonal = k >= 4;
      if (diagonal &&
          (!open[static_cast<std::ptrdiff_t>(at) + st.dx] || !open[static_cast<std::ptrdiff_t>(at) + st.dz * pw])) {
        continue;  // no corner cutting
      }
      const std::uint32_t s = stamp_[n];
      if (s == closedMark) continue;
      const std::uint32_t gn = gAt + (diagonal ? kDiagonal : kStraight);
      // An equal cost is refused too, which avoids queueing the same cell again for no gain.
      if (s == reachedMark && g_[n] <= gn) continue;
      stamp_[n] = reachedMark;
      g_[n] = gn;
      parent_[n] = at;
      const std::uint32_t hn = Octile({c.x + st.dx, c.z + st.dz}, goal);
      push(gn + hn, n);
    }
  }
  cells.clear();
  // Follows parents back from the goal, or from the expanded cell with the lowest h when the goal
  // was not reached. The result therefore holds at least the start cell, and Find may call back()
  // on it.
  for (std::uint32_t c = best;; c = parent_[c]) {
    cells.push_back(c);
    if (c == startIndex) break;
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
  // A start already on a walkable cell keeps its x and z; any other start is replaced by the
  // centre of the nearest walkable cell.
  const bool startInside = grid.Walkable(grid.CellAt(from)) && grid.CellAt(from) == startCell;
  const Vec3 startPoint = startInside ? AtFloor(grid, from) : grid.CellCenter(startCell);

  const std::int32_t region = grid.Region(startCell);
  const Vec3 target = grid.ClampToMap(to);
  // Judged on the raw destination, since the clamped target would hide that the request lay off
  // the map.
  const bool onMap = std::isfinite(to.x) && std::isfinite(to.z) && grid.OnMap(to);
  const NavCell toCell = grid.CellAt(target);
  NavCell goalCell = toCell;
  Vec3 goalPoint = target;
  bool exact = onMap && grid.Region(toCell) == region;
  // The region contains at least the start cell, which is why the search for a substitute goal is
  // dereferenced without a test.
  if (!exact) {
    // Walled in, blocked or off the map: the nearest point this region reaches instead.
    goalCell = *grid.NearestWalkable(target, region);
    goalPoint = grid.CellCenter(goalCell);
  }
  path.status = exact ? NavPathStatus::Complete : NavPathStatus::Partial;
  if (grid.LineWalkable(startPoint, goalPoint)) {  // in plain sight: nothing to search
    path.corners = {startPoint, goalPoint};
    return path;
  }

  std::vector<std::uint32_t> cells;
  if (!Search(grid, startCell, goalCell, cells)) {
    path.status = NavPathStatus::Partial;
    goalPoint = grid.CellCenter(grid.CellOfPadded(cells.back()));
  }
  std::vector<Vec3> points;
  points.reserve(cells.size() + 1);
  points.push_back(startPoint);
  // The first and last cells are left out because the exact start and goal points stand in for
  // their centres.
  for (std::size_t i = 1; i + 1 < cells.size(); ++i) points.push_back(grid.CellCenter(grid.CellOfPadded(cells[i])));
  points.push_back(goalPoint);
  path.corners = SmoothPath(grid, points);
  return path;
}

// Greedy: if point 0 sees points 1 to 3 but not 4, point 3 is kept and becomes the anchor, and the
// next test is from 3 to 5. The link from an anchor to the point right after it is taken as
// walkable without a test.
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
