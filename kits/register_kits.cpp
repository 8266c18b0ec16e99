#include "kits/register_kits.h"

#include "engine/types.h"
#include "kits/fpc/player_damage_handler.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/player_input.h"
#include "kits/fpc/weapon_handler.h"
#include "kits/minimap/minimap.h"
#include "kits/pool/spawn_pool.h"
#include "kits/ragdoll/hit_box.h"
#include "kits/ragdoll/ragdoll_manager.h"
#include "kits/tactical_ai/ai_gun.h"
#include "kits/touch/joystick.h"
#include "kits/touch/touch_button.h"
#include "kits/touch/touch_pad.h"

namespace kits {

void RegisterKitTypes() {
  auto& r = engine::TypeRegistry::Get();

  r.Component<PlayerEventHub>("PlayerEventHub").Field("firstPersonView", &PlayerEventHub::firstPersonView);
  r.Component<PlayerInput>("PlayerInput")
      .Field("allowGameplayInput", &PlayerInput::allowGameplayInput)
      .Field("mouseLookSensitivity", &PlayerInput::mouseLookSensitivity);
  r.Component<PlayerDamageHandler>("PlayerDamageHandler").Field("maxHealth", &PlayerDamageHandler::maxHealth);
  r.Component<WeaponHandler>("WeaponHandler").Field("currentWeaponIndex", &WeaponHandler::currentWeaponIndex);

  r.Component<TouchPad>("TouchPad").Field("keepTrackingOutside", &TouchPad::keepTrackingOutside);
  r.Component<Joystick>("Joystick").Field("keepTrackingOutside", &Joystick::keepTrackingOutside);
  r.Component<TouchButton>("TouchButton").Field("keepTrackingOutside", &TouchButton::keepTrackingOutside);

  r.Component<SpawnPool>("SpawnPool");

  r.Component<AIGun>("AIGun")
      .Field("bulletSoundVolume", &AIGun::bulletSoundVolume)
      .Field("reloadSoundVolume", &AIGun::reloadSoundVolume);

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

  r.Enum<MinimapMarkerKind>({{"Body", MinimapMarkerKind::Body}, {"Bomb", MinimapMarkerKind::Bomb}});
  r.Component<MinimapMarker>("MinimapMarker").Field("kind", &MinimapMarker::kind);
}

}  // namespace kits
