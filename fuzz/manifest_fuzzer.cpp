// Folder manifests: the bytes are "Fuzz/manifest.json" beside a few assets of every kind (and a
// record "Data/Other" that names "Fuzz/Fuzzed", which the manifest may declare). Each run uses a
// fresh store: the index is built, every declared asset is loaded, and the assets outside the
// manifest must load whatever it says.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/resources.h"
#include "fuzz/support/fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using engine::AssetKind;
using korvadine::fuzz::Fail;
using korvadine::fuzz::Touch;

fs::path g_root;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_root = korvadine::fuzz::SmallContent();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvadine::fuzz::WriteFile(g_root / "resources/Fuzz/manifest.json", korvadine::fuzz::AsText(data, size));
  engine::Resources store(g_root);
  (void)store.IndexErrors();
  for (const engine::Resources::Entry& e : store.Catalog()) {
    try {
      if (const engine::Asset* a = store.LoadAsset(e.kind, e.path)) Touch(a);
    } catch (const engine::ContentError&) {}
  }
  for (AssetKind kind : {AssetKind::Sprite, AssetKind::SpriteHolder, AssetKind::AudioClip, AssetKind::RenderTexture,
                         AssetKind::Record}) {
    try {
      for (const engine::Asset* a : store.LoadAllAssets(kind, "Fuzz")) Touch(a);
    } catch (const engine::ContentError&) {}
  }
  // One broken manifest disables only its own assets.
  if (!store.Load<engine::Sprite>("UI/Icon") || !store.Load<engine::TextAsset>("Text/Note")) {
    Fail("an asset outside the manifest stopped loading");
  }
  try {
    if (const engine::Asset* other = store.LoadAsset(AssetKind::Record, "Data/Other")) Touch(other);
  } catch (const engine::ContentError&) {}
  return 0;
}
