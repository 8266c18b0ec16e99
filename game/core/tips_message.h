#pragma once

#include <string>

namespace korvadine {

// One loading-screen tip in the five languages.
struct TipsMessage {
  std::string chinese_Des;
  std::string chinese_Des_Tra;
  std::string english_Des;
  std::string japanese_Des;
  std::string portuguese_Des;

  // Value equality: the tip list keeps each distinct tip once.
  bool operator==(const TipsMessage&) const = default;
};

}  // namespace korvadine
