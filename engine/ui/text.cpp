/*
 * Parses rich text into styled runs and lays a Text's characters out as quads. The source is cut
 * into literal and tag tokens, closing tags are paired with open ones, and a style stack then
 * turns the tokens into runs. Tokens hold views into the source, so it must outlive the parse,
 * while the finished runs own their text. Plain text and glyph quads are both built from those
 * runs.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "engine/ui/utf8.h"

namespace engine::ui {

namespace {

enum class TagKind { Size, Color };

// For a tag, source still spans the whole tag text, so one that ends up unmatched can be put out
// literally. The color and size fields count just for an Open token of that kind.
struct Token {
  enum class Kind { Literal, Open, Close };
  Kind kind = Kind::Literal;
  TagKind tag = TagKind::Size;
  std::string_view source;
  Color color;
  int size = 0;
  bool matched = false;
};

// The usual rich-text colour names. Hex forms are parsed below; a name is one of these.
struct NamedColor {
  std::string_view name;
  unsigned char r, g, b;
};
constexpr NamedColor kNamedColors[] = {
    {"aqua", 0, 255, 255},    {"black", 0, 0, 0},       {"blue", 0, 0, 255},          {"brown", 165, 42, 42},
    {"cyan", 0, 255, 255},    {"darkblue", 0, 0, 160},  {"fuchsia", 255, 0, 255},     {"gray", 128, 128, 128},
    {"green", 0, 128, 0},     {"grey", 128, 128, 128},  {"lightblue", 173, 216, 230}, {"lime", 0, 255, 0},
    {"magenta", 255, 0, 255}, {"maroon", 128, 0, 0},    {"navy", 0, 0, 128},          {"olive", 128, 128, 0},
    {"orange", 255, 165, 0},  {"purple", 128, 0, 128},  {"red", 255, 0, 0},           {"silver", 192, 192, 192},
    {"teal", 0, 128, 128},    {"white", 255, 255, 255}, {"yellow", 255, 255, 0},
};

constexpr std::string_view kColorOpen = "<color=";
constexpr std::string_view kSizeOpen = "<size=";
constexpr std::size_t kMaxSizeDigits = 4;  // already far beyond any font size; longer is a typo

// The longest text any accepted tag can span, '<' and '>' included: nothing longer is tried,
// which keeps a run of unclosed '<' linear.
constexpr std::size_t MaxTagLength() {
  // Seven characters of prefix, nine of value and the '>' make 17. The longest colour name,
  // lightblue, also has nine letters, and a size tag needs at most 6 + 4 + 1 = 11, so the limit is
  // 17. A longer name added to the table raises it by itself.
  std::size_t longest = kColorOpen.size() + 9 + 1;  // #RRGGBBAA
  for (const NamedColor& c : kNamedColors) longest = std::max(longest, kColorOpen.size() + c.name.size() + 1);
  return std::max(longest, kSizeOpen.size() + kMaxSizeDigits + 1);
}
constexpr std::size_t kMaxTagLength = MaxTagLength();

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// RRGGBB or RRGGBBAA, with or without a leading '#'.
std::optional<Color> ParseHexColor(std::string_view hex) {
  if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  // Alpha is preset to 1 because six digits fill just the first three parts.
  float parts[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < hex.size() / 2; ++i) {
    const int hi = HexValue(hex[2 * i]);
    const int lo = HexValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // Two digits make one byte: "80" is 8 * 16 + 0 = 128, stored as about 0.502.
    parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{parts[0], parts[1], parts[2], parts[3]};
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower is undefined for negative values other than EOF, and a plain char above
           // 0x7F may be negative, hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::optional<Color> ParseColor(std::string_view value) {
  for (const NamedColor& c : kNamedColors) {
    if (EqualsIgnoringCase(value, c.name)) return Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1};
  }
  return ParseHexColor(value);
}

std::optional<int> ParseSize(std::string_view digits) {
  // The digit cap also keeps the sum below within int: 9999 at most. An empty value is refused
  // here, and a sign or a space by the digit test.
  if (digits.empty() || digits.size() > kMaxSizeDigits) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The tag spanning exactly `s` ('<' to '>'), or nullopt when it is not a valid one.
std::optional<Token> ParseTag(std::string_view s) {
  // Needs at least two characters, which Tokenize ensures by passing a span from a '<' to a '>'.
  // For "<>" inner is empty and matches no form.
  const std::string_view inner = s.substr(1, s.size() - 2);
  Token t;
  t.source = s;
  if (inner == "/size" || inner == "/color") {
    t.kind = Token::Kind::Close;
    t.tag = inner == "/size" ? TagKind::Size : TagKind::Color;
    return t;
  }
  t.kind = Token::Kind::Open;
  // The prefix constants include the '<' that inner has lost, so substr(1) and size() - 1 both
  // leave it out: "size=" is five characters and the digits start at index 5.
  if (inner.starts_with(kSizeOpen.substr(1))) {
    const auto size = ParseSize(inner.substr(kSizeOpen.size() - 1));
    if (!size) return std::nullopt;
    t.tag = TagKind::Size;
    t.size = *size;
    return t;
  }
  if (inner.starts_with(kColorOpen.substr(1))) {
    const auto color = ParseColor(inner.substr(kColorOpen.size() - 1));
    if (!color) return std::nullopt;
    t.tag = TagKind::Color;
    t.color = *color;
    return t;
  }
  return std::nullopt;
}

std::vector<Token> Tokenize(std::string_view source) {
  std::vector<Token> tokens;
  std::size_t literalStart = 0;
  // Adds the text between the last accepted tag and upTo, or nothing if that is empty. It leaves
  // literalStart alone; the caller moves it past the tag.
  auto flushLiteral = [&](std::size_t upTo) {
    if (upTo <= literalStart) return;
    Token literal;
    literal.source = source.substr(literalStart, upTo - literalStart);
    tokens.push_back(literal);
  };
  // The first '>' at or after i; it only moves forwards, so the whole scan stays linear.
  std::size_t close = 0;
  bool closeKnown = false;
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source[i] != '<') continue;
    // The cached '>' stays the right one until i has passed it. The flag tells the initial 0 apart
    // from a real find at position 0.
    if (!closeKnown || close < i) {
      close = source.find('>', i);
      closeKnown = true;
    }
    if (close == std::string_view::npos) break;   // no tag can close from here on
    if (close - i + 1 > kMaxTagLength) continue;  // the '<' is plain text
    auto tag = ParseTag(source.substr(i, close - i + 1));
    // A rejected '<' stays in the pending literal and the scan goes on one character later, so
    // "<<size=5>" yields a literal "<" and then the size tag.
    if (!tag) continue;
    flushLiteral(i);
    // The loop's own increment then steps past the '>'.
    i = close;
    literalStart = i + 1;
    tokens.push_back(*tag);
  }
  flushLiteral(source.size());
  return tokens;
}

// Pairs each closing tag with the innermost open tag; only a proper match counts.
void MatchTags(std::vector<Token>& tokens) {
  // Holds indices of tags still open. A closing tag of the wrong kind is skipped without popping:
  // in "<size=20><color=red>x</size></color>" the colour pair matches, both size tags stay
  // literal, and the result is a plain "<size=20>" followed by a red "x</size>".
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    if (t.kind == Token::Kind::Open) {
      open.push_back(i);
    } else if (t.kind == Token::Kind::Close && !open.empty() && tokens[open.back()].tag == t.tag) {
      t.matched = tokens[open.back()].matched = true;
      open.pop_back();
    }
  }
}

}  // namespace

std::vector<RichTextRun> ParseRichText(std::string_view source) {
  std::vector<Token> tokens = Tokenize(source);
  // Has to finish before any run is built, because whether an open tag is styling or literal text
  // depends on what comes after it.
  MatchTags(tokens);
  std::vector<RichTextRun> runs;
  // The style in force at each nesting level, so a token costs the same at any depth.
  std::vector<RichTextRun> styles(1);
  for (const Token& t : tokens) {
    if (t.matched && t.kind == Token::Kind::Open) {
      // Starts from the enclosing style, so a colour inside a size keeps that size. The text of a
      // stack entry stays empty.
      RichTextRun style = styles.back();
      if (t.tag == TagKind::Color) style.color = t.color;
      if (t.tag == TagKind::Size) style.size = t.size;
      styles.push_back(std::move(style));
      continue;
    }
    if (t.matched && t.kind == Token::Kind::Close) {
      // Cannot remove the unstyled base entry, since each matched closing tag follows the matched
      // open tag that pushed its style.
      styles.pop_back();
      continue;
    }
    const RichTextRun& style = styles.back();
    // Joins text split by an unmatched tag or by a pair with nothing in it:
    // "a<color=red></color>b" becomes the single run "ab".
    if (!runs.empty() && runs.back().color == style.color && runs.back().size == style.size) {
      runs.back().text += t.source;
    } else {
      runs.push_back({std::string(t.source), style.color, style.size});
    }
  }
  return runs;
}

std::string StripRichText(std::string_view source) {
  std::string out;
  for (const RichTextRun& run : ParseRichText(source)) out += run.text;
  return out;
}

// ---- Text ----

// The common engine's default label grey.
Text::Text() { color = {50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1}; }

std::vector<RichTextRun> Text::Runs() const {
  if (!supportRichText) {
    std::vector<RichTextRun> plain;
    // An empty text gives no runs, the same as the rich path.
    if (!text.empty()) plain.emplace_back().text = text;
    return plain;
  }
  return ParseRichText(text);
}

std::string Text::PlainText() const { return supportRichText ? StripRichText(text) : text; }

std::vector<GlyphQuad> Text::GlyphQuads() const {
  std::vector<GlyphQuad> quads;
  const auto cell = static_cast<float>(fontSize);
  int index = 0;
  for (const RichTextRun& run : Runs()) {
    const std::string_view s = run.text;
    // The index counts characters, not bytes, and carries on across runs. Blanks are skipped but
    // still use up a cell: at font size 14, "a b" gives quads at x 0 and 28.
    for (std::size_t i = 0; i < s.size(); i += Utf8SequenceLength(s, i), ++index) {
      if (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r') continue;
      const float x = cell * static_cast<float>(index);
      quads.push_back({{x, 0}, {x + cell, cell}, run.color.value_or(color)});
    }
  }
  return quads;
}

std::vector<UIVertex> Text::Vertices() const {
  std::vector<UIVertex> vertices = QuadVertices(GlyphQuads());
  ApplyMeshEffects(gameObject(), vertices);
  return vertices;
}

}  // namespace engine::ui
