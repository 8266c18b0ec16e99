/*
 * Turns a comma-separated list of key=value pairs into overrides on a set of device facts. The
 * list is split into views, then each pair is matched against the known keys from left to right
 * and its value written to a working copy. That copy replaces the caller's facts only after the
 * last pair has been accepted, so an exception on the way leaves them untouched.
 */
#include "app/device_option.h"

#include <charconv>
#include <stdexcept>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace korvadine::app {

namespace {

int Dimension(std::string_view text, std::string_view pair) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end check refuses a tail as in
  // "1080p". An empty half, as in "2340x", and a number too large for int both set ec.
  if (ec != std::errc() || end != text.data() + text.size() || value <= 0) {
    throw std::invalid_argument(fmt::format("'{}' wants WIDTHxHEIGHT in whole pixels", pair));
  }
  return value;
}

void ApplyPair(std::string_view pair, engine::DeviceFacts& facts) {
  // Only the first '=' splits, so a value may hold more of them: "id=a=b" gives the value "a=b".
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
  } else if (key == "screen") {
    // "1x2x3" splits at the first 'x' and leaves "2x3" as the height, which Dimension refuses.
    const std::size_t x = value.find('x');
    if (x == std::string_view::npos) {
      throw std::invalid_argument(fmt::format("'{}' wants WIDTHxHEIGHT in whole pixels", pair));
    }
    facts.screenWidth = Dimension(value.substr(0, x), pair);
    facts.screenHeight = Dimension(value.substr(x + 1), pair);
  } else {
    throw std::invalid_argument(fmt::format("unknown key '{}' (keys: {})", key, kDeviceKeys));
  }
}

}  // namespace

std::vector<std::string_view> SplitOptionList(std::string_view list) {
  // The items are views into the caller's text, which must outlive them.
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
