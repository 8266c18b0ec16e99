/*
 * Draws top-down PNG pictures of a level with cairo. Both writers follow the same path: FrameOf
 * measures the static geometry and fixes the scale, DrawPlan paints the level, then marks and a
 * legend go on top, and Finish writes the file. PlanFrame::ToPixel is the one place where world
 * x/z becomes picture coordinates, so plan, paths and cells line up. Cairo paints in call order,
 * so later steps cover earlier ones.
 */
#include "frontend/match_picture.h"

#include <cairo/cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/runtime.h"
#include "frontend/world_view.h"

namespace korvadine::frontend {

namespace {

constexpr engine::Color kBackground{0.13f, 0.14f, 0.16f, 1};
constexpr engine::Color kPlayerPath{1.0f, 0.85f, 0.1f, 1};
constexpr engine::Color kEnemyPath{0.9f, 0.3f, 0.25f, 0.7f};
constexpr engine::Color kKillMark{1.0f, 0.2f, 0.15f, 1};
constexpr engine::Color kDeathMark{0.3f, 0.55f, 1.0f, 1};
constexpr engine::Color kZone{1.0f, 0.75f, 0.2f, 0.25f};

// Owns the image and its drawing context. `surface` must stay declared before `cr`, because
// members are built in that order and cr is created from it; copying is off so neither is freed
// twice.
struct Surface {
  cairo_surface_t* surface;
  cairo_t* cr;
  Surface(int w, int h) : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr(cairo_create(surface)) {}
  ~Surface() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
};

void Source(cairo_t* cr, const engine::Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// The level's static geometry from above, lower pieces first so what stands taller covers them.
void DrawPlan(cairo_t* cr, engine::Runtime& runtime, const PlanFrame& frame) {
  Source(cr, kBackground);
  cairo_paint(cr);
  std::vector<const engine::Collider*> solids, zones;
  for (const engine::Collider* c : engine::PhysicsWorld::Of(runtime).Colliders()) {
    // A trigger is never a solid, even when static. Triggers that belong to a side are left out of
    // the zones too.
    if (c->gameObject().isStatic() && !c->isTrigger) solids.push_back(c);
    if (c->isTrigger && SideOf(c->gameObject()) == Side::None) zones.push_back(c);
  }
  // Sorted by the top's height, not the base. Stable, so pieces with equal tops keep the order in
  // which the physics world lists them.
  std::stable_sort(solids.begin(), solids.end(), [](const engine::Collider* a, const engine::Collider* b) {
    return a->bounds().max().y < b->bounds().max().y;
  });
  const auto box = [&](const engine::Bounds& b) {
    // Pixel y grows as z falls, so the upper-left corner pairs the smallest x with the largest z;
    // this keeps the rectangle's width and height positive.
    const engine::Vec2 lo = frame.ToPixel({b.min().x, b.max().z}), hi = frame.ToPixel({b.max().x, b.min().z});
    cairo_rectangle(cr, lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
  };
  for (const engine::Collider* c : solids) {
    const engine::Bounds b = c->bounds();
    engine::Color color = TagColor(c->gameObject().tag());
    // Taller pieces read lighter, so walls stand out from the floor.
    const float lift = std::clamp(b.max().y / 6, 0.0f, 1.0f) * 0.35f;
    // A top at height 0 or below gives a factor of 0.65, one at 3 gives 0.825, and one at 6 or
    // more gives 1.
    color = {color.r * (0.65f + lift), color.g * (0.65f + lift), color.b * (0.65f + lift), 1};
    box(b);
    Source(cr, color);
    // Keeps the path after filling, so the stroke below outlines the same rectangle.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  // Zones come after the solids, and their low alpha lets the geometry show through.
  for (const engine::Collider* c : zones) {
    box(c->bounds());
    Source(cr, kZone);
    cairo_fill(cr);
  }
}

void Text(cairo_t* cr, double x, double y, double size, const std::string& s, const engine::Color& c) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  Source(cr, c);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, s.c_str());
}

// Both diagonals go into one path and one stroke, so a translucent colour would not darken where
// they meet.
void MarkCross(cairo_t* cr, engine::Vec2 p, double r, const engine::Color& c) {
  Source(cr, c);
  cairo_set_line_width(cr, 2.5);
  cairo_move_to(cr, p.x - r, p.y - r);
  cairo_line_to(cr, p.x + r, p.y + r);
  cairo_move_to(cr, p.x + r, p.y - r);
  cairo_line_to(cr, p.x - r, p.y + r);
  cairo_stroke(cr);
}

void Dot(cairo_t* cr, engine::Vec2 p, double r, const engine::Color& c) {
  Source(cr, c);
  cairo_arc(cr, p.x, p.y, r, 0, 2 * 3.14159265);
  cairo_fill(cr);
}

// A legend row: a swatch drawn by `mark` and its words.
template <class Mark>
void LegendRow(cairo_t* cr, const PlanFrame& frame, int row, const std::string& words, Mark&& mark) {
  // Rows are 26 pixels apart: with the default margin of 40, row 0 has its baseline at 80 and row
  // 3 at 158. The swatch is centred 5 above the baseline to sit level with the words.
  const double x = frame.width - static_cast<double>(frame.legend) + 10, y = frame.margin + 40.0 + row * 26;
  mark(engine::Vec2{static_cast<float>(x + 8), static_cast<float>(y - 5)});
  Text(cr, x + 24, y, 13, words, {0.9f, 0.9f, 0.9f, 1});
}

bool Finish(Surface& s, const std::filesystem::path& file, std::string& error) {
  cairo_surface_flush(s.surface);
  if (file.has_parent_path()) {
    // The error code form does not throw. A folder that could not be made shows up as a failed
    // write just below, which fills `error`.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
  }
  const cairo_status_t status = cairo_surface_write_to_png(s.surface, file.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    error = fmt::format("cannot write {} ({})", file.string(), cairo_status_to_string(status));
    return false;
  }
  return true;
}

}  // namespace

// With worldMin.x = -20, worldMax.y = 20, scale 18 and margin 40, the world point (0, 20) lands on
// pixel (400, 40). The vectors' y holds world z.
engine::Vec2 PlanFrame::ToPixel(engine::Vec2 p) const {
  return {margin + (p.x - worldMin.x) * scale, margin + (worldMax.y - p.y) * scale};
}

PlanFrame FrameOf(engine::Runtime& runtime, float longSide) {
  PlanFrame frame;
  // The box starts inside out, so the first static collider sets both corners; if there is none it
  // stays that way and the test after the loop sees it.
  engine::Vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const engine::Collider* c : engine::PhysicsWorld::Of(runtime).Colliders()) {
    if (!c->gameObject().isStatic()) continue;
    const engine::Bounds b = c->bounds();
    lo = glm::min(lo, engine::Vec2{b.min().x, b.min().z});
    hi = glm::max(hi, engine::Vec2{b.max().x, b.max().z});
  }
  // A scene without static colliders gets a 40 by 40 area, which at the default long side means
  // scale 18 and a picture of 1000 by 800.
  if (lo.x > hi.x) lo = {-20, -20}, hi = {20, 20};
  frame.worldMin = lo;
  frame.worldMax = hi;
  // The floor of 1 keeps a scene with almost no extent from dividing by zero or blowing up the
  // scale.
  frame.scale = longSide / std::max({hi.x - lo.x, hi.y - lo.y, 1.0f});
  frame.width = static_cast<int>(std::ceil((hi.x - lo.x) * frame.scale + 2 * frame.margin + frame.legend));
  // A long, flat map still gets 260 pixels of height, so the four legend rows fit beside it.
  frame.height = std::max(static_cast<int>(std::ceil((hi.y - lo.y) * frame.scale + 2 * frame.margin)), 260);
  return frame;
}

// Layers go plan, enemy paths, player path, kill crosses, death dots, then scene name and legend.
// Returns false with `error` set when the file cannot be written.
bool WriteMatchPicture(engine::Runtime& runtime, const app::MatchTrace& trace, const std::filesystem::path& file,
                       std::string& error) {
  const PlanFrame frame = FrameOf(runtime);
  Surface s(frame.width, frame.height);
  cairo_t* cr = s.cr;
  DrawPlan(cr, runtime, frame);
  // Enemies' paths under the player's.
  for (int pass = 0; pass < 2; ++pass) {
    for (const app::MatchTrace::Path& path : trace.paths) {
      // Pass 0 lets enemies through and pass 1 the player. Empty paths are skipped because front()
      // needs a point.
      if (path.player != (pass == 1) || path.points.empty()) continue;
      Source(cr, path.player ? kPlayerPath : kEnemyPath);
      cairo_set_line_width(cr, path.player ? 3 : 1.5);
      const engine::Vec2 first = frame.ToPixel(path.points.front());
      cairo_move_to(cr, first.x, first.y);
      for (const engine::Vec2& p : path.points) {
        const engine::Vec2 q = frame.ToPixel(p);
        cairo_line_to(cr, q.x, q.y);
      }
      cairo_stroke(cr);
    }
  }
  for (const engine::Vec2& k : trace.kills) MarkCross(cr, frame.ToPixel(k), 6, kKillMark);
  for (const engine::Vec2& d : trace.deaths) Dot(cr, frame.ToPixel(d), 7, kDeathMark);
  Text(cr, frame.width - static_cast<double>(frame.legend) + 10, frame.margin + 10.0, 16, runtime.activeScene().name(),
       {1, 1, 1, 1});
  LegendRow(cr, frame, 0, "player's path", [&](engine::Vec2 p) {
    Source(cr, kPlayerPath);
    cairo_rectangle(cr, p.x - 8, p.y - 2, 16, 4);
    cairo_fill(cr);
  });
  LegendRow(cr, frame, 1, "enemies' paths", [&](engine::Vec2 p) {
    Source(cr, kEnemyPath);
    cairo_rectangle(cr, p.x - 8, p.y - 1, 16, 2);
    cairo_fill(cr);
  });
  LegendRow(cr, frame, 2, fmt::format("kills ({})", trace.kills.size()),
            [&](engine::Vec2 p) { MarkCross(cr, p, 6, kKillMark); });
  LegendRow(cr, frame, 3, fmt::format("player died ({})", trace.deaths.size()),
            [&](engine::Vec2 p) { Dot(cr, p, 7, kDeathMark); });
  return Finish(s, file, error);
}

// Counts the points per square cell, then tints each occupied cell by its share of the highest
// count.
bool WriteHeatMap(engine::Runtime& runtime, const app::HeatMap& heat, const std::filesystem::path& file,
                  std::string& error) {
  const PlanFrame frame = FrameOf(runtime);
  Surface s(frame.width, frame.height);
  cairo_t* cr = s.cr;
  DrawPlan(cr, runtime, frame);
  const auto cells = [&](const std::vector<engine::Vec2>& points) {
    std::map<std::pair<int, int>, int> count;
    for (const engine::Vec2& p : points) {
      // Floor, not a plain cast: x = -0.5 belongs to cell -1, while a cast would round toward zero
      // and make cell 0 twice as wide.
      ++count[{static_cast<int>(std::floor(p.x / kHeatCell)), static_cast<int>(std::floor(p.y / kHeatCell))}];
    }
    return count;
  };
  const auto kills = cells(heat.kills), deaths = cells(heat.deaths);
  // One maximum for both maps makes their shades comparable, and starting at 1 avoids dividing by
  // zero.
  int most = 1;
  for (const auto* m : {&kills, &deaths}) {
    for (const auto& [cell, n] : *m) most = std::max(most, n);
  }
  const auto paint = [&](const std::map<std::pair<int, int>, int>& m, const engine::Color& c) {
    for (const auto& [cell, n] : m) {
      // The upper-left pixel comes from the cell's far z edge, hence second + 1: cell (3, -1)
      // covers x 6 to 8 and z -2 to 0, and starts at world (6, 0).
      const engine::Vec2 lo =
          frame.ToPixel({static_cast<float>(cell.first) * kHeatCell, static_cast<float>(cell.second + 1) * kHeatCell});
      const float side = kHeatCell * frame.scale;
      cairo_rectangle(cr, lo.x, lo.y, side, side);
      // With a maximum of 4, one fall gives alpha 0.5875 and four give 1; the base of 0.45 keeps
      // single falls visible.
      Source(cr, {c.r, c.g, c.b, 0.45f + 0.55f * static_cast<float>(n) / static_cast<float>(most)});
      cairo_fill(cr);
    }
  };
  paint(kills, kKillMark);
  // Painted second, so in a cell with both kinds the deaths' colour lies over the kills'.
  paint(deaths, kDeathMark);
  Text(cr, frame.margin, frame.margin - 14, 16, heat.title, {1, 1, 1, 1});
  LegendRow(cr, frame, 0, fmt::format("enemies fell ({})", heat.kills.size()), [&](engine::Vec2 p) {
    Source(cr, kKillMark);
    cairo_rectangle(cr, p.x - 7, p.y - 7, 14, 14);
    cairo_fill(cr);
  });
  LegendRow(cr, frame, 1, fmt::format("player fell ({})", heat.deaths.size()), [&](engine::Vec2 p) {
    Source(cr, kDeathMark);
    cairo_rectangle(cr, p.x - 7, p.y - 7, 14, 14);
    cairo_fill(cr);
  });
  // The empty mark leaves this row as words alone, explaining the shading.
  LegendRow(cr, frame, 2, fmt::format("{} m cells, stronger: more", kHeatCell), [](engine::Vec2) {});
  return Finish(s, file, error);
}

}  // namespace korvadine::frontend
