/*
 * Turns a reminder's texts into a notification and hands it to the device's notification center.
 * The public scheduling calls differ only in the delay and repeat they pass to Send, which builds
 * the channel and the notification together. A storage error ends as a logged warning, so callers
 * learn of a failed schedule only from the returned 0.
 */
#include "game/rewards/local_notification_manager.h"

#include <cstdint>
#include <string>

#include "engine/runtime.h"
#include "services/notifications/notification_center.h"

namespace korvadine {

namespace notify = services::notifications;

LocalNotificationManager& LocalNotificationManager::Instance() {
  return engine::Runtime::Current().Singleton<LocalNotificationManager>();
}

// A repeat of 0 is what the one-time reminders pass.
int LocalNotificationManager::SendCustomSchedule(const Info& info, double delaySeconds) {
  return Send(info, delaySeconds, 0);
}

int LocalNotificationManager::SendCustomScheduleRepeated(const Info& info) { return Send(info, DelayTime, DelayTime); }

int LocalNotificationManager::ScheduleMultiline(const Info& info) { return Send(info, kMultilineDelay, 0); }

void LocalNotificationManager::CancelAllNotifications() {
  engine::Runtime& rt = engine::Runtime::Current();
  // Only NotificationFileError is handled here, as in Send; another exception would reach the
  // caller.
  try {
    notify::NotificationCenter::Of(rt).CancelAll();
  } catch (const notify::NotificationFileError& e) {
    rt.log().Warningf("notifications not cancelled: {}", e.what());
  }
}

int LocalNotificationManager::Send(const Info& info, double delaySeconds, double repeatSeconds) {
  engine::Runtime& rt = engine::Runtime::Current();
  try {
    notify::NotificationCenter& center = notify::NotificationCenter::Of(rt);
    const engine::DeviceFacts& facts = rt.device().facts();
    // The app's one channel, made sure of by each send in the same write as the notification.
    const notify::Channel channel{facts.packageId, facts.productName, notify::Importance::High};
    notify::Notification n;
    n.id = center.NewNotificationId();
    n.title = info.title;
    n.text = info.message;
    n.ticker = info.ticker;
    n.group = facts.productName;
    // The cast drops fractions: a repeat of 0.5 would become 0, the same as a one-time reminder.
    // DelayTime is whole, so it passes unchanged.
    n.repeatSeconds = static_cast<std::int64_t>(repeatSeconds);
    n.sound = true;
    n.vibration = true;
    n.lights = true;
    n.exact = true;
    n.multiline = true;
    n.smallIcon = std::string(kSmallIcon);
    n.smallIconColour = std::string(kSmallIconColour);
    n.largeIcon = std::string(kLargeIcon);
    center.ScheduleAfter(channel, n, delaySeconds);
    return n.id;
  } catch (const notify::NotificationFileError& e) {
    rt.log().Warningf("notification not scheduled: {}", e.what());
    return 0;
  }
}

}  // namespace korvadine
