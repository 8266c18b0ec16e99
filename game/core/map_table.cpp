/*
 * Turns a JSON text of scene names per mode into a flat list of entries, then answers lookups by
 * scanning it. Load fetches the text and hands it to Parse, which builds the whole table or
 * throws, so a caller never receives a partly filled one. SceneOf and MapCount rely on the
 * numbering and mode checks done in Parse.
 */
#include "game/core/map_table.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/content_json.h"
#include "engine/resources.h"
#include "game/core/mode_table.h"

namespace korvadine {

MapTable MapTable::Load(engine::Resources& resources) {
  const engine::TextAsset* text = resources.Load<engine::TextAsset>(kPath);
  if (!text) {
    throw engine::ContentError(fmt::format("{}: missing text asset \"{}\" (the scene each map plays)",
                                           (resources.contentRoot() / "resources").string(), kPath));
  }
  return Parse(resources.FileOf(engine::AssetKind::TextAsset, kPath), text->text);
}

MapTable MapTable::Parse(const std::filesystem::path& file, const std::string& text) {
  namespace content = engine::content;
  const nlohmann::json doc = content::ParseJsonText(file, text);
  if (!doc.is_object()) content::Fail(file, "", "expected an object holding \"maps\"");
  content::ObjectReader top(doc, file, "");
  const nlohmann::json* maps = top.Raw("maps");
  if (!maps || !maps->is_object()) content::Fail(file, "maps", "expected an object of modes");
  top.Finish();

  MapTable table;
  for (auto it = maps->begin(); it != maps->end(); ++it) {
    const std::string place = content::Join("maps", it.key());
    const auto mode = ParseEnum<GameType>(it.key());
    // An unplayable mode is refused even when its name parses, as with Unknown, whose row leaves
    // playable false.
    if (!mode || !ModeOf(*mode).playable) content::Fail(file, place, "not a mode that can be played");
    if (!it->is_array() || it->empty()) content::Fail(file, place, "expected a list of scene names, map 1 first");
    for (std::size_t i = 0; i < it->size(); ++i) {
      const nlohmann::json& scene = (*it)[i];
      if (!scene.is_string() || scene.get_ref<const std::string&>().empty()) {
        content::Fail(file, fmt::format("{}[{}]", place, i), "expected a scene name");
      }
      // List position gives the map number: index 0 becomes map 1, so a second scene is stored as
      // map 2.
      table.entries_.push_back({*mode, static_cast<int>(i) + 1, scene.get<std::string>()});
    }
  }
  // JSON objects iterate by key text, which puts "Challenge" before "Normal"; sorting restores
  // GameType order. Stability matters because the comparison ignores map, leaving each mode's maps
  // in the 1, 2, 3 order they were pushed.
  std::stable_sort(table.entries_.begin(), table.entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.mode < b.mode; });
  return table;
}

// The pointer refers into entries_, so it must not outlive this table.
const std::string* MapTable::SceneOf(GameType mode, int map) const {
  for (const Entry& e : entries_) {
    if (e.mode == mode && e.map == map) return &e.scene;
  }
  return nullptr;
}

int MapTable::MapCount(GameType mode) const {
  return static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(), [mode](const Entry& e) { return e.mode == mode; }));
}

}  // namespace korvadine
