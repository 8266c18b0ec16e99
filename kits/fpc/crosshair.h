#pragma once

#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/ref.h"

namespace kits {

// What is under the crosshair: a ray from this (camera) object along its view finds a candidate
// on `targetMask`, or, when it meets none, a sphere cast of `assistedRadius` does; it is tracked
// when a ray to it meets nothing on `blockerMask` first. Checked every `interval` frames (staggered to save queries);
// after each check the tracking hook gets the target or nullptr.
class Crosshair : public engine::Component {
 public:
  float assistedRadius = 1;
  float range = 100;
  engine::LayerMask targetMask = 1u << 25;
  // Everything but the enemy and hit-box layers blocks the view.
  engine::LayerMask blockerMask = ~((1u << 25) | (1u << 23) | (1u << 11) | (1u << 10) | (1u << 31));
  int interval = 1;

  engine::Transform* tracked() const { return tracked_.get(); }
  // Runs the check now; returns the tracked target.
  engine::Transform* Track();

  void Update() override;

 private:
  engine::Ref<engine::Transform> tracked_;
  int countdown_ = 0;
};

}  // namespace kits
