#pragma once

namespace korvadine {

// Fixed rules of the game.
struct GameConfig {
  static constexpr int eachMapLevelCount = 40;
};

}  // namespace korvadine
