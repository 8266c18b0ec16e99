#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/asset.h"
#include "engine/template.h"

namespace engine {

// PNG bytes as an RGBA texture (path and name left empty); none when they are not a PNG or the
// picture is larger than textures may be, and `error` says why. Safe on any thread.
std::unique_ptr<Texture> DecodePng(std::string_view bytes, std::string& error);

// The last "/"-separated part of an asset path: the asset's default name.
std::string LastPart(std::string_view path);

// Natural (numeric-aware) order: "Head2" < "Head10".
bool NaturalLess(std::string_view a, std::string_view b);

// The resource store of one runtime: serves `<contentRoot>/resources/` by path without
// extension, "/" separated. Files by kind: X.template.json, X.sprite.json, X.holder.json,
// X.clip.json, X.record.json, X.rendertexture.json, X.texture.json or X.png, and text assets
// (any other .txt/.json/.csv/.xml). A folder's manifest.json declares small assets in bulk:
// {"sprites": {key: {...}}, "holders": {...}, "clips": {...}, "rendertextures": {...},
// "records": {...}} at "<folder>/<key>". The folder is indexed on first use; each asset is
// parsed once. Missing paths and wrong kinds read as nullptr; broken files of the asked kind
// throw ContentError naming the file and the place in it. Only files inside the content root are
// read: a link is followed when it ends at a file inside it, links to folders never.
class Resources {
 public:
  struct Entry {
    std::string path;
    AssetKind kind;
    std::filesystem::path file;  // the declaring file (the manifest, for manifest assets)
  };

  explicit Resources(std::filesystem::path contentRoot);
  ~Resources();
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  const std::filesystem::path& contentRoot() const { return contentRoot_; }

  template <class T>
  const T* Load(std::string_view path) {
    return Cast<T>(LoadAsset(AssetKindOf<T>::value, path));
  }
  // Every asset of kind T under `folder` ("" = everywhere), in natural path order.
  template <class T>
  std::vector<const T*> LoadAll(std::string_view folder) {
    std::vector<const T*> out;
    for (const Asset* a : LoadAllAssets(AssetKindOf<T>::value, folder)) {
      if (const T* t = Cast<T>(a)) out.push_back(t);
    }
    return out;
  }

  const Asset* LoadAsset(AssetKind kind, std::string_view path);
  std::vector<const Asset*> LoadAllAssets(AssetKind kind, std::string_view folder);
  bool Contains(AssetKind kind, std::string_view path);
  // True while that asset is being parsed (a template that instances itself).
  bool IsLoading(AssetKind kind, std::string_view path) const;
  // What the index found that belongs to no one asset: a manifest that cannot be read (its
  // assets read as missing, the rest of the store works) and links that are not followed. For
  // the content check.
  std::vector<std::string> IndexErrors();

  // The file that declares the asset (its manifest, for a manifest asset); empty when there is none.
  std::filesystem::path FileOf(AssetKind kind, std::string_view path);
  // Every indexed asset with its kind, in natural path order; for the content check.
  std::vector<Entry> Catalog();
  // Distinct asset paths in natural order.
  std::vector<std::string> Paths();

  bool HasScene(std::string_view name) const;
  // Throws SceneError "unknown scene 'X'"; ContentError for a broken scene file.
  const SceneAsset& LoadScene(std::string_view name);
  std::vector<std::string> SceneNames() const;

 private:
  struct Item {
    Entry entry;
    nlohmann::json declaration;  // manifest assets: their entry in the manifest
    std::string place;           // manifest assets: "sprites.HeadSprite1"
    std::string error;           // set when the index found a problem (a duplicate)
  };
  using Key = std::pair<AssetKind, std::string>;

  template <class T>
  static const T* Cast(const Asset* a) {
    if constexpr (std::is_base_of_v<Record, T>) {
      return dynamic_cast<const T*>(a);
    } else {
      return static_cast<const T*>(a);
    }
  }

  void EnsureIndexed();
  void IndexFile(const std::filesystem::path& file, const std::string& relative);
  // The manifest's assets, or ContentError and none of them.
  static std::vector<Item> ReadManifest(const std::filesystem::path& file, const std::string& folder);
  std::filesystem::path RealRoot() const;
  void AddItem(Item item);
  std::unique_ptr<Asset> Parse(const Item& item);
  void NoteCached(const Key& key);
  void EnsureScenesIndexed() const;

  std::filesystem::path contentRoot_;
  bool indexed_ = false;
  std::vector<Item> items_;  // natural path order once indexed
  std::map<Key, std::size_t> byKey_;
  std::map<Key, std::unique_ptr<Asset>> cache_;
  std::vector<Key> loading_;        // templates and records being parsed, outermost first
  std::vector<Key> cachedInChain_;  // cached while loading_ was not empty, dropped if the chain fails
  std::vector<std::string> indexErrors_;

  mutable bool scenesIndexed_ = false;
  mutable std::map<std::string, std::filesystem::path, std::less<>> sceneFiles_;
  mutable std::vector<std::string> sceneIndexErrors_;
  std::map<std::string, std::unique_ptr<SceneAsset>, std::less<>> scenes_;
};

}  // namespace engine
