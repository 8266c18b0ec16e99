#pragma once

#include <cstddef>
#include <string_view>

namespace engine::ui {

// Byte length of the UTF-8 sequence starting at s[i] (1 for a stray byte, clipped at the end),
// so text is counted and cut by characters, never inside one.
inline std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t n = 1;
  if (lead >= 0xF0 && lead < 0xF8) {
    n = 4;
  } else if (lead >= 0xE0) {
    n = lead < 0xF0 ? 3 : 1;
  } else if (lead >= 0xC0) {
    n = 2;
  }
  if (i + n > s.size()) n = s.size() - i;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return k;
  }
  return n;
}

inline std::size_t Utf8Length(std::string_view s) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); i += Utf8SequenceLength(s, i)) ++count;
  return count;
}

// The first `characters` characters of s.
inline std::string_view Utf8Prefix(std::string_view s, std::size_t characters) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < characters && i < s.size(); ++n) i += Utf8SequenceLength(s, i);
  return s.substr(0, i);
}

}  // namespace engine::ui
