#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/graphic.h"

namespace engine::ui {

// A stretch of text with one style. Unset parts take the Text's own colour and size.
struct RichTextRun {
  std::string text;
  std::optional<Color> color;
  std::optional<int> size;
  friend bool operator==(const RichTextRun&, const RichTextRun&) = default;
};

// Splits rich text into styled runs, in time linear in the length. Accepted tags:
// <size=NN> ... </size> and <color=V> ... </color>, properly nested, where V is RRGGBB or
// RRGGBBAA with or without '#', or a common colour name (red, yellow, grey/gray, navy, ...;
// any letter case). Anything else that looks like a tag (a bad value, a closing tag with no
// match, a tag left open) stays in the text literally. Adjacent runs of the same style are merged.
std::vector<RichTextRun> ParseRichText(std::string_view source);
// The visible characters: the runs' text joined.
std::string StripRichText(std::string_view source);

class Text : public Graphic {
 public:
  Text();

  std::string text;
  int fontSize = 14;
  bool supportRichText = true;

  std::vector<RichTextRun> Runs() const;
  std::string PlainText() const;
  // One quad per visible (non-blank) character of PlainText, in a single line of
  // fontSize-square cells from the origin: cell i spans x in [i, i+1) * fontSize, y in [0, fontSize].
  std::vector<GlyphQuad> GlyphQuads() const;
  // The quads as triangles with this object's mesh effects applied.
  std::vector<UIVertex> Vertices() const;
};

}  // namespace engine::ui
