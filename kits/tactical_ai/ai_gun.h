#pragma once

#include "engine/object.h"

namespace kits {

// An enemy soldier's gun. For now it carries the volumes of its shot and reload sounds, which
// the game scales with the player's sound switch; firing arrives with the soldiers.
class AIGun : public engine::Component {
 public:
  float bulletSoundVolume = 1;
  float reloadSoundVolume = 1;
};

}  // namespace kits
