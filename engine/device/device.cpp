/*
 * Answers the game's questions from facts handed over at construction, keeps requested links in
 * call order for a later reader, and prefers a pinned time to the system clock.
 */
#include "engine/device/device.h"

#include <algorithm>
#include <utility>

namespace engine {

Device::Device(DeviceFacts facts) : facts_(std::move(facts)) {}

void Device::OpenURL(std::string url) { openedUrls_.push_back(std::move(url)); }

bool Device::IsPackageInstalled(std::string_view id) const {
  const auto& installed = facts_.installedPackages;
  return std::find(installed.begin(), installed.end(), id) != installed.end();
}

std::time_t Device::Now() const { return fixedNow_ ? *fixedNow_ : std::time(nullptr); }

}  // namespace engine
