#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/system.h"

namespace engine {
class Runtime;
}

namespace services::notifications {

enum class Importance { Low, Default, High };
std::string_view ToString(Importance importance);
std::optional<Importance> ParseImportance(std::string_view text);

struct Channel {
  std::string id;
  std::string name;
  Importance importance = Importance::Default;

  bool operator==(const Channel&) const = default;
};

// One local notification as the platform shows it.
struct Notification {
  int id = 0;
  std::string channelId;
  std::string title;
  std::string text;
  std::string ticker;
  std::string group;
  std::int64_t fireTime = 0;       // Unix seconds
  std::int64_t repeatSeconds = 0;  // 0: shown once; else shown again every repeatSeconds
  bool sound = true;
  bool vibration = true;
  bool lights = true;
  bool exact = true;
  bool multiline = false;
  std::string smallIcon;
  std::string smallIconColour;
  std::string largeIcon;

  bool operator==(const Notification&) const = default;
};

enum class FileProblem {
  Unreadable,  // the file could not be read or written
  Damaged,     // not JSON, or ours with a broken field
  Foreign,     // JSON, but not a notification schedule (or a newer one)
};

// The schedule file cannot be used; the message names the file and why. A damaged or foreign
// file is never written to.
class NotificationFileError : public std::runtime_error {
 public:
  NotificationFileError(const std::string& what, FileProblem problem) : std::runtime_error(what), problem_(problem) {}
  FileProblem problem() const { return problem_; }

 private:
  FileProblem problem_;
};

// The schedule as it is kept in the data folder.
struct ScheduleFile {
  static constexpr const char* kFileName = "notifications.json";
  static constexpr const char* kFormat = "korvadine.notifications";
  static constexpr int kVersion = 1;
  // Older deliveries are forgotten beyond this many, so the file stays small.
  static constexpr std::size_t kDeliveredKept = 32;

  int nextId = 1;
  std::vector<Channel> channels;
  std::vector<Notification> pending;    // by fire time, then id
  std::vector<Notification> delivered;  // oldest first; each with the fire time it was shown at

  // Moves every notification due at `now` to the delivered list; a repeating one is delivered
  // once, at its last due time, and stays pending at its next. True when anything moved.
  bool DeliverDue(std::int64_t now);

  // Empty when the file is missing. Reading never changes the file.
  static ScheduleFile Read(const std::filesystem::path& dataFolder);
  std::string ToJson() const;
};

// The device's local notifications for one runtime. The schedule lives in the data folder,
// written whole and atomically once per change (a call that changes nothing writes nothing), so the next run sees what
// this one scheduled and a notification whose time passed while nothing ran shows as delivered.
//
// When the file is damaged or foreign the centre leaves it alone: openError() says why, the
// lists read empty and every change throws that error.
//
// The runtime's settings[kSettingsKey][kStoreSetting] = false keeps every change in this run's
// memory and leaves the file as it was found: a run that only looks must not move the reminders.
class NotificationCenter : public engine::System {
 public:
  static constexpr const char* kSettingsKey = "notifications";
  static constexpr const char* kStoreSetting = "store";

  explicit NotificationCenter(engine::Runtime& runtime);

  static NotificationCenter& Of(engine::Runtime& runtime);

  // Adds the channel, or updates the one with its id.
  void RegisterChannel(const Channel& channel);
  // An id no pending or delivered notification of this data folder carries.
  int NewNotificationId();

  // Each throws std::invalid_argument for an id below 1, an unregistered channel or a negative
  // repeat, and NotificationFileError when the schedule cannot be stored (it is then unchanged).
  // A pending notification with the same id is replaced.
  void Schedule(const Notification& notification);  // at notification.fireTime
  void ScheduleAfter(Notification notification, double delaySeconds);
  // On `channel`, registered or updated with the same write where it is new or changed.
  void ScheduleAfter(const Channel& channel, Notification notification, double delaySeconds);
  // False when no notification with this id was pending.
  bool Cancel(int id);
  void CancelAll();

  // As of the device's clock now.
  std::vector<Notification> Pending();
  std::vector<Notification> Delivered();
  std::vector<Channel> Channels() const;

  const std::optional<NotificationFileError>& openError() const { return openError_; }
  std::filesystem::path path() const;

 private:
  void CatchUp();
  void Add(const Notification& notification, const Channel* channel);
  void Store(ScheduleFile next);
  void ThrowIfUnusable() const;

  engine::Runtime& runtime_;
  ScheduleFile schedule_;
  std::optional<NotificationFileError> openError_;
  bool storeFile_ = true;
};

}  // namespace services::notifications
