/*
 * Answers the game's questions about its device and keeps its clock. The constructor turns a
 * configured local start into Unix seconds through FromLocal, and Now counts on from there with
 * the stepped frames. ToLocal and FromLocal both go by the fixed UTC offset when there is one,
 * else by the system's zone.
 */
#include "engine/device/device.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

using namespace std::chrono;

Device::Device(DeviceFacts facts) : facts_(std::move(facts)) {
  if (facts_.clockStart) pinnedStart_ = FromLocal(*facts_.clockStart);
}

void Device::OpenURL(std::string url) { openedUrls_.push_back(std::move(url)); }

bool Device::IsPackageInstalled(std::string_view id) const {
  const auto& installed = facts_.installedPackages;
  return std::find(installed.begin(), installed.end(), id) != installed.end();
}

// A frozen instant wins over a pinned start, and the real clock comes last. Only whole seconds
// count: 59.9 elapsed reads as start + 59.
std::time_t Device::Now() const {
  if (fixedNow_) return *fixedNow_;
  if (pinnedStart_) return *pinnedStart_ + static_cast<std::time_t>(std::floor(elapsed_));
  return std::time(nullptr);
}

local_seconds Device::ToLocal(std::time_t t) const {
  if (facts_.utcOffset) return local_seconds{seconds{t} + *facts_.utcOffset};
  std::tm tm{};
  localtime_r(&t, &tm);
  const year_month_day ymd{year{tm.tm_year + 1900}, month{static_cast<unsigned>(tm.tm_mon + 1)},
                           day{static_cast<unsigned>(tm.tm_mday)}};
  return local_days{ymd} + hours{tm.tm_hour} + minutes{tm.tm_min} + seconds{tm.tm_sec};
}

std::time_t Device::FromLocal(local_seconds local) const {
  if (facts_.utcOffset) return static_cast<std::time_t>((local.time_since_epoch() - *facts_.utcOffset).count());
  // Rounding down, not toward zero, keeps the time of day non-negative before 1970: local second
  // -1 becomes 1969-12-31 23:59:59.
  const local_days day = floor<days>(local);
  const year_month_day ymd{day};
  const hh_mm_ss hms{local - day};
  std::tm tm{};
  tm.tm_year = static_cast<int>(ymd.year()) - 1900;
  tm.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
  tm.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
  tm.tm_hour = static_cast<int>(hms.hours().count());
  tm.tm_min = static_cast<int>(hms.minutes().count());
  tm.tm_sec = static_cast<int>(hms.seconds().count());
  tm.tm_isdst = -1;  // the zone rules decide
  return std::mktime(&tm);
}

}  // namespace engine
