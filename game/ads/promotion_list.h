#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Texture;
}

namespace korvadine {

enum class PromotionType { Common = 0, Highly = 1 };

// One promoted app of either list.
struct PromotionGameInfo {
  std::shared_ptr<const engine::Texture> gameIconTexture;  // absent until the icon is known
  std::string gameName;
  std::string gamePackageId;
  std::string textureName;  // the icon's file name, also its key in the backend's content
  // Featured entries: the weight of the random pick. Ordinary entries: the position in the list.
  int showWeight = 0;
};
using CommonPromotionGameInfo = PromotionGameInfo;
using HighlyPromotionGameInfo = PromotionGameInfo;

// A list text as read: the entries that passed, with a reason for each one refused.
struct PromotionList {
  std::vector<PromotionGameInfo> entries;
  std::vector<std::string> refused;
};

// The list format: {"AdContent": [{"GameName", "GameTextureName", "GamePackageId"
// [, "DisplayWeight"]}], ...}. Values are read through their text form, so a number serves as a
// text and a weight may be written as digits. A text that is not such an object, or whose
// "AdContent" is not an array, is refused whole (none, with `why`); an entry with a field
// missing or of the wrong kind, a weight that is not a whole number from 0, or an icon name that
// is not a plain picture file name is refused alone.
std::optional<PromotionList> ParsePromotionList(std::string_view text, PromotionType type, std::string& why);

// An icon name becomes a cache file name, so only a plain file name is taken: no folder
// separators, no "..", not absolute, no control characters, ending in a known four-character
// picture extension (".png", ".jpg") after a name of its own. False with `why` otherwise.
bool IsPlainTextureName(std::string_view name, std::string& why);

}  // namespace korvadine
