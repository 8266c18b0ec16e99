/*
 * Checks a JSON file and a set of overrides against the kBuildSettings table, gathering faults
 * instead of stopping at the first. Problems hands back that list and Load throws it as one
 * message; both go through Parse, so they cannot disagree. AddOverride applies the same key and
 * form checks to a single key=value text before it joins the overrides. Current loads once per
 * runtime and keeps the result for Get.
 */
#include "game/core/build_settings.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "engine/content_json.h"
#include "engine/runtime.h"

namespace korvadine {

namespace {

const SettingRow* FindRow(std::string_view key) {
  for (const SettingRow& row : kBuildSettings) {
    if (row.key == key) return &row;
  }
  return nullptr;
}

// Empty text needs its own test, because all_of holds for an empty range: without it
// "ca-app-pub-/5" would pass.
bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Why `value` is not of `form`, or nothing.
std::optional<std::string> FormProblem(SettingForm form, std::string_view value) {
  switch (form) {
    case SettingForm::HexKey8: {
      const bool hex = std::all_of(value.begin(), value.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      });
      if (value.size() == 8 && hex) return std::nullopt;
      return "is not eight hexadecimal digits";
    }
    case SettingForm::AdUnit: {
      constexpr std::string_view kPrefix = "ca-app-pub-";
      const std::size_t slash = value.find('/');
      // The prefix holds no slash, so once it matches, slash is at least 11 and the subtraction
      // cannot wrap. "ca-app-pub-12/34" has its slash at 13, giving "12" and "34"; a second slash
      // would fall into the last part and fail there.
      if (value.starts_with(kPrefix) && slash != std::string_view::npos &&
          AllDigits(value.substr(kPrefix.size(), slash - kPrefix.size())) && AllDigits(value.substr(slash + 1))) {
        return std::nullopt;
      }
      return "is not an ad unit of the form ca-app-pub-<digits>/<digits>";
    }
    case SettingForm::Text:
      if (!value.empty()) return std::nullopt;
      return "is empty";
  }
  return "has an unknown form";
}

struct Parsed {
  std::map<std::string, std::string, std::less<>> values;
  std::vector<std::string> seen;  // keys given, well or badly
  std::vector<std::string> problems;
};

// `where` names the source in each message: the file, or "override". False when it is no object.
bool Take(const nlohmann::json& object, const std::string& where, Parsed& parsed) {
  if (!object.is_object()) {
    parsed.problems.push_back(fmt::format("{}: not a JSON object of setting keys", where));
    return false;
  }
  for (const auto& [key, value] : object.items()) {
    const SettingRow* row = FindRow(key);
    if (!row) {
      parsed.problems.push_back(
          fmt::format("{}: unknown setting \"{}\" (accepted: {})", where, key, BuildSettings::AcceptedKeys()));
      continue;
    }
    // Noted before the value is checked, so a key with a bad value is not reported a second time
    // as missing.
    parsed.seen.push_back(key);
    if (!value.is_string()) {
      parsed.problems.push_back(fmt::format("{}: setting \"{}\" is not text", where, key));
      continue;
    }
    const std::string text = value.get<std::string>();
    if (auto problem = FormProblem(row->form, text)) {
      parsed.problems.push_back(fmt::format("{}: setting \"{}\" {}", where, key, *problem));
      continue;
    }
    // Assignment, not insertion: a later call for the overrides replaces what the file gave.
    parsed.values[key] = text;
  }
  return true;
}

Parsed Parse(const std::filesystem::path& contentRoot, const nlohmann::json& overrides) {
  Parsed parsed;
  const std::filesystem::path file = contentRoot / BuildSettings::kFileName;
  bool read = false;
  try {
    read = Take(engine::content::ReadJsonFile(file), file.string(), parsed);
  } catch (const std::exception& e) {
    parsed.problems.emplace_back(e.what());
  }
  for (const SettingRow& row : kBuildSettings) {
    // Skipped when the file could not be read or is no object, so that one fault does not bring a
    // message for every key. It runs before the overrides are taken, so an override cannot stand
    // in for a key the file lacks.
    if (read && std::find(parsed.seen.begin(), parsed.seen.end(), row.key) == parsed.seen.end()) {
      parsed.problems.push_back(fmt::format("{}: setting \"{}\" ({}) is missing", file.string(), row.key, row.meaning));
    }
  }
  Take(overrides, "override", parsed);
  return parsed;
}

}  // namespace

std::string BuildSettings::AcceptedKeys() {
  std::string keys;
  for (const SettingRow& row : kBuildSettings) keys += fmt::format("{}{}", keys.empty() ? "" : ", ", row.key);
  return keys;
}

std::vector<std::string> BuildSettings::Problems(const std::filesystem::path& contentRoot,
                                                 const nlohmann::json& overrides) {
  return Parse(contentRoot, overrides).problems;
}

BuildSettings BuildSettings::Load(const std::filesystem::path& contentRoot, const nlohmann::json& overrides) {
  Parsed parsed = Parse(contentRoot, overrides);
  if (!parsed.problems.empty()) {
    std::string message;
    for (const std::string& p : parsed.problems) message += fmt::format("{}{}", message.empty() ? "" : "\n", p);
    throw BuildSettingsError(message);
  }
  BuildSettings settings;
  settings.values_ = std::move(parsed.values);
  return settings;
}

void BuildSettings::AddOverride(std::string_view keyValue, nlohmann::json& overrides) {
  const std::size_t eq = keyValue.find('=');
  // The first '=' splits, so "a=b=c" has the value "b=c". Without one, eq is npos and substr takes
  // the whole text.
  const std::string_view key = keyValue.substr(0, eq);
  const SettingRow* row = eq == std::string_view::npos ? nullptr : FindRow(key);
  // The messages leave out the option's name: the command line puts it in front.
  if (eq == std::string_view::npos) {
    throw BuildSettingsError(fmt::format("\"{}\": expected key=value with a key of {}", keyValue, AcceptedKeys()));
  }
  if (!row) throw BuildSettingsError(fmt::format("unknown setting \"{}\" (accepted: {})", key, AcceptedKeys()));
  const std::string_view value = keyValue.substr(eq + 1);
  if (auto problem = FormProblem(row->form, value)) {
    throw BuildSettingsError(fmt::format("setting \"{}\": the value {}", key, *problem));
  }
  // Reached only once key and value have passed; a repeated key keeps its last value.
  overrides[std::string(key)] = std::string(value);
}

const BuildSettings& BuildSettings::Current() {
  struct Slot {
    std::optional<BuildSettings> settings;
  };
  engine::Runtime& rt = engine::Runtime::Current();
  Slot& slot = rt.Singleton<Slot>();
  // If Load throws, the slot stays empty and the next call tries again.
  if (!slot.settings) {
    const nlohmann::json& all = rt.config().settings;
    const auto build = all.find("build");
    // An empty object stands in for absent overrides, since Take reports anything that is not an
    // object.
    slot.settings = Load(rt.config().contentRoot, build != all.end() ? *build : nlohmann::json::object());
  }
  return *slot.settings;
}

const std::string& BuildSettings::Get(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) throw std::out_of_range(fmt::format("no build setting \"{}\"", key));
  return it->second;
}

}  // namespace korvadine
