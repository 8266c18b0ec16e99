#pragma once

#include <string>

#include "engine/object.h"

namespace korvadine {

// A fall or a pit: the player who touches it dies, with no revival offered.
class DeathPlaceCheck : public engine::Component {
 public:
  std::string _localPlayerTag = "Player";

  void OnTriggerEnter(engine::Collider& other) override;
};

// An ammunition refill zone: standing in it runs the HUD's 2 s refill bar; leaving stops it.
class AddGunBullets : public engine::Component {
 public:
  std::string _localPlayerTag = "Player";

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

// Destroys its object this long after it becomes active.
class DelayDestroy : public engine::Component {
 public:
  float delayTime = 2;

  void OnEnable() override;
};

// Destroys its object when asked, after a delay.
class DestroyObj : public engine::Component {
 public:
  void DestroySelfObj(float seconds);
};

}  // namespace korvadine
