/*
 * Keeps a schedule of notifications in memory and in one JSON file, moving entries from pending to
 * delivered as the clock passes them. Reading runs once, in the constructor, where each field is
 * checked and a failure is kept to be thrown by later changes. A change first catches up with the
 * clock, edits a copy of the schedule and hands it to Store, which replaces the copy in memory
 * only after the write succeeds. The same field tables drive reading and writing, so the two stay
 * in step.
 */
#include "services/notifications/notification_center.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/device/files.h"
#include "engine/runtime.h"

namespace services::notifications {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Beyond the year 9999 a time is surely a broken value, and limits keep the sums below from overflowing.
constexpr std::int64_t kLatestTime = 253402300799;
// A hundred years of 365 days, in seconds. Small enough that the cast to an integer in
// FireTimeAfter cannot overflow.
constexpr double kLongestDelay = 100.0 * 365 * 86400;

struct ImportanceName {
  Importance importance;
  const char* name;
};
// Used in both directions, by ToString and ParseImportance. The names are also what the file
// stores, so renaming one makes existing files fail to read.
constexpr ImportanceName kImportanceNames[] = {
    {Importance::Low, "low"}, {Importance::Default, "default"}, {Importance::High, "high"}};

// The stored keys of a notification, each written once here and read back by the same table.
struct TextField {
  // The JSON key. Every key in the table is required on reading, so a new entry here makes files
  // written without it count as damaged.
  const char* key;
  std::string Notification::*member;
};
constexpr TextField kTextFields[] = {
    {"channel", &Notification::channelId},
    {"title", &Notification::title},
    {"text", &Notification::text},
    {"ticker", &Notification::ticker},
    {"group", &Notification::group},
    {"smallIcon", &Notification::smallIcon},
    {"smallIconColour", &Notification::smallIconColour},
    {"largeIcon", &Notification::largeIcon},
};
struct FlagField {
  const char* key;
  bool Notification::*member;
};
constexpr FlagField kFlagFields[] = {
    {"sound", &Notification::sound}, {"vibration", &Notification::vibration}, {"lights", &Notification::lights},
    {"exact", &Notification::exact}, {"multiline", &Notification::multiline},
};

// Fire time first, then id. Pending ids are unique, so no two pending entries tie and their order
// does not depend on how they were added.
bool FiresBefore(const Notification& a, const Notification& b) {
  return a.fireTime != b.fireTime ? a.fireTime < b.fireTime : a.id < b.id;
}

// Adds the channel or updates the one with its id; false when it is there as it is.
bool WithChannel(ScheduleFile& file, const Channel& channel) {
  if (channel.id.empty()) throw std::invalid_argument("a notification channel needs an id");
  auto it =
      std::find_if(file.channels.begin(), file.channels.end(), [&](const Channel& c) { return c.id == channel.id; });
  // The comparison covers id, name and importance. The false result lets RegisterChannel skip the
  // write when nothing differs.
  if (it != file.channels.end() && *it == channel) return false;
  if (it != file.channels.end()) {
    *it = channel;
  } else {
    file.channels.push_back(channel);
  }
  return true;
}

// Works in whole seconds: with now 1000 and a delay of 2.1 the result is 1003, while a delay of 0
// gives 1000, which is already due.
std::int64_t FireTimeAfter(std::int64_t now, double delaySeconds) {
  // NaN would pass both comparisons, so finiteness is tested on its own.
  if (!std::isfinite(delaySeconds) || delaySeconds < 0 || delaySeconds > kLongestDelay) {
    throw std::invalid_argument(fmt::format("notification delay {} s is out of range", delaySeconds));
  }
  // Rounded up: never shown before the delay has passed.
  return now + static_cast<std::int64_t>(std::ceil(delaySeconds));
}

// Reads one stored value, answering a wrong one with where it sits.
class Reader {
 public:
  explicit Reader(const fs::path& path) : path_(path) {}

  // Never returns, which lets callers use the value straight after their check without an else
  // branch.
  [[noreturn]] void Fail(const std::string& where, const std::string& why) const {
    throw NotificationFileError(
        fmt::format("Could not read notification schedule '{}': {}: {}", path_.string(), where, why),
        FileProblem::Damaged);
  }

  // The reference points into the parsed document and is good only as long as that document lives.
  const json& Member(const json& object, const std::string& where, const char* key) const {
    const auto it = object.find(key);
    if (it == object.end()) Fail(where, fmt::format("'{}' is missing", key));
    return *it;
  }
  std::string Text(const json& object, const std::string& where, const char* key) const {
    const json& v = Member(object, where, key);
    if (!v.is_string()) Fail(where + "." + key, "expected a string");
    return v.get<std::string>();
  }
  bool Flag(const json& object, const std::string& where, const char* key) const {
    const json& v = Member(object, where, key);
    if (!v.is_boolean()) Fail(where + "." + key, "expected true or false");
    return v.get<bool>();
  }
  // Both bounds are inclusive. A number written with a fraction, such as 3.0, is refused even
  // though its value is whole.
  std::int64_t Integer(const json& object, const std::string& where, const char* key, std::int64_t least,
                       std::int64_t most) const {
    const json& v = Member(object, where, key);
    if (!v.is_number_integer()) Fail(where + "." + key, "expected a whole number");
    // An unsigned value too large for int64 turns negative here, and the range check then refuses
    // it, since callers pass a least of 0 or 1.
    const auto n = v.get<std::int64_t>();
    if (n < least || n > most) Fail(where + "." + key, fmt::format("{} is outside {}..{}", n, least, most));
    return n;
  }
  const json& Array(const json& object, const char* key) const {
    const json& v = Member(object, "the schedule", key);
    if (!v.is_array()) Fail(key, "expected an array");
    return v;
  }

  // `where` is the entry's place, such as pending[2], so a bad title is reported at
  // pending[2].title.
  Notification ReadNotification(const json& v, const std::string& where) const {
    if (!v.is_object()) Fail(where, "expected an object");
    Notification n;
    // The upper bound makes the narrowing to int lossless.
    n.id = static_cast<int>(Integer(v, where, "id", 1, INT32_MAX));
    n.fireTime = Integer(v, where, "fireTime", 0, kLatestTime);
    n.repeatSeconds = Integer(v, where, "repeatSeconds", 0, kLatestTime);
    for (const TextField& f : kTextFields) n.*f.member = Text(v, where, f.key);
    for (const FlagField& f : kFlagFields) n.*f.member = Flag(v, where, f.key);
    return n;
  }

 private:
  // A reference, not a copy: the path must outlive the reader. Read declares both as locals, the
  // path first.
  const fs::path& path_;
};

json ToJson(const Notification& n) {
  json out = {{"id", n.id}, {"fireTime", n.fireTime}, {"repeatSeconds", n.repeatSeconds}};
  for (const TextField& f : kTextFields) out[f.key] = n.*f.member;
  for (const FlagField& f : kFlagFields) out[f.key] = n.*f.member;
  return out;
}

// A file that cannot be opened leaves the stream failed and throws. An empty file gives an empty
// string, which Read then refuses as invalid JSON.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) {
    throw NotificationFileError(fmt::format("Could not read notification schedule '{}'", path.string()),
                                FileProblem::Unreadable);
  }
  return text.str();
}

}  // namespace

// A value outside the table gives "?", which ParseImportance does not accept back.
std::string_view ToString(Importance importance) {
  for (const auto& entry : kImportanceNames) {
    if (entry.importance == importance) return entry.name;
  }
  return "?";
}

// The match is exact, case included: "high" is found, "High" is not.
std::optional<Importance> ParseImportance(std::string_view text) {
  for (const auto& entry : kImportanceNames) {
    if (text == entry.name) return entry.importance;
  }
  return std::nullopt;
}

bool ScheduleFile::DeliverDue(std::int64_t now) {
  // Due includes the very second of `now`. Returning early leaves both lists untouched.
  if (std::none_of(pending.begin(), pending.end(), [&](const Notification& n) { return n.fireTime <= now; })) {
    return false;
  }
  std::vector<Notification> still;
  for (Notification& n : pending) {
    if (n.fireTime > now) {
      still.push_back(std::move(n));
      continue;
    }
    // A copy, because a repeating entry goes two ways: this one to delivered, the original back to
    // pending with a later time.
    Notification shown = n;
    if (n.repeatSeconds > 0) {
      // Whole division skips the repeats that were missed. With fireTime 100, a repeat of 60 and
      // now 250, (250 - 100) / 60 is 2, so it is shown at 220 and next due at 280, always after
      // now.
      shown.fireTime += (now - n.fireTime) / n.repeatSeconds * n.repeatSeconds;
      n.fireTime = shown.fireTime + n.repeatSeconds;
      still.push_back(std::move(n));
    }
    delivered.push_back(std::move(shown));
  }
  pending = std::move(still);
  // Repeating entries have new times, so the old order may no longer hold.
  std::sort(pending.begin(), pending.end(), FiresBefore);
  // Deliveries with equal times keep the order in which they were added.
  std::stable_sort(delivered.begin(), delivered.end(),
                   [](const Notification& a, const Notification& b) { return a.fireTime < b.fireTime; });
  if (delivered.size() > kDeliveredKept) {
    // Drops from the front, where the oldest are: of 35 entries the first 3 go.
    delivered.erase(delivered.begin(), delivered.end() - static_cast<std::ptrdiff_t>(kDeliveredKept));
  }
  return true;
}

ScheduleFile ScheduleFile::Read(const fs::path& dataFolder) {
  const fs::path path = dataFolder / kFileName;
  auto refuse = [&](const std::string& why, FileProblem problem) -> NotificationFileError {
    return NotificationFileError(fmt::format("Could not read notification schedule '{}': {}", path.string(), why),
                                 problem);
  };
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // Tested before ec, because a missing path can set ec as well, and a first run without a file is
  // no error.
  if (status.type() == fs::file_type::not_found) return {};
  if (ec) throw refuse(ec.message(), FileProblem::Unreadable);
  if (status.type() != fs::file_type::regular) throw refuse("not a file", FileProblem::Foreign);

  const json doc = json::parse(ReadWhole(path), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) throw refuse("not valid JSON", FileProblem::Damaged);
  // The object check comes first because value() throws on other kinds of JSON. A missing "format"
  // reads as null, which differs from the expected name.
  if (!doc.is_object() || doc.value("format", json()) != kFormat) {
    throw refuse(fmt::format("not a notification schedule (no \"format\": \"{}\")", kFormat), FileProblem::Foreign);
  }
  const Reader read(path);
  const std::int64_t version = read.Integer(doc, "the schedule", "version", 1, INT32_MAX);
  // Checked before the other fields, so a newer layout is reported as foreign rather than as
  // damaged.
  if (version > kVersion) {
    throw refuse(fmt::format("written by a newer version of the schedule ({}, this one reads {})", version, kVersion),
                 FileProblem::Foreign);
  }

  ScheduleFile out;
  out.nextId = static_cast<int>(read.Integer(doc, "the schedule", "nextId", 1, INT32_MAX));
  const json& channels = read.Array(doc, "channels");
  for (std::size_t i = 0; i < channels.size(); ++i) {
    const std::string where = fmt::format("channels[{}]", i);
    if (!channels[i].is_object()) read.Fail(where, "expected an object");
    Channel c{read.Text(channels[i], where, "id"), read.Text(channels[i], where, "name")};
    const std::optional<Importance> importance = ParseImportance(read.Text(channels[i], where, "importance"));
    // The text was a string but not a known name, so this is damage too, not a reason to fall back
    // to the default importance.
    if (!importance) read.Fail(where + ".importance", "expected low, default or high");
    c.importance = *importance;
    out.channels.push_back(std::move(c));
  }
  for (const char* key : {"pending", "delivered"}) {
    const json& list = read.Array(doc, key);
    auto& into = std::string_view(key) == "pending" ? out.pending : out.delivered;
    for (std::size_t i = 0; i < list.size(); ++i) {
      into.push_back(read.ReadNotification(list[i], fmt::format("{}[{}]", key, i)));
    }
  }
  // Only pending entries are checked against the channels and for repeated ids. A repeating
  // notification can appear in delivered several times under one id.
  for (std::size_t i = 0; i < out.pending.size(); ++i) {
    const Notification& n = out.pending[i];
    const std::string where = fmt::format("pending[{}]", i);
    if (std::none_of(out.channels.begin(), out.channels.end(), [&](const Channel& c) { return c.id == n.channelId; }))
      read.Fail(where + ".channel", "'" + n.channelId + "' is not a registered channel");
    if (std::count_if(out.pending.begin(), out.pending.end(), [&](const Notification& o) { return o.id == n.id; }) > 1)
      read.Fail(where + ".id", fmt::format("{} is pending twice", n.id));
  }
  // An id handed out is never handed out again, even if the stored counter fell behind.
  for (const auto* list : {&out.pending, &out.delivered}) {
    // With a stored counter of 3 and an entry with id 7 the counter becomes 8. At the largest int
    // it stays put, since adding 1 would overflow.
    for (const Notification& n : *list) out.nextId = std::max(out.nextId, n.id == INT32_MAX ? n.id : n.id + 1);
  }
  // The file may list entries in any order, while Add's binary search needs them sorted.
  std::sort(out.pending.begin(), out.pending.end(), FiresBefore);
  return out;
}

std::string ScheduleFile::ToJson() const {
  json doc = {{"format", kFormat},         {"version", kVersion},      {"nextId", nextId},
              {"channels", json::array()}, {"pending", json::array()}, {"delivered", json::array()}};
  for (const Channel& c : channels) {
    doc["channels"].push_back({{"id", c.id}, {"name", c.name}, {"importance", ToString(c.importance)}});
  }
  // Qualified, because inside this method the plain name finds the member ToJson, which takes no
  // argument.
  for (const Notification& n : pending) doc["pending"].push_back(notifications::ToJson(n));
  for (const Notification& n : delivered) doc["delivered"].push_back(notifications::ToJson(n));
  return doc.dump(2) + "\n";
}

NotificationCenter::NotificationCenter(engine::Runtime& runtime) : runtime_(runtime) {
  const json& all = runtime.config().settings;
  // Settings without an object under this key keep the default, which is to store.
  if (const auto own = all.find(kSettingsKey); own != all.end() && own->is_object()) {
    storeFile_ = own->value(kStoreSetting, true);
  }
  try {
    schedule_ = ScheduleFile::Read(runtime.config().dataFolder);
  } catch (const NotificationFileError& e) {
    // Kept instead of thrown, so the centre can still be created. schedule_ stays empty, and each
    // later change throws this error.
    openError_ = e;
    runtime.log().Error(e.what());
  }
}

NotificationCenter& NotificationCenter::Of(engine::Runtime& runtime) {
  return runtime.GetOrCreate<NotificationCenter>();
}

fs::path NotificationCenter::path() const { return runtime_.config().dataFolder / ScheduleFile::kFileName; }

void NotificationCenter::ThrowIfUnusable() const {
  if (openError_) throw *openError_;
}

// Changes memory only. The file still holds the old fire times, from which a later run works out
// the same deliveries. With an open error it does nothing, so the lists stay empty.
void NotificationCenter::CatchUp() {
  if (!openError_) schedule_.DeliverDue(runtime_.device().Now());
}

// The file first, then the copy: a refused write leaves both as they were.
void NotificationCenter::Store(ScheduleFile next) {
  ThrowIfUnusable();
  std::string text;
  try {
    // Serialising throws on text that is not valid UTF-8. This happens before the file is touched.
    text = next.ToJson();
  } catch (const json::exception& e) {
    throw std::invalid_argument(std::string("a notification's texts must be UTF-8: ") + e.what());
  }
  try {
    if (storeFile_) runtime_.files().WriteAllText(ScheduleFile::kFileName, text);
  } catch (const engine::FileError& e) {
    throw NotificationFileError(
        fmt::format("Could not store notification schedule '{}': {}", path().string(), e.what()),
        FileProblem::Unreadable);
  }
  // Must come last: an exception from any step above leaves the schedule in memory as it was.
  schedule_ = std::move(next);
}

void NotificationCenter::RegisterChannel(const Channel& channel) {
  if (channel.id.empty()) throw std::invalid_argument("a notification channel needs an id");
  ThrowIfUnusable();
  CatchUp();
  ScheduleFile next = schedule_;
  if (WithChannel(next, channel)) Store(std::move(next));
}

int NotificationCenter::NewNotificationId() {
  ThrowIfUnusable();
  // The largest int is never handed out, as raising the counter past it would overflow.
  if (schedule_.nextId == INT32_MAX) throw std::overflow_error("no notification ids are left");
  // The raised counter is in memory only until the next Store writes it along with the schedule.
  return schedule_.nextId++;
}

void NotificationCenter::Schedule(const Notification& notification) { Add(notification, nullptr); }

void NotificationCenter::ScheduleAfter(Notification notification, double delaySeconds) {
  // Replaces whatever fire time the caller had set.
  notification.fireTime = FireTimeAfter(runtime_.device().Now(), delaySeconds);
  Add(notification, nullptr);
}

void NotificationCenter::ScheduleAfter(const Channel& channel, Notification notification, double delaySeconds) {
  if (channel.id.empty()) throw std::invalid_argument("a notification channel needs an id");
  // The given channel wins over any channel id already in the notification.
  notification.channelId = channel.id;
  notification.fireTime = FireTimeAfter(runtime_.device().Now(), delaySeconds);
  Add(notification, &channel);
}

// Shared end of the three scheduling calls. The limits on id, fire time and repeat are those
// ReadNotification applies when the file is read. A null channel means the notification must name
// one that is already registered.
void NotificationCenter::Add(const Notification& notification, const Channel* channel) {
  if (notification.id < 1) throw std::invalid_argument(fmt::format("notification id {} is below 1", notification.id));
  if (notification.fireTime < 0 || notification.fireTime > kLatestTime)
    throw std::invalid_argument(fmt::format("notification fire time {} is out of range", notification.fireTime));
  if (notification.repeatSeconds < 0 || notification.repeatSeconds > kLatestTime)
    throw std::invalid_argument(fmt::format("notification repeat {} s is out of range", notification.repeatSeconds));
  ThrowIfUnusable();
  CatchUp();
  ScheduleFile next = schedule_;
  // Goes into the same copy as the notification, so one write stores both, and a failure keeps
  // neither.
  if (channel) WithChannel(next, *channel);
  if (std::none_of(next.channels.begin(), next.channels.end(),
                   [&](const Channel& c) { return c.id == notification.channelId; })) {
    throw std::invalid_argument("notification channel '" + notification.channelId + "' is not registered");
  }
  // Removed before the insert, so an id is pending at most once, which Read insists on. Deliveries
  // with this id stay.
  std::erase_if(next.pending, [&](const Notification& n) { return n.id == notification.id; });
  // Finds the place by binary search, which relies on pending being sorted by FiresBefore.
  next.pending.insert(std::upper_bound(next.pending.begin(), next.pending.end(), notification, FiresBefore),
                      notification);
  // Ids chosen by the caller also push the counter on, so NewNotificationId does not hand them out
  // later.
  next.nextId = std::max(next.nextId, notification.id == INT32_MAX ? notification.id : notification.id + 1);
  // One already due is shown at once, as the platform would.
  next.DeliverDue(runtime_.device().Now());
  Store(std::move(next));
}

bool NotificationCenter::Cancel(int id) {
  ThrowIfUnusable();
  // What is already due moves to delivered first, so a one-time notification whose time has passed
  // is no longer there to cancel and the result is false.
  CatchUp();
  ScheduleFile next = schedule_;
  if (std::erase_if(next.pending, [&](const Notification& n) { return n.id == id; }) == 0) return false;
  Store(std::move(next));
  return true;
}

void NotificationCenter::CancelAll() {
  ThrowIfUnusable();
  CatchUp();
  // Nothing pending is nothing to cancel; what was delivered is derived again from the file.
  if (schedule_.pending.empty()) return;
  ScheduleFile next = schedule_;
  // Channels, deliveries and the id counter are kept.
  next.pending.clear();
  Store(std::move(next));
}

std::vector<Notification> NotificationCenter::Pending() {
  CatchUp();
  return schedule_.pending;
}

std::vector<Notification> NotificationCenter::Delivered() {
  CatchUp();
  return schedule_.delivered;
}

// Needs no catching up, since time passing does not change the channels.
std::vector<Channel> NotificationCenter::Channels() const { return schedule_.channels; }

}  // namespace services::notifications
