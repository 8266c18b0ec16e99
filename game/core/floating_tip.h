#pragma once

#include <string>

#include "engine/object.h"

namespace korvadine {

// What core code needs of the floating tip's component; the window layer provides it (Tips).
class FloatingTip : public engine::Component {
 public:
  virtual void SetContent(const std::string& content) = 0;
  // Shows `content` and removes the tip after `waittingTime` seconds of game time.
  virtual void ShowTips(const std::string& content, double waittingTime) = 0;
};

}  // namespace korvadine
