#pragma once

#include <string>

namespace korvadine {

// One weapon's description in the five languages, keyed by weaponName.
struct WeaponMessage {
  std::string weaponName;
  std::string chinese_Des;
  std::string chinese_Des_Tra;
  std::string english_Des;
  std::string japanese_Des;
  std::string portuguese_Des;

  bool operator==(const WeaponMessage&) const = default;
};

}  // namespace korvadine
