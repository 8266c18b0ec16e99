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
  g_root = korvadine::fuzz::SmallContent();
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
