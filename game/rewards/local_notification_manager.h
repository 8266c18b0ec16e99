#pragma once

#include <string_view>

#include "game/rewards/notification_info.h"

namespace services::notifications {
struct Notification;
}

namespace korvadine {

// Schedules the reminders on the device's local notifications, on the app's one channel (id the
// package, name the product).
class LocalNotificationManager {
 public:
  static LocalNotificationManager& Instance();

  // A day, in seconds: the repeating reminder's period and first delay.
  static constexpr double DelayTime = 86400;
  static constexpr double kMultilineDelay = 5;
  // The local-notifications plugin's bell, and the icon the app ships for notifications.
  static constexpr std::string_view kSmallIcon = "icon_bell";
  static constexpr std::string_view kSmallIconColour = "#FFFFFF";
  static constexpr std::string_view kLargeIcon = "app_icon";

  // Shown once, delaySeconds from now. Returns the notification's id, 0 when the schedule could
  // not be stored (logged; the game goes on).
  int SendCustomSchedule(const Info& info, double delaySeconds);
  // Shown every DelayTime seconds, the first time DelayTime from now.
  int SendCustomScheduleRepeated(const Info& info);
  int ScheduleMultiline(const Info& info);
  void CancelAllNotifications();

 private:
  int Send(const Info& info, double delaySeconds, double repeatSeconds);
};

}  // namespace korvadine
