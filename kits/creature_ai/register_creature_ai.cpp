/*
 * Registers the zombie component, its tunable fields and its target enum with the engine under
 * string names.
 */
#include "engine/types.h"
#include "kits/creature_ai/zombie_body.h"
#include "kits/register_kits.h"

namespace kits {

void RegisterCreatureAiTypes(engine::TypeRegistry& r) {
  r.Enum<CreatureTargetType>(
      {{"None", CreatureTargetType::None}, {"Player", CreatureTargetType::Player}, {"AI", CreatureTargetType::AI}});
  // Only public settings are listed; running state such as the cooldown, the swing timer and the
  // dead flag stays out and starts from its member defaults.
  r.Component<ZombieBody>("ZombieBody")
      .Field("startingHealth", &ZombieBody::startingHealth)
      .Field("currentHealth", &ZombieBody::currentHealth)
      .Field("attackRange", &ZombieBody::attackRange)
      .Field("attackDamage", &ZombieBody::attackDamage)
      .Field("attackCooldown", &ZombieBody::attackCooldown)
      .Field("attackWindup", &ZombieBody::attackWindup)
      .Field("repathInterval", &ZombieBody::repathInterval)
      .Field("attackMask", &ZombieBody::attackMask);
}

}  // namespace kits
