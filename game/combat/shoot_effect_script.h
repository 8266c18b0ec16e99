#pragma once

#include "engine/object.h"

namespace korvadine {

// A pooled impact effect that hands itself back to the pool once its particles are done.
class ShootEffectScript : public engine::Component {
 public:
  float hitParticleDuration = 5.5f;

  void DesSpawn();
};

}  // namespace korvadine
