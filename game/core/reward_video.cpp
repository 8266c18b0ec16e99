/*
 * Forwards both static calls to the runtime's holder for this interface, which owns whatever
 * implementation was moved in.
 */
#include "game/core/reward_video.h"

#include <utility>

#include "engine/installed_hooks.h"

namespace korvadine {

void RewardVideo::Install(std::unique_ptr<RewardVideo> value) {
  engine::RuntimeHeld<RewardVideo>::Install(std::move(value));
}
RewardVideo* RewardVideo::Installed() { return engine::RuntimeHeld<RewardVideo>::Installed(); }

}  // namespace korvadine
