#pragma once

#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/routine.h"

namespace kits {

// A thrown grenade (the root of the projectile template of a grenade weapon). Becoming active
// tells the game it was thrown and lights the fuse; at the blast every object root with a
// collider on `mask` within `radius` is handed to the grenade-damage hook once, then the grenade
// is destroyed.
class Grenade : public engine::Component {
 public:
  float fuse = 3;  // seconds of game time
  float radius = 8;
  engine::LayerMask mask = engine::kAllLayers;

  // Blows up now (at most once).
  void Explode();
  bool exploded() const { return exploded_; }

  void OnEnable() override;

 private:
  engine::RoutineHandle fuse_;
  bool exploded_ = false;
};

}  // namespace kits
