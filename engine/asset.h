#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

struct TypeInfo;
class Template;

// Broken content: the message names the file and the place inside it.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class AssetKind { Template, Sprite, SpriteHolder, AudioClip, TextAsset, Texture, RenderTexture, Record };

// "template", "sprite", "sprite holder", ... for messages.
std::string_view KindName(AssetKind kind);

// Something the resource store serves: `path` is its resource path ("Enemy/Soldier"), `name`
// its display name (the last path part unless the file gives one).
class Asset {
 public:
  virtual ~Asset() = default;
  std::string name;
  std::string path;
};

class Texture;

class Sprite : public Asset {
 public:
  int width = 0;
  int height = 0;
  // Set on sprites made at run time from a texture (downloaded pictures).
  std::shared_ptr<const Texture> texture;
  float pivotX = 0.5f;
  float pivotY = 0.5f;
};

// A stored object carrying one sprite (which may be its own, declared inline).
class SpriteHolder : public Asset {
 public:
  const Sprite* sprite = nullptr;
  std::unique_ptr<Sprite> ownSprite;  // set when the sprite was declared inline
};

class AudioClip : public Asset {
 public:
  double length = 0;
};

class TextAsset : public Asset {
 public:
  std::string text;
};

class Texture : public Asset {
 public:
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
  bool hasAlpha = true;            // false: alpha is always 255 (an RGB texture)
};

class RenderTexture : public Asset {
 public:
  int width = 0;
  int height = 0;
};

// Base of the typed data records ("X.record.json"); each record class is registered with
// TypeRegistry::Record<T>(name).
class Record : public Asset {
 public:
  const TypeInfo* type = nullptr;
};

// The asset kind a pointer type `const A*` loads: one per asset class, records for every class
// derived from Record.
template <class A>
struct AssetKindOf {
  static_assert(std::is_base_of_v<Record, A>, "not an asset class");
  static constexpr AssetKind value = AssetKind::Record;
};
template <>
struct AssetKindOf<Template> {
  static constexpr AssetKind value = AssetKind::Template;
};
template <>
struct AssetKindOf<Sprite> {
  static constexpr AssetKind value = AssetKind::Sprite;
};
template <>
struct AssetKindOf<SpriteHolder> {
  static constexpr AssetKind value = AssetKind::SpriteHolder;
};
template <>
struct AssetKindOf<AudioClip> {
  static constexpr AssetKind value = AssetKind::AudioClip;
};
template <>
struct AssetKindOf<TextAsset> {
  static constexpr AssetKind value = AssetKind::TextAsset;
};
template <>
struct AssetKindOf<Texture> {
  static constexpr AssetKind value = AssetKind::Texture;
};
template <>
struct AssetKindOf<RenderTexture> {
  static constexpr AssetKind value = AssetKind::RenderTexture;
};

}  // namespace engine
