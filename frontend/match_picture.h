#pragma once

#include <filesystem>
#include <string>

#include "app/front_end.h"
#include "engine/math.h"

namespace engine {
class Runtime;
}

namespace korvadine::frontend {

// How a map's ground plan sits on a picture: world x to the right, world z up (north at the top).
struct PlanFrame {
  engine::Vec2 worldMin{0, 0};
  engine::Vec2 worldMax{0, 0};
  float scale = 1;     // pixels a metre
  float margin = 40;   // pixels around the plan
  float legend = 200;  // pixels right of the plan for the legend
  int width = 0, height = 0;

  // The picture's pixel (origin top left) for a world x/z point.
  engine::Vec2 ToPixel(engine::Vec2 worldXZ) const;
};

// The frame that holds the active scene's static geometry at about `longSide` pixels.
PlanFrame FrameOf(engine::Runtime& runtime, float longSide = 720);

// Cells of this many metres gather a heat map's marks.
inline constexpr float kHeatCell = 2;

// The top-down plan of the active scene (static geometry by tag, zones translucent) with the
// player's path, the enemies' paths, where enemies fell and where the player fell.
bool WriteMatchPicture(engine::Runtime& runtime, const app::MatchTrace& trace, const std::filesystem::path& file,
                       std::string& error);
// The plan with the cells where enemies fell (red) and the player fell (blue), stronger where more
// did, the title and a legend.
bool WriteHeatMap(engine::Runtime& runtime, const app::HeatMap& heat, const std::filesystem::path& file,
                  std::string& error);

}  // namespace korvadine::frontend
