// Scenes: the bytes are a scene file. It parses or fails with ContentError; one that parses is
// built the way the content check builds it (every object made, every reference resolved, no
// callbacks) and thrown away. Instances resolve against the shipped content.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/content_json.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/validate.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  korvadine::fuzz::ShippedRuntime();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Runtime& rt = korvadine::fuzz::ShippedRuntime();
  const std::filesystem::path file = "scenes/Fuzzed.scene.json";
  try {
    const nlohmann::json doc = engine::content::ParseJsonText(file, std::string(korvadine::fuzz::AsText(data, size)));
    const engine::SceneAsset scene = engine::ParseScene("Fuzzed", file, doc, rt.resources());
    engine::ValidateScene(rt, scene);
  } catch (const engine::ContentError&) {}
  if (!rt.activeScene().roots().empty()) korvadine::fuzz::Fail("the scene check left objects behind");
  return 0;
}
