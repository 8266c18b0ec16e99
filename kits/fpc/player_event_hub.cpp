#include "kits/fpc/player_event_hub.h"

#include "engine/runtime.h"

namespace kits {

void PlayerEventHub::Awake() {
  const engine::Time* clock = &runtime().time();
  for (Activity* a : {&Dead, &Attack, &Zoom, &Reload}) a->SetClock(clock);
}

}  // namespace kits
