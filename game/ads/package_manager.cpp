/*
 * Answers which apps are installed from a list copied out of the device facts at the first
 * question and then kept with the current runtime.
 */
#include "game/ads/package_manager.h"

#include <algorithm>
#include <optional>

#include "engine/runtime.h"

namespace korvadine::HarborKit::Utilities {

namespace {
struct InstalledBundleList {
  std::optional<std::vector<std::string>> names;
};
}  // namespace

const std::vector<std::string>& PackageManager::InstalledBundles() {
  engine::Runtime& rt = engine::Runtime::Current();
  InstalledBundleList& kept = rt.Singleton<InstalledBundleList>();
  // The optional is tested, not the list's size, so an empty list also counts as fetched.
  if (!kept.names) kept.names = rt.device().facts().installedPackages;
  return *kept.names;
}

bool PackageManager::IsPackageInstalled(std::string_view bundleId) {
  const std::vector<std::string>& installed = InstalledBundles();
  return std::find(installed.begin(), installed.end(), bundleId) != installed.end();
}

}  // namespace korvadine::HarborKit::Utilities
