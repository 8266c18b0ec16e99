#pragma once

#include "engine/routine.h"
#include "game/combat/explosion.h"

namespace korvadine {

enum class GameState : int;

// A timed charge: blows up c4StayTime seconds after it becomes active, unless the match ends
// first, which only silences it.
class C4Explosion : public Explosion {
 public:
  C4Explosion() : Explosion(true) {}

  float c4StayTime = 5;

  void OnEnable() override;
  void OnDisable() override;
  void OnGameStateChanged(GameState state);

 private:
  void Detonate();

  engine::RoutineHandle _pending;
};

}  // namespace korvadine
