#include "engine/ui/text.h"

#include <cctype>

#include "engine/ui/utf8.h"

namespace engine::ui {

namespace {

enum class TagKind { Size, Color };

struct Token {
  enum class Kind { Literal, Open, Close };
  Kind kind = Kind::Literal;
  TagKind tag = TagKind::Size;
  std::string_view source;
  Color color;
  int size = 0;
  bool matched = false;
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Color> ParseHexColor(std::string_view hex) {
  if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  float parts[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < hex.size() / 2; ++i) {
    const int hi = HexValue(hex[2 * i]);
    const int lo = HexValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{parts[0], parts[1], parts[2], parts[3]};
}

std::optional<int> ParseSize(std::string_view digits) {
  // Four digits is already far beyond any font size; longer is treated as a typo.
  if (digits.empty() || digits.size() > 4) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// A tag at the start of `s` (which begins with '<'), or nullopt when it is not a valid one.
std::optional<Token> ParseTag(std::string_view s) {
  const std::size_t end = s.find('>');
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view inner = s.substr(1, end - 1);
  Token t;
  t.source = s.substr(0, end + 1);
  if (inner == "/size" || inner == "/color") {
    t.kind = Token::Kind::Close;
    t.tag = inner == "/size" ? TagKind::Size : TagKind::Color;
    return t;
  }
  t.kind = Token::Kind::Open;
  if (inner.starts_with("size=")) {
    const auto size = ParseSize(inner.substr(5));
    if (!size) return std::nullopt;
    t.tag = TagKind::Size;
    t.size = *size;
    return t;
  }
  if (inner.starts_with("color=")) {
    const auto color = ParseHexColor(inner.substr(6));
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
  auto flushLiteral = [&](std::size_t upTo) {
    if (upTo <= literalStart) return;
    Token literal;
    literal.source = source.substr(literalStart, upTo - literalStart);
    tokens.push_back(literal);
  };
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source[i] != '<') continue;
    auto tag = ParseTag(source.substr(i));
    if (!tag) continue;  // the '<' is plain text
    flushLiteral(i);
    i += tag->source.size() - 1;
    literalStart = i + 1;
    tokens.push_back(*tag);
  }
  flushLiteral(source.size());
  return tokens;
}

// Pairs each closing tag with the innermost open tag; only a proper match counts.
void MatchTags(std::vector<Token>& tokens) {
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
  MatchTags(tokens);
  std::vector<RichTextRun> runs;
  std::vector<const Token*> styles;
  auto current = [&] {
    RichTextRun style;
    for (const Token* s : styles) {
      if (s->tag == TagKind::Color) style.color = s->color;
      if (s->tag == TagKind::Size) style.size = s->size;
    }
    return style;
  };
  for (const Token& t : tokens) {
    if (t.matched && t.kind == Token::Kind::Open) {
      styles.push_back(&t);
      continue;
    }
    if (t.matched && t.kind == Token::Kind::Close) {
      styles.pop_back();
      continue;
    }
    RichTextRun run = current();
    if (!runs.empty() && runs.back().color == run.color && runs.back().size == run.size) {
      runs.back().text += t.source;
    } else {
      run.text = std::string(t.source);
      runs.push_back(std::move(run));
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
