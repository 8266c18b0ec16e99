/*
 * Reads the service's starting data from a JSON file and stops at the first thing it cannot use,
 * with an error that names the file, the place and the reason. LoadSeedFromContent finds the file
 * and hands it to LoadSeed, which goes through the sections one by one. The result is built in a
 * local object, so a throw leaves the caller with no half-read seed.
 */
#include "services/backend/backend_seed.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "services/backend/backend_types.h"

namespace services::backend {

namespace {

[[noreturn]] void RefuseSeed(const std::filesystem::path& file, std::string_view where, std::string_view why) {
  throw SeedError(fmt::format("backend seed {}: {}: {}", file.string(), where, why));
}

void CheckKey(const std::filesystem::path& file, std::string_view where, const std::string& key) {
  if (key.empty()) RefuseSeed(file, where, "an empty key");
  // The limit counts bytes, not characters, so a key in UTF-8 with accents reaches it sooner.
  if (key.size() > Limits::kMaxKeyBytes) RefuseSeed(file, fmt::format("{}.{}", where, key), "key too long");
}

}  // namespace

BackendSeed LoadSeed(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) RefuseSeed(file, "file", "cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // line turns into a SeedError.
  nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
  if (root.is_discarded()) RefuseSeed(file, "file", "not JSON");
  if (!root.is_object()) RefuseSeed(file, "file", "expected an object");

  BackendSeed seed;
  for (const auto& [section, body] : root.items()) {
    if (section == "titleData") {
      if (!body.is_object()) RefuseSeed(file, section, "expected an object of key -> text");
      for (const auto& [key, value] : body.items()) {
        CheckKey(file, section, key);
        const std::string where = fmt::format("{}.{}", section, key);
        if (value.is_string()) {
          seed.titleData[key] = value.get<std::string>();
        } else if (value.is_object() || value.is_array() || value.is_number()) {
          // The text is written out again without spacing: { "a": 1 } is kept as {"a":1}.
          seed.titleData[key] = value.dump();
        } else {
          // What is left here is true, false and null.
          RefuseSeed(file, where, "expected a text, a number, an object or an array");
        }
        // Measured after the conversion, so the limit applies to the compact text and not to the
        // spacing in the file.
        if (seed.titleData[key].size() > Limits::kMaxValueBytes) RefuseSeed(file, where, "value too long");
      }
    } else if (section == "content") {
      if (!body.is_object()) RefuseSeed(file, section, "expected an object of key -> address");
      for (const auto& [key, value] : body.items()) {
        CheckKey(file, section, key);
        if (!value.is_string() || value.get<std::string>().empty()) {
          RefuseSeed(file, fmt::format("{}.{}", section, key), "expected a non-empty address");
        }
        std::string address = value.get<std::string>();
        if (address.find("://") == std::string::npos) {
          address = "file://" + std::filesystem::absolute(file.parent_path() / address).lexically_normal().string();
        }
        seed.content[key] = std::move(address);
      }
    } else if (section == "statistics") {
      if (!body.is_array()) RefuseSeed(file, section, "expected an array of names");
      for (std::size_t i = 0; i < body.size(); ++i) {
        const auto& name = body[i];
        const std::string where = fmt::format("{}[{}]", section, i);
        if (!name.is_string() || name.get<std::string>().empty()) RefuseSeed(file, where, "expected a name");
        if (name.get<std::string>().size() > Limits::kMaxStatisticNameBytes) RefuseSeed(file, where, "name too long");
        seed.statistics.push_back(name.get<std::string>());
      }
    } else {
      RefuseSeed(file, section, "unknown section (accepted: titleData, content, statistics)");
    }
  }
  return seed;
}

BackendSeed LoadSeedFromContent(const std::filesystem::path& contentRoot) {
  const std::filesystem::path file = contentRoot / BackendSeed::kContentPath;
  std::error_code ec;
  // The overload with an error code does not throw: a path that cannot be examined counts as no
  // seed. A file that exists but is broken still throws from LoadSeed.
  if (!std::filesystem::exists(file, ec)) return {};
  return LoadSeed(file);
}

}  // namespace services::backend
