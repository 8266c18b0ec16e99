#pragma once

#include <string>

#include "game/core/floating_tip.h"

namespace korvadine {

// The floating tip: one line of text shown for a moment. Its text sits on the child
// "Text_Content".
class Tips : public FloatingTip {
 public:
  static constexpr const char* kTextName = "Text_Content";
  void SetContent(const std::string& content) override;
};

}  // namespace korvadine
