#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace services {

// A run-settings value as the text its key=value form carries: a text as it is, a whole number
// in full (so a 64-bit seed survives), any other number in its shortest form; none otherwise.
std::optional<std::string> SettingText(const nlohmann::json& value);

// A setting's text read as a finite number from `min` to `max`; `problem` says why it is not one.
struct SettingNumber {
  double value = 0;
  std::optional<std::string> problem;
};
SettingNumber ParseSettingNumber(std::string_view text, double min, double max);

// Each key of a settings object through `settings.Set(key, text)`; a value that is neither a
// number nor a text goes to `refuse(key, value as JSON)`, which throws.
template <class Settings, class Refuse>
void SetFromJson(const nlohmann::json& object, Settings& settings, Refuse refuse) {
  for (const auto& [key, value] : object.items()) {
    if (const std::optional<std::string> text = SettingText(value)) {
      settings.Set(key, *text);
    } else {
      refuse(key, value.dump());
    }
  }
}

}  // namespace services
