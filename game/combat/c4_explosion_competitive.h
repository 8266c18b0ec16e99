#pragma once

#include "game/combat/explosion.h"

namespace korvadine {

enum class GameState : int;

// A defuse-mode bomb: planted at match start, removed when defused, and blown up when the match
// ends with it still standing.
class C4Explosion_Competitive : public Explosion {
 public:
  C4Explosion_Competitive() : Explosion(true) {}

  bool _isExplosed = false;

  void OnEnable() override;
  void OnDisable() override;

  // At most once: silences the beep, blasts, and goes at the end of the frame.
  void DoC4Bomb();
  // A defused bomb leaves the minimap and the scene without a blast.
  void DestroyC4Bomb();
  void OnGameStateChanged(GameState state);
};

}  // namespace korvadine
