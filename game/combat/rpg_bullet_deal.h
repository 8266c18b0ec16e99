#pragma once

#include "engine/object.h"
#include "engine/ref.h"

namespace kits {
class PlayerEventHub;
}

namespace korvadine {

// The rocket shown on the launcher: hidden once the launcher has nothing left to fire.
class RPGBulletDeal : public engine::Component {
 public:
  engine::Ref<kits::PlayerEventHub> player;  // found when first needed
  engine::Ref<engine::GameObject> bullet;

  void Update() override;
};

}  // namespace korvadine
