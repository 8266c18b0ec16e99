#pragma once

#include "engine/object.h"

namespace korvadine {

// Lets core code ask whether a match is running without knowing the match layer: the match
// driver registers itself when it wakes, and the link reads empty once the driver is destroyed.
class MatchLink {
 public:
  static void SetDriver(engine::Component* driver);
  static bool IsDriverAlive();
};

}  // namespace korvadine
