/*
 * Turns a JSON string or number into text; unsigned integers are tested before other numbers
 * because is_number() accepts them too.
 */
#include "services/setting_text.h"

#include <cstdint>

#include <fmt/format.h>

namespace services {

std::optional<std::string> SettingText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
  if (value.is_number()) return fmt::format("{}", value.get<double>());
  return std::nullopt;
}

}  // namespace services
