// The level select's map buttons against the map table: each button's map number, mode and scene.
#include <algorithm>
#include <exception>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "app/content_check.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "game/core/game_const.h"
#include "game/core/map_table.h"
#include "game/core/ui_resource_defines.h"
#include "game/ui/map_choose_btn.h"
#include "game/ui/map_level_plane.h"

namespace korvadine::app {

namespace {

constexpr std::string_view kButtonType = "MapChooseBtn";

// Depth-first search below `node`, which is not itself tested. `path` goes in as the path of
// `node` and comes out as the path of the match: "Lobby" becomes "Lobby/Panel/Grid". When nothing
// matches it is left unchanged, because each descent works on its own copy.
const engine::TemplateNode* FindNode(const engine::TemplateNode& node, std::string_view name, std::string& path) {
  for (const engine::TemplateNode& child : node.Children()) {
    const std::string childPath = path + "/" + child.name;
    if (child.name == name) {
      path = childPath;
      return &child;
    }
    std::string deeper = childPath;
    if (const engine::TemplateNode* found = FindNode(child, name, deeper)) {
      path = deeper;
      return found;
    }
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> CheckMapButtons(engine::Resources& resources) {
  std::vector<std::string> errors;
  MapTable table;
  try {
    table = MapTable::Load(resources);
  } catch (const std::exception&) {
    return errors;  // the map rule reports the table itself
  }
  const std::string templatePath = UIResourceDefines::GetUIPrefabPath(UIType::MapChoosePlane);
  const engine::Template* lobby = nullptr;
  try {
    lobby = resources.Load<engine::Template>(templatePath);
  } catch (const std::exception&) {
    return errors;  // the template's own check reports it
  }
  if (!lobby) {
    errors.push_back(fmt::format("{}: no lobby template, so no map can be chosen", templatePath));
    return errors;
  }
  const std::string file = lobby->file.generic_string();
  // The defaults a button's fields fall back on.
  const MapChooseBtn defaults;
  // The maps that have a button, keyed by mode and number together, since map 1 of one mode is not
  // map 1 of another. The last loop compares the table with it.
  std::set<std::pair<GameType, int>> buttoned;
  for (const MapLevelPlane::ModeGrid& g : MapLevelPlane::kModeGrids) {
    const std::string_view gridName = MapLevelPlane::kWidgetNames[g.grid];
    std::string gridPath = lobby->root.name;
    const engine::TemplateNode* grid = FindNode(lobby->root, gridName, gridPath);
    if (!grid) continue;  // the widget check names a missing grid
    // Only direct children of the grid are considered, and those without the button component are
    // skipped.
    for (const engine::TemplateNode& child : grid->Children()) {
      const engine::ComponentNode* button = child.FindComponent(kButtonType);
      if (!button) continue;
      const std::string where = fmt::format("{}: {}/{}", file, gridPath, child.name);
      const int map = button->fields.value("mapIndex", defaults.mapIndex);
      const std::string scene = button->fields.value("targetSceneName", defaults.targetSceneName);
      // The grid's mode holds unless the button names another one. A gameType that matches no enum
      // name, or names Unknown, leaves the grid's mode in place.
      GameType mode = g.mode;
      if (const auto it = button->fields.find("gameType"); it != button->fields.end() && it->is_string()) {
        for (GameType t : EnumValues<GameType>()) {
          if (ToString(t) == it->get<std::string>() && t != GameType::Unknown) mode = t;
        }
      }
      const std::string* tableScene = table.SceneOf(mode, map);
      if (!tableScene) {
        errors.push_back(fmt::format("{}: {} has no map {} in {}", where, ToString(mode), map, MapTable::kPath));
        continue;
      }
      // Recorded before the name and scene are checked, so a misnamed button or one with the wrong
      // scene is reported for that fault and not also as a missing button. A button whose map the
      // table lacks never gets here.
      buttoned.insert({mode, map});
      if (child.name != ModeMapButtonName(mode, map)) {
        errors.push_back(fmt::format("{}: the button of {} map {} must be named '{}' (its name keys the stored level)",
                                     where, ToString(mode), map, ModeMapButtonName(mode, map)));
      }
      if (scene != *tableScene) {
        errors.push_back(fmt::format("{}: plays scene '{}', but {} gives {} map {} the scene '{}'", where, scene,
                                     MapTable::kPath, ToString(mode), map, *tableScene));
        // The button's scene is not the table's, so whether it exists or loads is not looked into.
        continue;
      }
      if (!resources.HasScene(scene)) {
        errors.push_back(fmt::format("{}: no scene '{}'", where, scene));
        continue;
      }
      try {
        // Loaded only to see whether it throws; the scene itself is not used here.
        resources.LoadScene(scene);
      } catch (const std::exception& e) {
        errors.push_back(fmt::format("{}: scene '{}' does not load: {}", where, scene, e.what()));
      }
    }
  }
  for (const MapTable::Entry& e : table.entries()) {
    // Runs in the other direction, from table to buttons. A grid that was not found above
    // contributed no buttons, so its maps are listed here one by one unless a button in another
    // grid names them.
    if (!buttoned.contains({e.mode, e.map}))
      errors.push_back(fmt::format("{}: no map button for {} map {} ('{}')", file, ToString(e.mode), e.map, e.scene));
  }
  return errors;
}

}  // namespace korvadine::app
