#include "engine/content_json.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace engine::content {

using nlohmann::json;

void Fail(const std::filesystem::path& file, std::string_view place, std::string_view message) {
  if (place.empty()) throw ContentError(fmt::format("{}: {}", file.generic_string(), message));
  throw ContentError(fmt::format("{}: {}: {}", file.generic_string(), place, message));
}

std::string Join(std::string_view place, std::string_view key) {
  if (place.empty()) return std::string(key);
  if (key.empty()) return std::string(place);
  if (key.front() == '[') return std::string(place) + std::string(key);
  return std::string(place) + "." + std::string(key);
}

json ParseJsonText(const std::filesystem::path& file, const std::string& text) {
  try {
    return json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const json::parse_error& e) {
    // e.byte is 1-based: the offset just past the character the parser stopped at.
    const std::size_t end = std::min<std::size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < end; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    // Keep nlohmann's own reason, without its id and its own position prefix.
    std::string message = e.what();
    if (const auto at = message.find("parse error"); at != std::string::npos) {
      if (const auto colon = message.find(": ", at); colon != std::string::npos) message = message.substr(colon + 2);
    }
    throw ContentError(fmt::format("{}: line {}, column {}: {}", file.generic_string(), line, column, message));
  }
}

json ReadJsonFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file, "", "cannot read");
  std::ostringstream text;
  text << in.rdbuf();
  return ParseJsonText(file, text.str());
}

const Asset* PlainContext::LoadAsset(AssetKind kind, std::string_view) {
  throw FieldError("", fmt::format("a {} cannot be named here", KindName(kind)));
}

GameObject* PlainContext::ResolveObject(std::string_view) {
  throw FieldError("", "object references are allowed only in templates and scenes");
}

ObjectReader::ObjectReader(const json& object, const std::filesystem::path& file, std::string place)
    : object_(object), file_(file), place_(std::move(place)) {
  if (!object_.is_object()) {
    Fail(place_, fmt::format("expected an object, got {}", object_.type_name()));
  }
}

const json* ObjectReader::Raw(const char* key) {
  auto it = object_.find(key);
  if (it == object_.end()) return nullptr;
  read_.insert(key);
  return &*it;
}

int ObjectReader::GetInt(const char* key, int fallback, int low, int high, bool required) {
  const int value = required ? Require<int>(key) : Get<int>(key, fallback);
  if (value < low || value > high) Fail(Join(place_, key), fmt::format("{} is outside {}..{}", value, low, high));
  return value;
}

void ObjectReader::Finish() {
  for (auto it = object_.begin(); it != object_.end(); ++it) {
    if (!read_.contains(it.key())) Fail(Join(place_, it.key()), "unknown key");
  }
}

}  // namespace engine::content
