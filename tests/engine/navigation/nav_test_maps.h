#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/navigation/nav_grid.h"

namespace korvadine::test {

// A map drawn in text, one metre per character, rows split at '\n': row i is z in [i, i+1),
// column j is x in [j, j+1).
// '#' is a wall two metres high; 'S' and 'G' mark a start and a goal on the floor, 's' and 'g'
// the same inside a wall.
struct TextMap {
  engine::NavBakeInput input;
  engine::Vec3 start{0, 0, 0};
  engine::Vec3 goal{0, 0, 0};

  explicit TextMap(std::string_view drawn) : TextMap(Rows(drawn)) {}
  explicit TextMap(const std::vector<std::string>& rows) {
    input.extentMin = {0, 0, 0};
    input.extentMax = {static_cast<float>(rows.empty() ? 0 : rows[0].size()), 0, static_cast<float>(rows.size())};
    for (std::size_t z = 0; z < rows.size(); ++z) {
      for (std::size_t x = 0; x < rows[z].size(); ++x) {
        const char c = rows[z][x];
        const engine::Vec3 centre{static_cast<float>(x) + 0.5f, 0, static_cast<float>(z) + 0.5f};
        if (c == '#' || c == 's' || c == 'g') {
          input.obstacles.push_back({{centre.x - 0.5f, 0, centre.z - 0.5f}, {centre.x + 0.5f, 2, centre.z + 0.5f}});
        }
        if (c == 'S' || c == 's') start = centre;
        if (c == 'G' || c == 'g') goal = centre;
      }
    }
  }

  static std::vector<std::string> Rows(std::string_view drawn) {
    std::vector<std::string> rows;
    std::size_t from = 0;
    for (std::size_t at = drawn.find('\n'); at != std::string_view::npos; at = drawn.find('\n', from)) {
      rows.emplace_back(drawn.substr(from, at - from));
      from = at + 1;
    }
    rows.emplace_back(drawn.substr(from));
    return rows;
  }
};

// One cell per character and no growth, so a drawn map is exactly its grid.
inline engine::NavBakeSettings ExactCells() {
  engine::NavBakeSettings s;
  s.cellSize = 1;
  s.agentRadius = 0;
  return s;
}

}  // namespace korvadine::test
