#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvadine::HarborKit::Utilities {

// The apps installed on the phone, asked of the platform once per run and kept.
class PackageManager {
 public:
  static const std::vector<std::string>& InstalledBundles();
  static bool IsPackageInstalled(std::string_view bundleId);
};

}  // namespace korvadine::HarborKit::Utilities
