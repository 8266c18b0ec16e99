/*
 * Turns the text of a device option into changes to a set of device facts. The text is split at
 * commas, each item is cut at its first "=", and the key picks the field and the parser for its
 * value. Every parser throws std::invalid_argument with the whole pair in its message, and nothing
 * is caught here. Pairs are applied to a copy in the order given, and the copy replaces the
 * caller's facts only after the last one succeeds.
 */
#include "app/device_option.h"

#include <charconv>
#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace korvadine::app {

namespace {

int Dimension(std::string_view text, std::string_view pair) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // std::from_chars stops at the first character it cannot use, so the end must be reached too:
  // "1080p" would otherwise read as 1080. Empty text and overflow show up in the error code.
  if (ec != std::errc() || end != text.data() + text.size() || value <= 0) {
    throw std::invalid_argument(fmt::format("'{}' wants WIDTHxHEIGHT in whole pixels", pair));
  }
  return value;
}

// Digits of `text` at [at, at + n) as a number, or -1.
int Digits(std::string_view text, std::size_t at, std::size_t n) {
  int value = 0;
  // Tested before the text is indexed, which lets callers ask for positions that a short text does
  // not have.
  if (at + n > text.size()) return -1;
  const auto [end, ec] = std::from_chars(text.data() + at, text.data() + at + n, value);
  // std::from_chars accepts a minus sign, so "-5" would fill a two-character field with no error.
  // The sign test refuses it.
  return ec == std::errc() && end == text.data() + at + n && text[at] != '-' && text[at] != '+' ? value : -1;
}

// "YYYY-MM-DDTHH:MM:SS", a real calendar date and a time of day.
std::chrono::local_seconds ParseLocalTime(std::string_view text, std::string_view pair) {
  using namespace std::chrono;
  const auto bad = [&] { return std::invalid_argument(fmt::format("'{}' wants YYYY-MM-DDTHH:MM:SS", pair)); };
  // The length is tested first, so the separator positions exist by the time they are read.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
    throw bad();
  }
  const int y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2);
  const int h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2);
  // A failed field arrives here as -1 and becomes a huge unsigned number. The sign tests below
  // refuse it, whatever date.ok() makes of it; date.ok() refuses days such as February 30.
  const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  if (y < 0 || mo < 0 || d < 0 || !date.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) throw bad();
  return local_days{date} + hours{h} + minutes{mi} + seconds{s};
}

// "+HH:MM" or "-HH:MM" east or west of UTC, up to 14 hours; "Z" for UTC itself.
std::chrono::seconds ParseUtcOffset(std::string_view text, std::string_view pair) {
  using namespace std::chrono;
  if (text == "Z") return seconds{0};
  // Digits checks its own bounds, so this may run ahead of the length test. "+14:00" is 840
  // minutes and passes, "+14:01" is 841 and does not.
  const int h = Digits(text, 1, 2), m = Digits(text, 4, 2);
  if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':' || h < 0 || m < 0 || m > 59 ||
      h * 60 + m > 14 * 60) {
    throw std::invalid_argument(fmt::format("'{}' wants +HH:MM or -HH:MM (or Z), at most 14 hours", pair));
  }
  const seconds offset = hours{h} + minutes{m};
  return text[0] == '-' ? -offset : offset;
}

void ApplyPair(std::string_view pair, engine::DeviceFacts& facts) {
  // Only the first "=" separates, so "id=a=b" stores "a=b". A value cannot hold a comma, because
  // the list was split there already.
  const std::size_t eq = pair.find('=');
  if (eq == std::string_view::npos) throw std::invalid_argument(fmt::format("'{}' is not key=value", pair));
  const std::string_view key = pair.substr(0, eq);
  const std::string_view value = pair.substr(eq + 1);
  if (value.empty()) throw std::invalid_argument(fmt::format("'{}' has no value", pair));
  if (key == "id") {
    facts.uniqueId = value;
  } else if (key == "lang") {
    facts.systemLanguage = value;
  } else if (key == "os") {
    facts.operatingSystem = value;
  } else if (key == "version") {
    facts.appVersion = value;
  } else if (key == "package") {
    facts.packageId = value;
  } else if (key == "product") {
    facts.productName = value;
  } else if (key == "adid") {
    facts.advertisingId = value;
  } else if (key == "now") {
    facts.clockStart = ParseLocalTime(value, pair);
  } else if (key == "tz") {
    facts.utcOffset = ParseUtcOffset(value, pair);
  } else if (key == "screen") {
    const std::size_t x = value.find('x');
    if (x == std::string_view::npos) {
      throw std::invalid_argument(fmt::format("'{}' wants WIDTHxHEIGHT in whole pixels", pair));
    }
    // The width is stored before the height is parsed, so a bad height leaves a half-changed
    // object. ApplyDeviceOption works on a copy for this reason.
    facts.screenWidth = Dimension(value.substr(0, x), pair);
    facts.screenHeight = Dimension(value.substr(x + 1), pair);
  } else {
    throw std::invalid_argument(fmt::format("unknown key '{}' (keys: {})", key, kDeviceKeys));
  }
}

}  // namespace

// The returned views point into the characters of `list`, which must outlive them.
std::vector<std::string_view> SplitOptionList(std::string_view list) {
  std::vector<std::string_view> items;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    if (const std::string_view item = list.substr(0, comma); !item.empty()) items.push_back(item);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  return items;
}

void ApplyDeviceOption(std::string_view pairs, engine::DeviceFacts& facts) {
  engine::DeviceFacts pinned = facts;
  for (std::string_view pair : SplitOptionList(pairs)) ApplyPair(pair, pinned);
  facts = std::move(pinned);
}

}  // namespace korvadine::app
