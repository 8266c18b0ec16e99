#pragma once

#include "engine/object.h"
#include "kits/fpc/activity.h"

namespace kits {

// The player's shared state: what it is doing and how healthy it is. Input, damage and weapons
// talk through it instead of to each other.
class PlayerEventHub : public engine::Component {
 public:
  Activity Dead{"Dead"};
  Activity Attack{"Attack"};
  Activity Zoom{"Zoom"};
  Activity Reload{"Reload"};

  float Health = 100;
  bool firstPersonView = true;

  void SetFirstPersonView(bool value) { firstPersonView = value; }

  // Blocks count in this runtime's game time.
  void Awake() override;
};

}  // namespace kits
