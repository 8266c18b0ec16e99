#pragma once

#include <memory>

namespace korvadine {

class GamePlane;
class MatchScreens;

// The match's screens as the HUD answers them. Holds the HUD weakly: once it is gone every call
// does nothing (and a revival question is not taken).
std::unique_ptr<MatchScreens> MakeHudMatchScreens(GamePlane& hud);

}  // namespace korvadine
