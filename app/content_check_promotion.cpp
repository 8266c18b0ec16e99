// The promotion lists the game ships (the built-in defaults and the backend seed's title data)
// against the list format and the icons that can reach them.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/content_check.h"
#include "engine/resources.h"
#include "game/ads/promotion_game_manager.h"
#include "game/ads/promotion_list.h"
#include "game/core/resource_catalogue.h"
#include "game/online/play_fab_manager.h"
#include "services/backend/backend_seed.h"

namespace korvadine::app {

namespace {

// Every entry of `text` read, each with an icon built in or (for a seeded list) stored on the backend.
void CheckList(engine::Resources& resources, const std::string& where, const std::string& text, PromotionType type,
               const std::map<std::string, std::string>& stored, std::vector<std::string>& errors) {
  std::string why;
  const std::optional<PromotionList> list = ParsePromotionList(text, type, why);
  if (!list) {
    errors.push_back(fmt::format("{}: not a promotion list: {}", where, why));
    return;
  }
  for (const std::string& refused : list->refused) errors.push_back(fmt::format("{}: {}", where, refused));
  const catalogue::Entry& icons =
      type == PromotionType::Highly ? catalogue::kHighlyPromotionIcons : catalogue::kCommonPromotionIcons;
  const std::vector<const engine::Texture*> builtIn = resources.LoadAll<engine::Texture>(icons.path);
  for (const PromotionGameInfo& entry : list->entries) {
    if (PromotionGameManager::LocalTextureIndex(builtIn, entry.textureName) >= 0) continue;
    if (const auto it = stored.find(entry.textureName); it != stored.end()) {
      // A seeded file next to the seed must be there for the server to serve it.
      constexpr std::string_view kFile = "file://";
      if (it->second.rfind(kFile, 0) == 0 && !std::filesystem::exists(it->second.substr(kFile.size())))
        errors.push_back(
            fmt::format("{}: the icon \"{}\" is stored as {}, which is missing", where, entry.textureName, it->second));
      continue;
    }
    errors.push_back(fmt::format("{}: the icon \"{}\" of \"{}\" is neither under {} nor stored on the backend", where,
                                 entry.textureName, entry.gameName, icons.path));
  }
}

}  // namespace

std::vector<std::string> CheckPromotionLists(engine::Resources& resources) {
  std::vector<std::string> errors;
  for (const PromotionType type : {PromotionType::Common, PromotionType::Highly}) {
    const catalogue::Entry& entry =
        type == PromotionType::Highly ? catalogue::kHighlyPromotionList : catalogue::kCommonPromotionList;
    const auto* text = resources.Load<engine::TextAsset>(entry.path);
    if (!text) {
      errors.push_back(fmt::format("{}: the built-in promotion list is missing", entry.path));
      continue;
    }
    CheckList(resources, std::string(entry.path), text->text, type, {}, errors);
  }
  try {
    const services::backend::BackendSeed seed = services::backend::LoadSeedFromContent(resources.contentRoot());
    for (const auto& [key, type] : {std::pair{PlayFabManager::kCommonPromotionKey, PromotionType::Common},
                                    std::pair{PlayFabManager::kHighlyPromotionKey, PromotionType::Highly}}) {
      const auto it = seed.titleData.find(std::string(key));
      if (it == seed.titleData.end()) continue;
      CheckList(resources, fmt::format("{} titleData.{}", services::backend::BackendSeed::kContentPath, key),
                it->second, type, seed.content, errors);
    }
  } catch (const std::exception&) {
    // The seed's own faults are reported by the seed check.
  }
  return errors;
}

}  // namespace korvadine::app
