#pragma once

#include <functional>
#include <memory>

namespace engine {
class Component;
}

namespace korvadine {

// The rewarded videos screens may offer. The ad subsystem installs its implementation; while
// none is installed no video is ever available.
class RewardVideo {
 public:
  virtual ~RewardVideo() = default;
  virtual bool IsRewardVideoLoaded() = 0;
  // Plays the loaded video; `callback(isSuccess)` runs once when it ends, and never once `owner`
  // is gone.
  virtual void ShowRewardVideo(const engine::Component& owner, std::function<void(bool)> callback) = 0;

  // Held by the current runtime from then on; replaces any earlier one.
  static void Install(std::unique_ptr<RewardVideo> ads);
  static RewardVideo* Installed();
};

}  // namespace korvadine
