/*
 * Turns JSON setting values into text, and text into numbers checked against a range. Neither
 * function throws for unsuitable input; the result says so instead.
 */
#include "services/setting_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

namespace services {

std::optional<std::string> SettingText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  // Kept apart from the double below, which would round integers above 2^53.
  if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
  if (value.is_number()) return fmt::format("{}", value.get<double>());
  return std::nullopt;
}

SettingNumber ParseSettingNumber(std::string_view text, double min, double max) {
  double out = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // Refuses trailing characters, as in "12px", and the "inf" and "nan" that from_chars accepts.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(out)) return {0, "expected a number"};
  if (out < min || out > max) return {0, fmt::format("expected a number from {} to {}", min, max)};
  return {out, std::nullopt};
}

}  // namespace services
