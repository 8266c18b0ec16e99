#include "engine/types.h"
#include "kits/register_kits.h"
#include "kits/tactical_ai/ai_gun.h"

namespace kits {

void RegisterTacticalAiTypes(engine::TypeRegistry& r) {
  r.Component<AIGun>("AIGun")
      .Field("bulletSoundVolume", &AIGun::bulletSoundVolume)
      .Field("reloadSoundVolume", &AIGun::reloadSoundVolume);
}

}  // namespace kits
