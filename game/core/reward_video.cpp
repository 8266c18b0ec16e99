#include "game/core/reward_video.h"

#include <utility>

#include "engine/runtime.h"

namespace korvadine {

namespace {
struct RewardVideoSlot {
  std::unique_ptr<RewardVideo> ads;
};
}  // namespace

void RewardVideo::Install(std::unique_ptr<RewardVideo> ads) {
  engine::Runtime::Current().Singleton<RewardVideoSlot>().ads = std::move(ads);
}

RewardVideo* RewardVideo::Installed() {
  engine::Runtime* rt = engine::Runtime::CurrentOrNull();
  return rt ? rt->Singleton<RewardVideoSlot>().ads.get() : nullptr;
}

}  // namespace korvadine
