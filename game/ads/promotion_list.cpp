/*
 * Reads a promotion list from JSON text and decides which entries can be used. A fault in the
 * document as a whole ends ParsePromotionList with a reason in `why`, whereas a bad entry is only
 * noted in `refused` and the others are kept. Picture names must pass IsPlainTextureName, since
 * they later become file names in the icon cache.
 */
#include "game/ads/promotion_list.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace korvadine {

namespace {

// Compared with a lower-cased ending, so these must be in lower case and exactly kExtensionLength
// long.
constexpr std::array<std::string_view, 2> kPictureExtensions{".png", ".jpg"};
constexpr std::size_t kExtensionLength = 4;

// A value through its text form: texts as they are, numbers as written; anything else is none.
std::optional<std::string> TextForm(const nlohmann::json& entry, const char* key) {
  const auto it = entry.find(key);
  if (it == entry.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return it->dump();
  return std::nullopt;
}

std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be used up: "5" gives 5, while "5.0" stops at the dot and is refused.
  // from_chars accepts a minus sign, hence the test for negatives, and reports a number too large
  // for int through `ec`.
  if (ec != std::errc() || stop != end || text.empty() || value < 0) return std::nullopt;
  return value;
}

}  // namespace

bool IsPlainTextureName(std::string_view name, std::string& why) {
  // The extension alone is not enough: ".png" is refused, "a.png" passes.
  if (name.size() <= kExtensionLength) {
    why = "too short for a name with a picture extension";
    return false;
  }
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
    why = "holds a folder separator";
    return false;
  }
  // Refused anywhere in the name, so "a..png" fails too.
  if (name.find("..") != std::string_view::npos) {
    why = "holds \"..\"";
    return false;
  }
  if (name.find(':') != std::string_view::npos) {
    why = "holds a drive or scheme separator";
    return false;
  }
  // Without the cast, bytes of non-Latin UTF-8 letters would be negative where char is signed and
  // count as control characters.
  if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
    why = "holds a control character";
    return false;
  }
  // Only this copy is lower-cased: "Gem.PNG" passes and keeps its spelling in the entry.
  std::string extension(name.substr(name.size() - kExtensionLength));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (std::find(kPictureExtensions.begin(), kPictureExtensions.end(), extension) == kPictureExtensions.end()) {
    why = "does not end in .png or .jpg";
    return false;
  }
  return true;
}

std::optional<PromotionList> ParsePromotionList(std::string_view text, PromotionType type, std::string& why) {
  // With exceptions switched off by the last argument, malformed text comes back as a discarded
  // value.
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    why = "not JSON";
    return std::nullopt;
  }
  if (!root.is_object()) {
    why = "not a JSON object";
    return std::nullopt;
  }
  const auto content = root.find("AdContent");
  if (content == root.end() || !content->is_array()) {
    why = "no \"AdContent\" array";
    return std::nullopt;
  }
  PromotionList list;
  int position = 0;
  for (std::size_t i = 0; i < content->size(); ++i) {
    const nlohmann::json& element = (*content)[i];
    const auto refuse = [&](std::string_view reason) {
      list.refused.push_back(fmt::format("entry {}: {}", i, reason));
    };
    if (!element.is_object()) {
      refuse("not an object");
      continue;
    }
    PromotionGameInfo info;
    const std::optional<std::string> name = TextForm(element, "GameName");
    const std::optional<std::string> texture = TextForm(element, "GameTextureName");
    const std::optional<std::string> package = TextForm(element, "GamePackageId");
    if (!name || !texture || !package) {
      refuse("\"GameName\", \"GameTextureName\" and \"GamePackageId\" must each be a text");
      continue;
    }
    if (package->empty()) {
      refuse("an empty \"GamePackageId\"");
      continue;
    }
    std::string textureWhy;
    if (!IsPlainTextureName(*texture, textureWhy)) {
      refuse(fmt::format("\"GameTextureName\" \"{}\" {}", *texture, textureWhy));
      continue;
    }
    info.gameName = *name;
    info.textureName = *texture;
    info.gamePackageId = *package;
    if (type == PromotionType::Highly) {
      const std::optional<std::string> weight = TextForm(element, "DisplayWeight");
      const std::optional<int> value = weight ? WholeNumber(*weight) : std::nullopt;
      if (!value) {
        refuse("\"DisplayWeight\" must be a whole number from 0");
        continue;
      }
      info.showWeight = *value;
    } else {
      // Counts accepted entries only: if the second of three is refused, the other two get 0 and
      // 1.
      info.showWeight = position++;
    }
    list.entries.push_back(std::move(info));
  }
  return list;
}

}  // namespace korvadine
