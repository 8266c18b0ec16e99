/*
 * Turns a floor rectangle and its obstacle boxes into a grid of square cells on the XZ plane, then
 * answers position, nearest-cell and straight-line queries on it. Bake marks blocked cells first,
 * then has LabelRegions number the connected walkable areas, and last copies the result into
 * padded_ as plain open or blocked flags. Queries convert world points to cells through the same
 * origin and cell size, and heights play no part after the bake except that returned points lie on
 * the floor.
 */
#include "engine/navigation/nav_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace engine {

namespace {

// Marks a walkable cell that the flood fill has not reached yet; none is left once LabelRegions
// ends.
constexpr std::int32_t kUnlabelled = -2;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float DistanceSqXZ(const Vec3& a, const Vec3& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

}  // namespace

NavGrid NavGrid::Bake(const NavBakeInput& input, const NavBakeSettings& settings) {
  // Written as !(x > 0) so that NaN is refused too.
  if (!(settings.cellSize > 0) || !std::isfinite(settings.cellSize) || !std::isfinite(settings.agentRadius) ||
      !std::isfinite(settings.agentHeight) || !std::isfinite(settings.stepHeight)) {
    throw std::invalid_argument("nav bake: cell size must be finite and positive, the agent sizes finite");
  }
  if (!Finite(input.extentMin) || !Finite(input.extentMax) || !std::isfinite(input.floorY)) {
    throw std::invalid_argument("nav bake: the map's extent and floor must be finite");
  }
  NavGrid grid;
  grid.settings_ = settings;
  grid.cellSize_ = settings.cellSize;
  grid.floorY_ = input.floorY;
  grid.originX_ = input.extentMin.x;
  grid.originZ_ = input.extentMin.z;
  // Taken in double so that the difference of two large floats cannot overflow.
  const double spanX = static_cast<double>(input.extentMax.x) - input.extentMin.x;
  const double spanZ = static_cast<double>(input.extentMax.z) - input.extentMin.z;
  if (spanX <= 0 || spanZ <= 0) return grid;  // no floor: an empty grid, every query answers none
  const double cellsX = std::ceil(spanX / settings.cellSize);
  const double cellsZ = std::ceil(spanZ / settings.cellSize);
  // Checked before the casts to int, while the counts are still doubles; the + 2 allows for the
  // larger padded_ array. Rounding up lets the last cell reach past the extent: a span of 10 with
  // cells of 0.3 gives 34.
  if ((cellsX + 2) * (cellsZ + 2) > static_cast<double>(kMaxCells)) {
    throw std::invalid_argument("nav bake: the map needs more cells than a grid may hold; use a larger cell size");
  }
  grid.width_ = static_cast<int>(cellsX);
  grid.height_ = static_cast<int>(cellsZ);
  grid.region_.assign(static_cast<std::size_t>(grid.width_) * static_cast<std::size_t>(grid.height_), kUnlabelled);

  const float bandLow = input.floorY + settings.stepHeight;
  const float bandHigh = input.floorY + settings.agentHeight;
  const float cs = settings.cellSize;
  const float r = std::max(0.0f, settings.agentRadius);
  for (const NavBox& box : input.obstacles) {
    if (!Finite(box.min) || !Finite(box.max)) {
      throw std::invalid_argument("nav bake: an obstacle's bounds must be finite");
    }
    // Touching the band's edge does not block: with the floor at 0, a step of 0.5 and a height of
    // 2, a box topping out at 0.5 or starting at 2 is skipped.
    if (box.max.y <= bandLow || box.min.y >= bandHigh) continue;  // stepped over or walked under
    // Cells whose centre lies inside the grown footprint: centre = origin + (i + 0.5) * cs.
    const auto first = [&](float lo, float origin) { return static_cast<int>(std::ceil((lo - origin) / cs - 0.5f)); };
    // Both ends are inclusive. With origin 0, cs 1 and r 0.5, a box from 2 to 4 grows to 1.5..4.5,
    // so first gives 1 and last gives 4, the cells centred on 1.5 to 4.5.
    const auto last = [&](float hi, float origin) { return static_cast<int>(std::floor((hi - origin) / cs - 0.5f)); };
    // After clamping, a box wholly off the map leaves an empty range and blocks nothing.
    const int x0 = std::max(0, first(box.min.x - r, grid.originX_));
    const int x1 = std::min(grid.width_ - 1, last(box.max.x + r, grid.originX_));
    const int z0 = std::max(0, first(box.min.z - r, grid.originZ_));
    const int z1 = std::min(grid.height_ - 1, last(box.max.z + r, grid.originZ_));
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) grid.region_[grid.Index({x, z})] = kNoRegion;
    }
  }
  grid.LabelRegions();
  // Starts as all 0, blocked, with two spare columns and rows; the loop below sets 1 for each
  // walkable cell.
  grid.padded_.assign(static_cast<std::size_t>(grid.width_ + 2) * static_cast<std::size_t>(grid.height_ + 2), 0);
  for (int z = 0; z < grid.height_; ++z) {
    for (int x = 0; x < grid.width_; ++x) {
      grid.padded_[grid.PaddedIndex({x, z})] = grid.region_[grid.Index({x, z})] != kNoRegion ? 1 : 0;
    }
  }
  return grid;
}

// Flood fill from each cell still unlabelled, in index order, so regions are numbered from 0 up.
// The explicit stack keeps a large open area from exhausting the call stack.
void NavGrid::LabelRegions() {
  std::vector<std::size_t> stack;
  std::int32_t next = 0;
  walkableCount_ = 0;
  for (std::size_t seed = 0; seed < region_.size(); ++seed) {
    if (region_[seed] != kUnlabelled) continue;
    // Cells are labelled when pushed, not when popped, so each enters the stack once and is
    // counted once.
    region_[seed] = next;
    stack.push_back(seed);
    while (!stack.empty()) {
      const NavCell c = CellOfIndex(stack.back());
      stack.pop_back();
      ++walkableCount_;
      for (int dz = -1; dz <= 1; ++dz) {
        for (int dx = -1; dx <= 1; ++dx) {
          if (dx == 0 && dz == 0) continue;
          const NavCell n{c.x + dx, c.z + dz};
          if (!InBounds(n) || region_[Index(n)] != kUnlabelled) continue;
          // A diagonal step needs both sides open, the same rule the path search uses.
          if (dx != 0 && dz != 0 &&
              (region_[Index({c.x + dx, c.z})] == kNoRegion || region_[Index({c.x, c.z + dz})] == kNoRegion)) {
            // Only this step is refused; the cell may still be reached another way. Both side
            // cells are in bounds because each mixes the coordinates of c and n.
            continue;
          }
          region_[Index(n)] = next;
          stack.push_back(Index(n));
        }
      }
    }
    ++next;
  }
}

// Floors rather than truncates: half a cell before the origin gives -1, off the map, where a cast
// alone would give 0. The result is not bounds-checked.
NavCell NavGrid::CellAt(const Vec3& p) const {
  return {static_cast<int>(std::floor((p.x - originX_) / cellSize_)),
          static_cast<int>(std::floor((p.z - originZ_) / cellSize_))};
}

Vec3 NavGrid::CellCenter(NavCell c) const {
  return {originX_ + (static_cast<float>(c.x) + 0.5f) * cellSize_, floorY_,
          originZ_ + (static_cast<float>(c.z) + 0.5f) * cellSize_};
}

Vec3 NavGrid::ClampToMap(const Vec3& p) const {
  if (empty()) return {p.x, floorY_, p.z};
  // Kept a hair inside so the clamped point's cell is on the map.
  const float inset = cellSize_ * 1e-3f;
  // Ten cells of 0.5 from origin 0 give 5 - 0.0005 = 4.9995, which CellAt puts in cell 9; 5 itself
  // would give cell 10, off the map.
  const float maxX = originX_ + static_cast<float>(width_) * cellSize_ - inset;
  const float maxZ = originZ_ + static_cast<float>(height_) * cellSize_ - inset;
  // NaN would pass through std::clamp and then have no valid int value in CellAt. Any non-finite
  // coordinate, even +infinity, goes to the low edge.
  const float x = std::isfinite(p.x) ? std::clamp(p.x, originX_, maxX) : originX_;
  const float z = std::isfinite(p.z) ? std::clamp(p.z, originZ_, maxZ) : originZ_;
  return {x, floorY_, z};
}

bool NavGrid::OnMap(const Vec3& p) const { return InBounds(CellAt(p)); }

// Searches square rings of cells outward from the clamped point. Passing kNoRegion accepts any
// region; the answer is empty if the wanted region has no cell.
std::optional<NavCell> NavGrid::NearestWalkable(const Vec3& p, std::int32_t region) const {
  if (empty() || walkableCount_ == 0) return std::nullopt;
  const Vec3 q = ClampToMap(p);
  const NavCell c = CellAt(q);
  std::optional<NavCell> best;
  float bestSq = std::numeric_limits<float>::infinity();
  const auto consider = [&](NavCell n) {
    if (!InBounds(n)) return;
    const std::int32_t reg = region_[Index(n)];
    if (reg == kNoRegion || (region != kNoRegion && reg != region)) return;
    const float d = DistanceSqXZ(CellCenter(n), q);
    // Strictly less, so on a tie the cell found first stays.
    if (d < bestSq) {
      bestSq = d;
      best = n;
    }
  };
  // Enough rings to cover the whole map even when the search starts in a corner.
  const int maxRing = std::max(width_, height_);
  for (int ring = 0; ring <= maxRing; ++ring) {
    // Every centre on this ring is at least (ring - 1) cells away.
    if (best) {
      const float bound = static_cast<float>(ring - 1) * cellSize_;
      // The first hit may not be the nearest: from a cell's centre, a corner of ring 5 is about
      // 7.07 cells away but a straight cell of ring 6 only 6. With cells of 1 and bestSq 50, the
      // search goes on until ring 9, where 8 * 8 exceeds 50.
      if (bound > 0 && bound * bound > bestSq) break;
    }
    if (ring == 0) {
      consider(c);
      continue;
    }
    for (int i = -ring; i <= ring; ++i) {
      consider({c.x + i, c.z - ring});
      consider({c.x + i, c.z + ring});
    }
    // The rows above already took the corners, so the sides leave them out.
    for (int i = -ring + 1; i <= ring - 1; ++i) {
      consider({c.x - ring, c.z + i});
      consider({c.x + ring, c.z + i});
    }
  }
  return best;
}

// Walks the cells the segment crosses, in order, working in cell units with t running from 0 at a
// to 1 at b. Only X and Z count.
bool NavGrid::LineWalkable(const Vec3& a, const Vec3& b) const {
  if (empty()) return false;
  const double u0 = (static_cast<double>(a.x) - originX_) / cellSize_;
  const double v0 = (static_cast<double>(a.z) - originZ_) / cellSize_;
  const double u1 = (static_cast<double>(b.x) - originX_) / cellSize_;
  const double v1 = (static_cast<double>(b.z) - originZ_) / cellSize_;
  // Must precede the casts below, which are undefined for NaN or infinity.
  if (!std::isfinite(u0) || !std::isfinite(v0) || !std::isfinite(u1) || !std::isfinite(v1)) return false;
  int cx = static_cast<int>(std::floor(u0));
  int cz = static_cast<int>(std::floor(v0));
  const int ex = static_cast<int>(std::floor(u1));
  const int ez = static_cast<int>(std::floor(v1));
  if (!Walkable({cx, cz}) || !Walkable({ex, ez})) return false;
  const double du = u1 - u0;
  const double dv = v1 - v0;
  const int stepX = du > 0 ? 1 : (du < 0 ? -1 : 0);
  const int stepZ = dv > 0 ? 1 : (dv < 0 ? -1 : 0);
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // The share of the segment needed to cross one cell on this axis; infinity means the axis is
  // never chosen for a step.
  const double tDeltaX = stepX != 0 ? 1.0 / std::abs(du) : kInf;
  const double tDeltaZ = stepZ != 0 ? 1.0 / std::abs(dv) : kInf;
  // The t at which the line first meets a cell border on this axis. From u0 = 0.5 to u1 = 3.5,
  // tMaxX is 0.5 / 3, about 0.167, and grows by tDeltaX, about 0.333, per cell.
  double tMaxX = stepX > 0 ? (cx + 1 - u0) / du : (stepX < 0 ? (u0 - cx) / -du : kInf);
  double tMaxZ = stepZ > 0 ? (cz + 1 - v0) / dv : (stepZ < 0 ? (v0 - cz) / -dv : kInf);
  constexpr double kCornerEps = 1e-9;
  // Each step moves one cell closer to the end cell, so this many steps always suffice.
  const int steps = std::abs(ex - cx) + std::abs(ez - cz);
  for (int i = 0; i < steps && (cx != ex || cz != ez); ++i) {
    if (std::abs(tMaxX - tMaxZ) < kCornerEps) {
      // Through a corner: both cells beside it must be open, as for a diagonal step.
      if (!Walkable({cx + stepX, cz}) || !Walkable({cx, cz + stepZ})) return false;
      cx += stepX;
      cz += stepZ;
      tMaxX += tDeltaX;
      tMaxZ += tDeltaZ;
      // A corner move covers two of the counted steps, one on each axis.
      ++i;
    } else if (tMaxX < tMaxZ) {
      cx += stepX;
      tMaxX += tDeltaX;
    } else {
      cz += stepZ;
      tMaxZ += tDeltaZ;
    }
    if (!Walkable({cx, cz})) return false;
  }
  return true;
}

}  // namespace engine
