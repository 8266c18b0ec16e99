/*
 * Registers the names of the zombie body parts, then the zombie's health component and its hit
 * box, with the members that authored data may set.
 */
#include "engine/audio/audio_source.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/types.h"
#include "game/combat/register_combat.h"
#include "game/combat/zombie_box.h"
#include "game/combat/zombie_health.h"
#include "kits/creature_ai/zombie_body.h"

namespace korvadine {

void RegisterZombieTypes(engine::TypeRegistry& r) {
  // The pairs are written out by hand, so a new ZombieBodyType value has no name here until a pair
  // is added.
  r.Enum<ZombieBox::ZombieBodyType>(
      {{"Head", ZombieBox::ZombieBodyType::Head}, {"Body", ZombieBox::ZombieBodyType::Body}});
  r.Component<ZombieHealth>("ZombieHealth")
      .Field("_emeraledAiSyatem", &ZombieHealth::_emeraledAiSyatem)
      .Field("naveAgent", &ZombieHealth::naveAgent)
      .Field("_audioSource", &ZombieHealth::_audioSource)
      .Field("_deathClips", &ZombieHealth::_deathClips)
      .Field("_attackClips", &ZombieHealth::_attackClips)
      .Field("_injuredClips", &ZombieHealth::_injuredClips);
  // The _zh field lets authored data set the box's link.
  r.Component<ZombieBox>("ZombieBox")
      .Field("zbt", &ZombieBox::zbt)
      .Field("headShotSpace", &ZombieBox::headShotSpace)
      .Field("_zh", &ZombieBox::_zh);
}

}  // namespace korvadine
