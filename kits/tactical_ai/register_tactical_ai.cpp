/*
 * Gives the tactical AI kit's two enums and five components their text names in the type registry.
 * Each entry pairs a string with an enumerator or a member pointer, so renaming a member in code
 * leaves its registered name alone. Working state such as timers, the current mode and the rounds
 * left has no entry.
 */
#include "engine/types.h"
#include "kits/register_kits.h"
#include "kits/tactical_ai/ai_gun.h"
#include "kits/tactical_ai/ai_target.h"
#include "kits/tactical_ai/aim_rotation.h"
#include "kits/tactical_ai/soldier_brain.h"
#include "kits/tactical_ai/soldier_health.h"

namespace kits {

void RegisterTacticalAiTypes(engine::TypeRegistry& r) {
  r.Enum<SoldierSide>({{"Enemy", SoldierSide::Enemy}, {"Teammate", SoldierSide::Teammate}});
  r.Enum<IdleBehaviour>({{"Search", IdleBehaviour::Search}, {"Wander", IdleBehaviour::Wander}});
  // MuzzlePosition reads muzzleOffset only while muzzle is empty, so setting both leaves the
  // offset without effect.
  r.Component<AIGun>("AIGun")
      .Field("bullet", &AIGun::bullet)
      .Field("muzzle", &AIGun::muzzle)
      .Field("muzzleOffset", &AIGun::muzzleOffset)
      .Field("spreadX", &AIGun::spreadX)
      .Field("spreadY", &AIGun::spreadY)
      .Field("fireRate", &AIGun::fireRate)
      .Field("magazineSize", &AIGun::magazineSize)
      .Field("reloadTime", &AIGun::reloadTime)
      .Field("bulletSoundVolume", &AIGun::bulletSoundVolume)
      .Field("reloadSoundVolume", &AIGun::reloadSoundVolume);
  r.Component<SoldierHealth>("SoldierHealth")
      .Field("maxHealth", &SoldierHealth::maxHealth)
      .Field("health", &SoldierHealth::health);
  // highQuality sits on the aim but is read by the brain, which halves the aim error and settling
  // time with it; TurnToward uses angularSpeed alone.
  r.Component<AimRotation>("AimRotation")
      .Field("angularSpeed", &AimRotation::angularSpeed)
      .Field("highQuality", &AimRotation::highQuality);
  // checkInterval is also the upper end of the random first delay drawn in Start.
  r.Component<AITarget>("AITarget")
      .Field("sightRange", &AITarget::sightRange)
      .Field("eyeHeight", &AITarget::eyeHeight)
      .Field("targetHeight", &AITarget::targetHeight)
      .Field("checkInterval", &AITarget::checkInterval)
      .Field("sightMask", &AITarget::sightMask);
  // Most Min and Max pairs here are the two ends of a random draw in the brain. aimErrorMax and
  // aimErrorMin differ: they are the start and end of a blend over aimSettleTime.
  r.Component<SoldierBrain>("SoldierBrain")
      .Field("side", &SoldierBrain::side)
      .Field("idleBehaviour", &SoldierBrain::idleBehaviour)
      .Field("fightRange", &SoldierBrain::fightRange)
      .Field("reactionTime", &SoldierBrain::reactionTime)
      .Field("aimErrorMax", &SoldierBrain::aimErrorMax)
      .Field("aimErrorMin", &SoldierBrain::aimErrorMin)
      .Field("aimSettleTime", &SoldierBrain::aimSettleTime)
      .Field("fireCone", &SoldierBrain::fireCone)
      .Field("wanderRadius", &SoldierBrain::wanderRadius)
      .Field("wanderPauseMin", &SoldierBrain::wanderPauseMin)
      .Field("wanderPauseMax", &SoldierBrain::wanderPauseMax)
      .Field("followDistance", &SoldierBrain::followDistance)
      .Field("repathInterval", &SoldierBrain::repathInterval)
      .Field("burstMin", &SoldierBrain::burstMin)
      .Field("burstMax", &SoldierBrain::burstMax)
      .Field("coverRadius", &SoldierBrain::coverRadius)
      .Field("coverHeight", &SoldierBrain::coverHeight)
      .Field("coverHoldMin", &SoldierBrain::coverHoldMin)
      .Field("coverHoldMax", &SoldierBrain::coverHoldMax)
      .Field("coverCooldown", &SoldierBrain::coverCooldown)
      .Field("memoryTime", &SoldierBrain::memoryTime)
      .Field("coverMask", &SoldierBrain::coverMask);
}

}  // namespace kits
