#pragma once

#include <vector>

#include "app/front_end.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace engine {
class Runtime;
}

namespace korvadine::app {

// Follows a match from outside, as a spectator with a notebook: the player's and every enemy's
// path on the ground, where each enemy fell and where the player fell. Called before each frame;
// a match played without a picture or positions never makes one.
class MatchRecorder {
 public:
  static constexpr double kPathStep = 0.25;  // game seconds between path points

  void Sample(engine::Runtime& runtime);
  const MatchTrace& trace() const { return trace_; }

 private:
  struct Body {
    engine::Ref<engine::GameObject> object;
    std::size_t path = 0;  // index into trace_.paths
    engine::Vec2 last{0, 0};
    bool enemy = false;
    bool seen = false;  // in the lists this frame
    bool down = false;
  };
  // The living entry for `object`, made when it first shows alive; null for a body first seen dead.
  Body* Track(engine::GameObject& object, bool enemy, bool dead);

  MatchTrace trace_;
  std::vector<Body> bodies_;
  double nextPointAt_ = 0;
  bool playerDown_ = false;
  bool hasPlayer_ = false;
  std::size_t playerPath_ = 0;
};

}  // namespace korvadine::app
