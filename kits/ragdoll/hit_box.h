#pragma once

#include "engine/object.h"
#include "engine/ref.h"

namespace kits {

class RagdollManager;

// Which part of a body a hit box covers. The numbers are stored in templates and read by the
// game's damage rules (a head hit is a headshot), so they never change.
enum class BodyPart : int {
  Hips = 0,
  Spine = 1,
  Head = 2,
  LeftArm = 3,
  RightArm = 4,
  LeftLeg = 5,
  RightLeg = 6,
};

// A volume of a body that bullets can hit, next to the collider that the ray finds. It tells the
// shooter how hard the hit counts, where on the body it landed and which ragdoll bone to push.
class HitBox : public engine::Component {
 public:
  float damageMultiplier = 1;
  BodyPart bodyPart = BodyPart::Spine;
  int boneIndex = 0;  // into the manager's bones
  // Authored; when left empty the nearest manager above is taken on creation.
  engine::Ref<RagdollManager> ragdollManager;

  RagdollManager* manager() const { return ragdollManager.get(); }
  bool isHead() const { return bodyPart == BodyPart::Head; }

  void Awake() override;
};

}  // namespace kits
