#pragma once

// Reading content files: JSON parse errors with line and column, and keyed reads that report
// "file: place.key: reason". Shared by the resource store and the template parser.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/asset.h"
#include "engine/types.h"

namespace engine::content {

// What one content file may ask of the loaders. Past these, hostile or broken content fails with a
// ContentError instead of exhausting the stack or the memory.
struct Limits {
  static constexpr int kJsonDepth = 128;   // arrays and objects nested in one file
  static constexpr int kObjectDepth = 64;  // object levels of a template or scene, instanced templates included
  // Templates and records whose parse loads another template or record (instances, references).
  static constexpr int kLoadChain = 32;
  static constexpr int kAssetSide = 1 << 16;                   // declared sprite and render texture sizes
  static constexpr int kTextureSide = 8192;                    // decoded texture width or height
  static constexpr std::int64_t kTexturePixels = 4096 * 4096;  // decoded texture area (64 MiB of RGBA)
};

// Throws ContentError "file: line N, column M: <reason>" for malformed JSON, a NUL byte anywhere,
// a number out of range or nesting deeper than Limits::kJsonDepth, "file: place: duplicate key
// \"k\"" for a key given twice in one object, and "file: cannot read" when the file cannot be
// opened. Comments are allowed.
nlohmann::json ReadJsonFile(const std::filesystem::path& file);
nlohmann::json ParseJsonText(const std::filesystem::path& file, const std::string& text);

// "place.key", or "key" at the top; a key starting with "[" is appended as it is.
std::string Join(std::string_view place, std::string_view key);

[[noreturn]] void Fail(const std::filesystem::path& file, std::string_view place, std::string_view message);

// For values that may hold neither assets nor object references.
class PlainContext : public FieldContext {
 public:
  const Asset* LoadAsset(AssetKind kind, std::string_view path) override;
  GameObject* ResolveObject(std::string_view path) override;
};

// Reads the keys of one JSON object, reporting errors at `place` inside `file`.
class ObjectReader {
 public:
  ObjectReader(const nlohmann::json& object, const std::filesystem::path& file, std::string place);

  bool Has(const char* key) const { return object_.contains(key); }
  const nlohmann::json* Raw(const char* key);  // nullptr when absent; marks the key as read
  template <class X>
  X Get(const char* key, X fallback, FieldContext* ctx = nullptr) {
    const nlohmann::json* j = Raw(key);
    if (!j) return fallback;
    X value{};
    PlainContext plain;
    try {
      detail::Codec<X>::Load(*j, value, ctx ? *ctx : plain);
    } catch (const FieldError& e) {
      Fail(Join(Join(place_, key), e.where), e.what());
    }
    return value;
  }
  template <class X>
  X Require(const char* key, FieldContext* ctx = nullptr) {
    if (!Has(key)) Fail(place_, std::string("missing \"") + key + "\"");
    return Get<X>(key, X{}, ctx);
  }
  // An int in [low, high].
  int GetInt(const char* key, int fallback, int low, int high, bool required = false);
  // Errors on every key not read so far.
  void Finish();
  [[noreturn]] void Fail(std::string_view place, std::string_view message) const {
    content::Fail(file_, place, message);
  }
  const std::string& place() const { return place_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  const nlohmann::json& object_;
  std::filesystem::path file_;
  std::string place_;
  std::set<std::string, std::less<>> read_;
};

}  // namespace engine::content
