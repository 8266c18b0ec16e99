#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/game_types.h"

namespace engine {
class Resources;
}

namespace korvadine {

// Which scene plays each map of each mode: the text table "Map/MapScenes", an object "maps" that
// gives each mode (by its GameType name) the list of its maps' scenes, map 1 first. The level
// select's map buttons and `korvadine match --map` read it; `content check` holds it to
// GameConfig::MapCount and to the markers each mode needs.
class MapTable {
 public:
  static constexpr std::string_view kPath = "Map/MapScenes";

  struct Entry {
    GameType mode;
    int map;  // 1-based
    std::string scene;
  };

  // Throws engine::ContentError naming the file and the place of the first fault: a missing
  // table, bad JSON, a mode name GameType lacks (or Unknown), a mode given no map, a scene name
  // that is not a non-empty string.
  static MapTable Load(engine::Resources& resources);
  static MapTable Parse(const std::filesystem::path& file, const std::string& text);

  // The scene of map `map` of `mode`; nullptr when the table gives none.
  const std::string* SceneOf(GameType mode, int map) const;
  // Maps the table gives `mode` (0 for a mode it leaves out).
  int MapCount(GameType mode) const;
  // By mode in GameType order, then by map.
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace korvadine
