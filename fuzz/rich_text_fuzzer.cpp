// Rich text: any string splits into runs without throwing, the runs agree with the stripped
// text, and a Text showing it lays out one quad per visible character. Slow (non-linear) parses
// show as libFuzzer timeouts.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ui/text.h"
#include "engine/ui/utf8.h"
#include "fuzz/support/fuzz_support.h"

namespace {

using engine::ui::RichTextRun;
using korvadine::fuzz::Fail;

engine::ui::Text* g_text = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace korvadine::fuzz;
  engine::GameObject* label = KeptRuntime(FreshDir("content")).CreateGameObject("Label");
  g_text = label->AddComponent<engine::ui::Text>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source = korvadine::fuzz::AsText(data, size);
  const std::vector<RichTextRun> runs = engine::ui::ParseRichText(source);
  const std::string plain = engine::ui::StripRichText(source);

  std::string joined;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const RichTextRun& run = runs[i];
    if (run.text.empty()) Fail("an empty run");
    if (i > 0 && runs[i - 1].color == run.color && runs[i - 1].size == run.size) {
      Fail("two adjacent runs of one style were not merged");
    }
    if (run.color) {
      for (const float c : {run.color->r, run.color->g, run.color->b, run.color->a}) {
        if (!(c >= 0.0f && c <= 1.0f)) Fail("a colour channel outside [0, 1]");
      }
    }
    joined += run.text;
  }
  if (joined != plain) Fail("StripRichText differs from the runs joined");
  if (plain.size() > source.size()) Fail("the plain text is longer than the source");
  // Without a tag opening there is nothing to interpret.
  if (source.find('<') == std::string_view::npos && plain != source) Fail("text without '<' was changed");

  g_text->text = std::string(source);
  g_text->supportRichText = size % 2 == 0;
  // Characters are counted per run: a tag inside a broken UTF-8 sequence splits it in two.
  std::size_t characters = 0;
  for (const RichTextRun& run : g_text->Runs()) characters += engine::ui::Utf8Length(run.text);
  if (g_text->GlyphQuads().size() > characters) Fail("more quads than characters");
  return 0;
}
