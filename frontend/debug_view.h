#pragma once

namespace engine {
class Runtime;
}

namespace korvadine::frontend {

class Painter;
struct View;

// What the game's agents know, drawn over the world: the walkable cells of the navigation grid,
// each agent's path, each engaged soldier's line to the player, the cover points soldiers chose,
// and the level designer's markers (spawns, bomb sites, player starts).
class DebugView {
 public:
  explicit DebugView(Painter& painter) : painter_(painter) {}
  void Draw(engine::Runtime& runtime, const View& view);

 private:
  Painter& painter_;
};

}  // namespace korvadine::frontend
