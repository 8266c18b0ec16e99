// Templates: the bytes are a template file. It parses or fails with ContentError. One that parses
// is built as the content check builds it (every object, every reference, no callbacks), then
// instantiated live (Awake, OnEnable, a frame of Start and Update) and destroyed. Instances of
// shipped templates ("template": "Game/Effect/Effect_Blood") resolve against the shipped content.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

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
  engine::Template tmpl;
  tmpl.path = "Fuzz/Fuzzed";
  tmpl.name = "Fuzzed";
  tmpl.file = "Fuzz/Fuzzed.template.json";
  try {
    const nlohmann::json doc =
        engine::content::ParseJsonText(tmpl.file, std::string(korvadine::fuzz::AsText(data, size)));
    engine::ParseTemplate(tmpl, doc, rt.resources());
    engine::ValidateTemplate(rt, tmpl);
  } catch (const engine::ContentError&) {
    return 0;
  }
  if (!rt.activeScene().roots().empty()) korvadine::fuzz::Fail("the template check left objects behind");

  try {
    rt.Instantiate(tmpl);
    rt.Step();
  } catch (const engine::ContentError&) {
  } catch (const std::logic_error& e) {
    // A game component refusing the tree it was put in (AudioManager without its two sources)
    // raises a programming error by name; anything derived from it (out_of_range, ...) is a bug.
    if (typeid(e) != typeid(std::logic_error)) throw;
  }
  // Whatever the components made goes too, before the template does.
  for (engine::Scene* scene : {&rt.activeScene(), &rt.persistentScene()}) {
    for (engine::GameObject* root : scene->roots()) rt.Destroy(root);
  }
  rt.Step();
  return 0;
}
