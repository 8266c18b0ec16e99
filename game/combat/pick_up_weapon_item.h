#pragma once

#include "engine/object.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace korvadine {

class WeaponItem;

// A weapon lying where an enemy fell: walked over, it is handed to the player (the match driver
// does that on the pick-up event); left alone, it goes back to the pool after 3 to 5 s.
class PickUpWeaponItem : public engine::Component {
 public:
  const WeaponItem* targetWeaponItem = nullptr;
  engine::Ref<engine::AudioSource> audioSource;
  const engine::AudioClip* pickUpClip = nullptr;

  void OnEnable() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace korvadine
