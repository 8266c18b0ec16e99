#include "engine/content_json.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include <fmt/format.h>

#include "engine/log.h"

namespace engine::content {

using nlohmann::json;

namespace {

// Content text reaches messages (keys, paths, values): a NUL would cut what() short and other
// control characters would reach the terminal.
[[noreturn]] void Throw(const std::string& message) { throw ContentError(Printable(message)); }

std::string LineColumn(std::string_view text, std::size_t offset) {
  const std::size_t end = std::min(offset, text.size());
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
  return fmt::format("line {}, column {}", line, column);
}

// Hands the text to the parser and keeps the furthest character it has read. When a start
// event arrives, that is the bracket just opened: the parser asks for nothing past a token
// before it reports it.
class Reading {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  Reading() = default;
  Reading(const char* at, const char** furthest) : at_(at), furthest_(furthest) {}
  reference operator*() const {
    *furthest_ = at_;
    return *at_;
  }
  Reading& operator++() {
    ++at_;
    return *this;
  }
  Reading operator++(int) {
    Reading before = *this;
    ++at_;
    return before;
  }
  bool operator==(const Reading& other) const { return at_ == other.at_; }

 private:
  const char* at_ = nullptr;
  const char** furthest_ = nullptr;
};

// nlohmann's reason without its "[json.exception...]" id and its own position prefix.
std::string Reason(std::string message) {
  if (message.starts_with("[json.exception.")) {
    if (const auto close = message.find("] "); close != std::string::npos) message = message.substr(close + 2);
  }
  if (message.starts_with("parse error")) {
    if (const auto colon = message.find(": "); colon != std::string::npos) message = message.substr(colon + 2);
  }
  return message;
}

// Builds the document as nlohmann's own DOM parser does, and stops at a key given twice in one
// object (nlohmann keeps the last silently) or at any error, keeping where it stopped.
class DomReader {
 public:
  DomReader(json& out, const char* const* furthest) : dom_(out, /*allow_exceptions=*/false), furthest_(furthest) {}

  bool null() { return Value() && dom_.null(); }
  bool boolean(bool v) { return Value() && dom_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return Value() && dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return Value() && dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& s) { return Value() && dom_.number_float(v, s); }
  bool string(json::string_t& v) { return Value() && dom_.string(v); }
  bool binary(json::binary_t& v) { return Value() && dom_.binary(v); }
  bool start_object(std::size_t n) { return Open(true) && dom_.start_object(n); }
  bool start_array(std::size_t n) { return Open(false) && dom_.start_array(n); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool key(json::string_t& k) {
    Container& top = open_[depth_ - 1];
    if (!top.Add(k)) {
      duplicate_ = Join(Place(), k);
      return false;
    }
    top.key = k;
    return dom_.key(k);
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
    errorAt_ = position;
    error_ = Reason(ex.what());
    return dom_.parse_error(position, token, ex);
  }

  const std::string& duplicate() const { return duplicate_; }
  // The bracket that opened one level too many, or null.
  const char* tooDeep() const { return tooDeep_; }
  const std::string& error() const { return error_; }
  std::size_t errorAt() const { return errorAt_; }

 private:
  struct Container {
    bool object = false;
    std::string key;        // objects: the key of the value being read
    std::size_t index = 0;  // arrays: how many values were begun
    // The keys seen so far: a short list searched in place, a set once the object grows.
    std::vector<std::string> few;
    std::set<std::string, std::less<>> many;

    bool Add(const std::string& k) {
      constexpr std::size_t kFew = 16;
      if (many.empty()) {
        if (std::find(few.begin(), few.end(), k) != few.end()) return false;
        if (few.size() < kFew) {
          few.push_back(k);
          return true;
        }
        many.insert(std::make_move_iterator(few.begin()), std::make_move_iterator(few.end()));
        few.clear();
      }
      return many.insert(k).second;
    }
  };

  // A value inside an array takes the next index.
  bool Value() {
    if (depth_ > 0 && !open_[depth_ - 1].object) ++open_[depth_ - 1].index;
    return true;
  }
  // Containers are reused level by level, keeping their storage. The depth is refused here,
  // where the parser stands, so nothing deeper is ever built.
  bool Open(bool object) {
    Value();
    if (depth_ >= static_cast<std::size_t>(Limits::kJsonDepth)) {
      tooDeep_ = *furthest_;
      return false;
    }
    if (depth_ == open_.size()) open_.emplace_back();
    Container& c = open_[depth_++];
    c.object = object;
    c.index = 0;
    c.few.clear();
    c.many.clear();
    return true;
  }
  // Where the innermost open container stands; only asked when something is wrong.
  std::string Place() const {
    std::string place;
    for (std::size_t i = 1; i < depth_; ++i) {
      const Container& parent = open_[i - 1];
      place = Join(place, parent.object ? parent.key : fmt::format("[{}]", parent.index - 1));
    }
    return place;
  }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  const char* const* furthest_;
  const char* tooDeep_ = nullptr;
  std::vector<Container> open_;  // the first depth_ are open, outermost first
  std::size_t depth_ = 0;
  std::string duplicate_;
  std::string error_;
  std::size_t errorAt_ = 0;
};

}  // namespace

void Fail(const std::filesystem::path& file, std::string_view place, std::string_view message) {
  if (place.empty()) Throw(fmt::format("{}: {}", file.generic_string(), message));
  Throw(fmt::format("{}: {}: {}", file.generic_string(), place, message));
}

std::string Join(std::string_view place, std::string_view key) {
  if (place.empty()) return std::string(key);
  if (key.empty()) return std::string(place);
  if (key.front() == '[') return std::string(place) + std::string(key);
  return std::string(place) + "." + std::string(key);
}

json ParseJsonText(const std::filesystem::path& file, const std::string& text) {
  // The parser takes a NUL for the end of the text, and would accept whatever follows it.
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
    Fail(file, LineColumn(text, nul), "a NUL byte; content files are text");
  }
  json doc;
  const char* furthest = text.data();
  DomReader reader(doc, &furthest);
  const char* begin = text.data();
  if (json::sax_parse(Reading(begin, &furthest), Reading(begin + text.size(), &furthest), &reader,
                      json::input_format_t::json, /*strict=*/true, /*ignore_comments=*/true)) {
    return doc;
  }
  if (const char* deep = reader.tooDeep()) {
    Fail(file, LineColumn(text, static_cast<std::size_t>(deep - begin)),
         fmt::format("nested deeper than {} arrays and objects", Limits::kJsonDepth));
  }
  if (!reader.duplicate().empty()) Fail(file, reader.duplicate(), "duplicate key");
  // The position is 1-based: the offset just past the character the parser stopped at.
  const std::size_t at = reader.errorAt() == 0 ? 0 : reader.errorAt() - 1;
  Fail(file, LineColumn(text, at), reader.error().empty() ? "not valid JSON" : reader.error());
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
