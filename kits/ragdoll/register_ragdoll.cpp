/*
 * Gives the ragdoll kit's body part enum and its two components their text names in the type
 * registry, as one step of RegisterKitTypes.
 */
#include "engine/types.h"
#include "kits/ragdoll/hit_box.h"
#include "kits/ragdoll/ragdoll_manager.h"
#include "kits/register_kits.h"

namespace kits {

void RegisterRagdollTypes(engine::TypeRegistry& r) {
  // Each pair ties a text name to an enumerator, so a value added to BodyPart needs its own pair
  // here before it has a name.
  r.Enum<BodyPart>({{"Hips", BodyPart::Hips},
                    {"Spine", BodyPart::Spine},
                    {"Head", BodyPart::Head},
                    {"LeftArm", BodyPart::LeftArm},
                    {"RightArm", BodyPart::RightArm},
                    {"LeftLeg", BodyPart::LeftLeg},
                    {"RightLeg", BodyPart::RightLeg}});
  r.Component<RagdollManager>("RagdollManager")
      .Field("bones", &RagdollManager::bones)
      .Field("hitInterval", &RagdollManager::hitInterval)
      .Field("hitReactionDuration", &RagdollManager::hitReactionDuration);
  r.Component<HitBox>("HitBox")
      .Field("damageMultiplier", &HitBox::damageMultiplier)
      .Field("bodyPart", &HitBox::bodyPart)
      .Field("boneIndex", &HitBox::boneIndex)
      .Field("ragdollManager", &HitBox::ragdollManager);
}

}  // namespace kits
