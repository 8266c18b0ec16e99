#pragma once

#include "game/combat/explosion.h"

namespace korvadine {

// The blast a launcher shell leaves behind; it hurts AI combatants only, never the player.
class BombExplosion : public Explosion {
 public:
  BombExplosion() : Explosion(false) {}

  // Blasts, plays the explosion, and goes at the end of the frame.
  void DoBoom();
};

}  // namespace korvadine
