#pragma once

#include <string>

#include "game/core/game_types.h"

namespace korvadine {

// One reminder's texts.
struct Info {
  std::string ticker = "Come back and have fun!";
  std::string title = "Come back and have fun!";
  std::string message = "You haven't played one day, waiting for you!";
};

// Builds the reminders of one start in turn: the sign-in reminder, the lucky-draw reminder, then
// the come-back reminder (repeated for any later call).
class NotificationInfo {
 public:
  static NotificationInfo* GetInstance();

  // Advances messageIndex on every call, for any language.
  Info GetNotificationInfo(GameLanguage language);

  Info _littleInfo;
  int messageIndex = 0;
};

}  // namespace korvadine
