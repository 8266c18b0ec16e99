/*
 * Lists the notifications of a schedule file as text or JSON. ListNotifications loads the file
 * into memory, lets the schedule split its entries by the given time, and hands the pending and
 * delivered lists to one of the two output forms. Both forms write times through UtcTime, so they
 * read alike.
 */
#include "app/notifications_command.h"

#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ostream.h>
#include <nlohmann/json.hpp>

#include "services/notifications/notification_center.h"

namespace korvadine::app {

namespace ntf = services::notifications;
using Json = nlohmann::json;

namespace {

// Gives UTC whatever the machine's time zone: 86400 becomes 1970-01-02T00:00:00Z.
std::string UtcTime(std::int64_t unixSeconds) {
  const auto t = static_cast<std::time_t>(unixSeconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// Quoted, so the spaces around a title or text show.
std::string JsonQuoted(const std::string& text) { return Json(text).dump(); }

// The same moment goes out twice, as text in due and as the raw number in fireTime.
Json AsJson(const ntf::Notification& n) {
  return {{"id", n.id},     {"due", UtcTime(n.fireTime)}, {"fireTime", n.fireTime}, {"title", n.title},
          {"text", n.text}, {"ticker", n.ticker},         {"channel", n.channelId}, {"repeatSeconds", n.repeatSeconds}};
}

void PrintRows(std::ostream& out, const std::vector<ntf::Notification>& list) {
  for (const ntf::Notification& n : list) {
    fmt::print(out, "  {}  #{}  {}  {}{}\n", UtcTime(n.fireTime), n.id, JsonQuoted(n.title), JsonQuoted(n.text),
               n.repeatSeconds > 0 ? fmt::format("  (every {} s)", n.repeatSeconds) : "");
  }
}

}  // namespace

int ListNotifications(const std::filesystem::path& dataFolder, std::time_t now, bool asJson, std::ostream& out,
                      std::ostream& err) {
  ntf::ScheduleFile schedule;
  try {
    schedule = ntf::ScheduleFile::Read(dataFolder);
  } catch (const ntf::NotificationFileError& e) {
    fmt::print(err, "korvadine notifications: {}\n", e.what());
    if (e.problem() != ntf::FileProblem::Unreadable) fmt::print(err, "the file was left as it is\n");
    return 1;
  }
  // Has to come before either output, since both print the two lists as this call leaves them.
  schedule.DeliverDue(now);
  const std::string path = (dataFolder / ntf::ScheduleFile::kFileName).string();
  if (asJson) {
    // This JSON type sorts its keys, so the output begins with delivered, not file. Both arrays
    // are there even when empty, while the text form leaves out an empty delivered section.
    Json doc = {{"file", path}, {"now", UtcTime(now)}, {"pending", Json::array()}, {"delivered", Json::array()}};
    for (const auto& n : schedule.pending) doc["pending"].push_back(AsJson(n));
    for (const auto& n : schedule.delivered) doc["delivered"].push_back(AsJson(n));
    fmt::print(out, "{}\n", doc.dump(2));
    return 0;
  }
  fmt::print(out, "{} pending in {}\n", schedule.pending.size(), path);
  PrintRows(out, schedule.pending);
  if (!schedule.delivered.empty()) {
    fmt::print(out, "{} delivered (their time passed)\n", schedule.delivered.size());
    PrintRows(out, schedule.delivered);
  }
  return 0;
}

}  // namespace korvadine::app
