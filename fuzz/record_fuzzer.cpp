// Data records: the bytes are "Fuzz/Fuzzed.record.json" in a small content folder that also holds
// one asset of each kind and a record naming the fuzzed one back ("Data/Other"). Each run uses a
// fresh resource store, so nothing parsed in one run is seen by the next.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/resources.h"
#include "engine/types.h"
#include "fuzz/support/fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using korvadine::fuzz::Fail;
using korvadine::fuzz::FuzzRecord;
using korvadine::fuzz::Touch;

fs::path g_root;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using korvadine::fuzz::WriteFile;
  korvadine::fuzz::RegisterTypes();
  g_root = korvadine::fuzz::FreshDir("content");
  const fs::path res = g_root / "resources";
  for (const char* folder : {"Fuzz", "Data", "UI", "Sound", "Art", "Text", "Prefab"})
    fs::create_directories(res / folder);
  WriteFile(
      res / "Data/Other.record.json",
      R"({"type": "FuzzRecord", "fields": {"count": 2, "next": "Fuzz/Fuzzed", "others": ["Fuzz/Fuzzed", null]}})");
  WriteFile(res / "UI/Icon.sprite.json", R"({"width": 4, "height": 4})");
  WriteFile(res / "UI/Icon.holder.json", R"({"sprite": "UI/Icon"})");
  WriteFile(res / "Sound/Shot.clip.json", R"({"length": 0.5})");
  WriteFile(res / "Art/Plain.texture.json", R"({"width": 2, "height": 2, "color": [1, 0, 0, 1]})");
  WriteFile(res / "Text/Note.txt", "note");
  WriteFile(res / "Prefab/Box.template.json", R"({"name": "Box"})");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvadine::fuzz::WriteFile(g_root / "resources/Fuzz/Fuzzed.record.json", korvadine::fuzz::AsText(data, size));
  engine::Resources store(g_root);
  const FuzzRecord* first = nullptr;
  bool failed = false;
  try {
    first = store.Load<FuzzRecord>("Fuzz/Fuzzed");
  } catch (const engine::ContentError&) {
    failed = true;
  }
  // A failed parse is withdrawn whole: asking again fails again, and a cached answer is the same
  // object.
  try {
    const FuzzRecord* again = store.Load<FuzzRecord>("Fuzz/Fuzzed");
    if (failed) Fail("a record that failed to load was served on the second ask");
    if (again != first) Fail("a second load gave another object");
  } catch (const engine::ContentError&) {
    if (!failed) Fail("a record that loaded failed on the second ask");
  }
  if (first) {
    if (first->path != "Fuzz/Fuzzed" || !first->type || first->type->name != "FuzzRecord") Fail("wrong path or type");
    Touch(first);
  }
  try {
    Touch(store.Load<FuzzRecord>("Data/Other"));
    for (const engine::Record* r : store.LoadAll<engine::Record>("")) Touch(r);
  } catch (const engine::ContentError&) {}
  return 0;
}
