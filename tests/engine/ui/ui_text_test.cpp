/*
 * Checks how rich text turns into styled runs and how text turns into coloured vertices. The
 * parsing tests compare complete run lists, through a Text component as well as through
 * ParseRichText and StripRichText, and expect whatever is not a valid, matched tag to come back
 * literally. The gradient and effect tests start from the glyph quads, work out positions and
 * colours from them, and compare these with the stream the effects produce in component order.
 */
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/effects.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_test_helpers.h"

namespace engine::ui {
// Readable runs in failure messages.
inline void PrintTo(const RichTextRun& r, std::ostream* os) {
  *os << "{\"" << r.text << "\"";
  // Prints colour and size only when set, so a run without a style can be told from one that
  // spells out the default.
  if (r.color) *os << " color(" << r.color->r << ", " << r.color->g << ", " << r.color->b << ", " << r.color->a << ")";
  if (r.size) *os << " size " << *r.size;
  *os << "}";
}
}  // namespace engine::ui

namespace {

using engine::Color;
using engine::Vec2;
using engine::ui::GlyphQuad;
using engine::ui::RichTextRun;
using engine::ui::Text;
using engine::ui::UIVertex;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};

// An absent colour or size means that no tag set it, which is not equal to a run carrying some
// default value.
RichTextRun Styled(std::string text, std::optional<Color> color = std::nullopt,
                   std::optional<int> size = std::nullopt) {
  return {std::move(text), color, size};
}

class UiRichTextTest : public korvadine::test::UiTest {};

TEST_F(UiRichTextTest, ParsesTagsAndShowsMalformedOnesLiterally) {
  struct Case {
    const char* source;
    const char* plain;
    std::vector<RichTextRun> runs;
  };
  // Nested tags add up and unwind: in "<size=20>a<color=#FF0000>b</color>c</size>d", b has size
  // and colour, c has the size only, d has neither. Empty text gives no runs at all, not one empty
  // run. In the crossed case </size> does not match the innermost open tag, so it becomes text
  // inside the red run, and the opening size tag is then left unmatched and literal too.
  const Case cases[] = {
      {"plain", "plain", {Styled("plain")}},
      {"", "", {}},
      {"<color=#FF0000>red</color> rest", "red rest", {Styled("red", kRed), Styled(" rest")}},
      {"<color=00ff00>green</color>", "green", {Styled("green", kGreen)}},
      {"<color=#0000FF80>half</color>", "half", {Styled("half", Color{0, 0, 1, 128 / 255.0f})}},
      {"<size=32>big</size>", "big", {Styled("big", std::nullopt, 32)}},
      {"<size=20>a<color=#FF0000>b</color>c</size>d",
       "abcd",
       {Styled("a", std::nullopt, 20), Styled("b", kRed, 20), Styled("c", std::nullopt, 20), Styled("d")}},
      {"<color=#FF0000>x<color=#00FF00>y</color>z</color>",
       "xyz",
       {Styled("x", kRed), Styled("y", kGreen), Styled("z", kRed)}},
      // Not valid tags: kept as typed.
      {"<color=#GG0000>x</color>", "<color=#GG0000>x</color>", {Styled("<color=#GG0000>x</color>")}},
      {"<color=#FF00000>x</color>", "<color=#FF00000>x</color>", {Styled("<color=#FF00000>x</color>")}},
      {"<size=big>x</size>", "<size=big>x</size>", {Styled("<size=big>x</size>")}},
      {"<b>bold</b>", "<b>bold</b>", {Styled("<b>bold</b>")}},
      {"1 < 2 > 0", "1 < 2 > 0", {Styled("1 < 2 > 0")}},
      {"<size=20", "<size=20", {Styled("<size=20")}},
      // Left open, closed with no opening, or crossed: the unmatched tag stays literal.
      {"<color=#FF0000>open", "<color=#FF0000>open", {Styled("<color=#FF0000>open")}},
      {"a</size>b", "a</size>b", {Styled("a</size>b")}},
      {"<size=20><color=#FF0000>a</size></color>",
       "<size=20>a</size>",
       {Styled("<size=20>"), Styled("a</size>", kRed)}},
  };
  // One component serves all the cases, so a result kept from the previous text would show up as a
  // failure in the next case.
  Text* text = Node("Label", MakeCanvas())->AddComponent<Text>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    text->text = c.source;
    EXPECT_EQ(text->PlainText(), c.plain);
    EXPECT_EQ(text->Runs(), c.runs);
  }
  // With rich text off, even a well-formed tag is plain text.
  text->supportRichText = false;
  text->text = "<size=20>raw</size>";
  EXPECT_EQ(text->PlainText(), "<size=20>raw</size>");
}

// Names and hex forms as literal values, so a changed table entry fails here.
TEST(RichTextColorTest, AcceptsNamesAndEveryHexForm) {
  struct Case {
    const char* value;
    Color expected;
  };
  // Converts 0..255 channels to 0..1, for example 204 to 0.8; the default alpha of 255 becomes 1.
  const auto rgb = [](int r, int g, int b, int a = 255) {
    return Color{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
                 static_cast<float>(a) / 255.0f};
  };
  // "green" is the half-bright 128 while "lime" is the full 255, so the two must not be swapped.
  // "Yellow" shows that case is ignored in names, and hex works with or without '#', in six or
  // eight digits.
  const Case cases[] = {
      {"black", rgb(0, 0, 0)},           {"blue", rgb(0, 0, 255)},
      {"green", rgb(0, 128, 0)},         {"red", rgb(255, 0, 0)},
      {"white", rgb(255, 255, 255)},     {"yellow", rgb(255, 255, 0)},
      {"cyan", rgb(0, 255, 255)},        {"magenta", rgb(255, 0, 255)},
      {"grey", rgb(128, 128, 128)},      {"gray", rgb(128, 128, 128)},
      {"orange", rgb(255, 165, 0)},      {"purple", rgb(128, 0, 128)},
      {"brown", rgb(165, 42, 42)},       {"lime", rgb(0, 255, 0)},
      {"navy", rgb(0, 0, 128)},          {"maroon", rgb(128, 0, 0)},
      {"olive", rgb(128, 128, 0)},       {"silver", rgb(192, 192, 192)},
      {"teal", rgb(0, 128, 128)},        {"aqua", rgb(0, 255, 255)},
      {"fuchsia", rgb(255, 0, 255)},     {"darkblue", rgb(0, 0, 160)},
      {"lightblue", rgb(173, 216, 230)}, {"Yellow", rgb(255, 255, 0)},
      {"#ffcc00", rgb(255, 204, 0)},     {"#FFCC0080", rgb(255, 204, 0, 128)},
      {"ffcc00", rgb(255, 204, 0)},      {"FFCC0080", rgb(255, 204, 0, 128)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // The plain letters on both sides show that the colour starts and stops exactly at the tags.
    const std::string source = std::string("a<color=") + c.value + ">b</color>c";
    EXPECT_EQ(engine::ui::ParseRichText(source),
              (std::vector<RichTextRun>{Styled("a"), Styled("b", c.expected), Styled("c")}));
  }
  // Not colours: kept as typed.
  for (const char* value : {"yelow", "#yellow", "yellow ", "\"yellow\"", "", "#fc0", "#FFCC00800", "lightbluee"}) {
    SCOPED_TRACE(value);
    const std::string source = std::string("<color=") + value + ">b</color>";
    EXPECT_EQ(engine::ui::StripRichText(source), source);
  }
}

// A '<' that could open a tag but never does, at the scale of a whole downloaded message, and
// real tags after it still parse.
TEST(RichTextColorTest, LongRunsOfBracketsStayLiteralAroundRealTags) {
  const std::string brackets(100000, '<');
  // The first run of brackets touches a real tag, so the parser has to find its start after 100000
  // false ones. The closing '>' gives the last run an end without making it a tag.
  const std::string source = brackets + "<color=red>x</color>" + brackets + ">";
  EXPECT_EQ(engine::ui::ParseRichText(source),
            (std::vector<RichTextRun>{Styled(brackets), Styled("x", kRed), Styled(brackets + ">")}));
  std::string deep;
  // Opens 20000 levels before closing any, so a parser that recursed per tag would go that deep.
  // Every level sets the same size, so the letters join into a single run.
  for (int i = 0; i < 20000; ++i) deep += "<size=12>a";
  for (int i = 0; i < 20000; ++i) deep += "</size>";
  EXPECT_EQ(engine::ui::ParseRichText(deep),
            (std::vector<RichTextRun>{Styled(std::string(20000, 'a'), std::nullopt, 12)}));
}

class UiGradientTest : public korvadine::test::UiTest {
 protected:
  // The six corners of quad `q` in draw order: TL, TR, BR, BR, BL, TL.
  static std::vector<Vec2> Corners(const GlyphQuad& q) {
    // Two triangles that share the TL to BR edge. Y grows upwards, so the top corners use max.y.
    return {{q.min.x, q.max.y}, {q.max.x, q.max.y}, {q.max.x, q.min.y},
            {q.max.x, q.min.y}, {q.min.x, q.min.y}, {q.min.x, q.max.y}};
  }
};

TEST_F(UiGradientTest, SixVerticesPerGlyphTopColouredTopAndBottomBottom) {
  auto* go = Node("Title", MakeCanvas());
  Text* text = go->AddComponent<Text>();
  // With size 10 each character cell is 10 wide: A starts at 0, the space takes 10, B starts at 20
  // and C at 30.
  text->fontSize = 10;
  text->text = "A B<color=#FF0000>C</color>";  // plain "A BC": the space takes a cell but no quad

  const std::vector<GlyphQuad> quads = text->GlyphQuads();
  ASSERT_EQ(quads.size(), 3u);
  const float left[] = {0, 20, 30};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(quads[i].min, Vec2(left[i], 0));
    EXPECT_EQ(quads[i].max, Vec2(left[i] + 10, 10));
  }
  EXPECT_EQ(quads[2].color, kRed);

  auto* gradient = go->AddComponent<engine::ui::GradientVertical>();
  gradient->topColor = Color{1, 1, 0, 1};
  gradient->bottomColor = Color{0, 0, 1, 0.5f};
  // Calls the effect directly on the quads first; the last check then compares this with what the
  // text builds by itself.
  const std::vector<UIVertex> stream = gradient->VertexStream(quads);
  ASSERT_EQ(stream.size(), 18u);
  // Follows the corner order of Corners: TL and TR, then BR, BR and BL, then TL again.
  const bool top[] = {true, true, false, false, false, true};
  for (std::size_t q = 0; q < 3; ++q) {
    const std::vector<Vec2> corners = Corners(quads[q]);
    for (std::size_t k = 0; k < 6; ++k) {
      SCOPED_TRACE(testing::Message() << "quad " << q << " vertex " << k);
      EXPECT_EQ(stream[q * 6 + k].position, corners[k]);
      // Holds for the red C as well, so the gradient replaces a glyph's own colour and does not
      // blend with it.
      EXPECT_EQ(stream[q * 6 + k].color, top[k] ? gradient->topColor : gradient->bottomColor);
    }
  }
  // The component on the text gives the same stream.
  EXPECT_EQ(text->Vertices(), stream);
}

TEST_F(UiGradientTest, EffectsApplyInComponentOrder) {
  auto* go = Node("Title", MakeCanvas());
  Text* text = go->AddComponent<Text>();
  text->text = "Hi";
  text->color = Color{1, 1, 1, 0.5f};
  auto* shadow = go->AddComponent<engine::ui::Shadow>();
  shadow->effectDistance = {2, -3};
  shadow->effectColor = Color{0, 0, 0, 1};
  // Built straight from the quads, so this baseline has no effect in it although the shadow is
  // already attached. "Hi" gives 12 vertices.
  const std::vector<UIVertex> plain = engine::ui::QuadVertices(text->GlyphQuads());

  std::vector<UIVertex> shadowed = text->Vertices();
  ASSERT_EQ(shadowed.size(), plain.size() * 2);
  for (std::size_t i = 0; i < plain.size(); ++i) {
    // The shadow fills the first half of the stream, so it is drawn beneath the text in the second
    // half.
    EXPECT_EQ(shadowed[i].position, plain[i].position + Vec2(2, -3));
    EXPECT_EQ(shadowed[i].color, (Color{0, 0, 0, 0.5f}));  // scaled by the text's alpha
    EXPECT_EQ(shadowed[plain.size() + i], plain[i]);       // the text itself drawn on top
  }

  // A gradient after the shadow recolours the shadow too; a disabled effect does nothing.
  auto* gradient = go->AddComponent<engine::ui::GradientVertical>();
  auto* outline = go->AddComponent<engine::ui::Outline>();
  outline->SetEnabled(false);
  shadowed = text->Vertices();
  ASSERT_EQ(shadowed.size(), plain.size() * 2);
  // Vertices 0 and 2 are the top left and bottom right corners of the first shadow quad, now in
  // gradient colours instead of black.
  EXPECT_EQ(shadowed[0].color, gradient->topColor);
  EXPECT_EQ(shadowed[2].color, gradient->bottomColor);

  // Leaves the outline as the only active effect, so the count below is its own work.
  outline->SetEnabled(true);
  shadow->SetEnabled(false);
  gradient->SetEnabled(false);
  const std::vector<UIVertex> outlined = text->Vertices();
  // Four shifted copies plus the text itself: 12 x 5 = 60.
  ASSERT_EQ(outlined.size(), plain.size() * 5);
  const Vec2 d = outline->effectDistance;
  // The order matters, since copy n in the stream is compared with entry n. The distance is read
  // from the component, so its default is not fixed here.
  const Vec2 offsets[] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
  for (std::size_t copy = 0; copy < 4; ++copy) {
    EXPECT_EQ(outlined[copy * plain.size()].position, plain[0].position + offsets[copy]);
  }
}

}  // namespace
