/*
 * Checks the loaded content in one pass and gathers each fault as a line of text instead of
 * stopping at the first. CheckContent drives it: index errors come first, then each catalogued
 * asset is loaded, then the tables the game reads, then the scenes, and last the rules that
 * compare one piece of content with another. Loaders and validators signal by throwing, so they
 * run inside a try and the message joins the report's errors. The map rule turns a scene's active
 * objects into lists by tag and holds them against what the map's mode needs. The widget rule does
 * the same with node names.
 */
#include "app/content_check.h"

#include <algorithm>
#include <map>
#include <set>

#include <fmt/format.h>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/validate.h"
#include "game/core/audio_manager.h"
#include "game/core/build_settings.h"
#include "game/core/game_config.h"
#include "game/core/game_const.h"
#include "game/core/map_table.h"
#include "game/core/mode_table.h"
#include "game/core/resource_catalogue.h"
#include "game/core/resource_manager.h"
#include "game/match/random_player_position.h"
#include "game/match/spawn_markers.h"
#include "game/register_game.h"
#include "game/ui/window_widgets.h"
#include "services/backend/backend_seed.h"

namespace korvadine::app {

std::string ContentReport::Summary() const {
  // The counts appear in both outcomes, but the verdict depends on the error list alone. One error
  // reads "1 error (...)", two read "2 errors (...)".
  const std::string counts =
      fmt::format("{} scenes, {} templates, {} records, {} other assets", scenes, templates, records, otherAssets);
  if (errors.empty()) return "content check: OK (" + counts + ")";
  return fmt::format("content check: {} error{} ({})", errors.size(), errors.size() == 1 ? "" : "s", counts);
}

namespace {

// Every path the game's resource catalogue reads must hold an asset of the kind it reads.
void CheckCatalogue(engine::Resources& resources, ContentReport& report) {
  const std::string root = (resources.contentRoot() / "resources").string();
  for (const auto& req : CatalogueRequirements()) {
    // A requirement marked pending is passed over before any load, so its absence is not an error.
    if (req.pending) continue;
    try {
      if (req.IsFolder()) {
        const std::size_t n = resources.LoadAllAssets(req.kind, req.path).size();
        // A folder is judged by how many assets of the kind it yields: with a minCount of 3, two
        // assets are a fault and three pass. A minCount of 0 accepts an empty folder.
        if (n < req.minCount) {
          report.errors.push_back(fmt::format("{}: folder \"{}\" holds {} {} asset(s), the catalogue needs {}", root,
                                              req.path, n, engine::KindName(req.kind), req.minCount));
        }
      } else if (!resources.LoadAsset(req.kind, req.path)) {
        report.errors.push_back(fmt::format("{}: missing {} \"{}\" (read by the resource catalogue)", root,
                                            engine::KindName(req.kind), req.path));
      }
    } catch (const std::exception& e) {
      // The catch sits inside the loop, so a throwing load costs one line and the remaining
      // requirements are still checked.
      report.errors.push_back(e.what());
    }
  }
}

// The game reads these tables whole with its own loaders and refuses what they refuse, so the
// check runs the same loaders. A missing table is the catalogue's to report.
void CheckGameTables(engine::Resources& resources, ContentReport& report) {
  struct Table {
    const catalogue::Entry& entry;
    void (ResourceManager::*load)() const;
  };
  // Pairs each table's catalogue entry with the loader that parses it. The entry finds the file
  // for the message, while the load itself goes through the ResourceManager singleton and not
  // through `resources`, so both must look at the same content for the file named to be the one at
  // fault.
  const Table tables[] = {
      {catalogue::kTipsTable, &ResourceManager::LoadTipesMessage},
      {catalogue::kWeaponDescriptionTable, &ResourceManager::LoadWeaponMessageThings},
  };
  for (const Table& table : tables) {
    const std::filesystem::path file = resources.FileOf(table.entry.kind, table.entry.path);
    if (file.empty()) continue;
    try {
      (ResourceManager::GetInstance()->*table.load)();
    } catch (const std::exception& e) {
      report.errors.push_back(fmt::format("{}: {}", file.generic_string(), e.what()));
    }
  }
  // The audio service indexes its clips by name; the error names both files.
  try {
    // Called only for its exceptions; the index it builds is dropped.
    AudioManager::IndexClips(ResourceManager::GetInstance()->GetAllAudioClip());
  } catch (const std::exception& e) {
    report.errors.push_back(e.what());
  }
}

// The markers of a scene as the match finds them: by tag, in active objects only.
struct Marker {
  std::string name;
  int children = 0;  // active ones
};
using Markers = std::map<std::string, std::vector<Marker>, std::less<>>;

// Files each active node under its tag, depth first. An inactive node ends the walk for its whole
// subtree, so an active child below an inactive parent is not collected either.
void CollectMarkers(const engine::TemplateNode& node, Markers& out) {
  if (!node.active) return;
  // Only direct children that are active count. A node with three children, one of them switched
  // off, is stored with 2.
  int children = 0;
  for (const engine::TemplateNode& child : node.Children()) children += child.active ? 1 : 0;
  out[node.tag].push_back({node.name, children});
  for (const engine::TemplateNode& child : node.Children()) CollectMarkers(child, out);
}

// What the spawner and the player's start need of the scene one map of `mode` plays, each fault as
// the missing marker's name (or a short description).
std::vector<std::string> MissingMarkers(const std::string& scene, GameType mode, const Markers& markers) {
  const ModeRow& row = ModeOf(mode);
  static const std::vector<Marker> kNone;
  // Must return a reference: the none_of calls below take begin() and end() from two separate
  // calls, which is valid only because both refer to the same vector. An unknown tag yields the
  // shared empty list, so callers need no null case.
  const auto of = [&](std::string_view tag) -> const std::vector<Marker>& {
    const auto it = markers.find(tag);
    return it == markers.end() ? kNone : it->second;
  };

  std::vector<std::string> missing;
  const auto need = [&](std::string_view tag) {
    if (of(tag).empty()) missing.push_back(fmt::format("\"{}\"", tag));
  };
  // A local GameConst given just the scene name, so that the scene is classified by the game's own
  // rule and not by a copy of it here.
  GameConst probe;
  probe.currentTargetSceneName = scene;
  if (probe.GetCurrentSceneType() == GameSceneType::BigRandomScene) {
    // Every arena a level can play needs its own entry points and start marker.
    std::set<int> arenas;
    // Several levels may map to one arena; the set keeps each arena once, so a missing marker is
    // reported once per arena and not once per level.
    for (int level = 1; level <= GameConfig::eachMapLevelCount; ++level) arenas.insert(BigSceneArena(level));
    for (const int arena : arenas) {
      const std::string digits = std::to_string(arena);
      const auto inArena = [&](const Marker& m) { return MarkerArena(m.name) == arena; };
      // An entry point must pass both tests: for arena 2, MarkerArena must give 2 and the name
      // must contain "2". The player's start needs only the first.
      const auto spawner = [&](const Marker& m) { return inArena(m) && m.name.find(digits) != std::string::npos; };
      if (std::none_of(of(kSpawnTag).begin(), of(kSpawnTag).end(), spawner))
        missing.push_back(fmt::format("\"{}-{}\"", kSpawnTag, arena));
      if (std::none_of(of(kPlayerPositionTag).begin(), of(kPlayerPositionTag).end(), inArena))
        missing.push_back(fmt::format("\"{}-{}\"", kPlayerPositionTag, arena));
    }
  } else if (row.enemies == EnemySet::WaveZombies) {
    need(kZombieAreaTag);
    for (const Marker& area : of(kZombieAreaTag)) {
      // The count comes from CollectMarkers, so an area whose entry points are all inactive is
      // treated like one with none.
      if (area.children == 0)
        missing.push_back(fmt::format("an entry point under \"{}\" '{}'", kZombieAreaTag, area.name));
    }
    need(kZombieBossTag);
    need(kPlayerPositionTag);
  } else {
    need(kSpawnTag);
    // Levels 1 to 4 leave out entry points whose name holds a "2".
    const auto early = [](const Marker& m) { return m.name.find('2') == std::string::npos; };
    // none_of is true for an empty list, so without the first test a scene with no entry point at
    // all would be reported here as well as by the need() above. Names such as "A2" and "A12" both
    // count as holding a "2"; one name without it is enough.
    if (!of(kSpawnTag).empty() && std::none_of(of(kSpawnTag).begin(), of(kSpawnTag).end(), early))
      missing.push_back(fmt::format("\"{}\" without \"2\" in its name", kSpawnTag));
    need(kPlayerPositionTag);
  }
  // Teammates and bombs add their markers on top of whichever branch ran above.
  if (row.teammates) need(kTeamerSpawnTag);
  if (row.bombs) need(kC4DefusePointTag);
  return missing;
}

}  // namespace

std::vector<std::string> CheckMapScenes(engine::Resources& resources) {
  std::vector<std::string> errors;
  MapTable table;
  try {
    table = MapTable::Load(resources);
  } catch (const std::exception& e) {
    // Everything below compares against the table, so a table that fails to load gives this single
    // error.
    errors.push_back(e.what());
    return errors;
  }
  const std::string tableFile = resources.FileOf(engine::AssetKind::TextAsset, MapTable::kPath).generic_string();
  for (GameType mode : kPlayableModes) {
    // Compares the number of maps the table lists for a mode with the count in that mode's row;
    // too many is as much a fault as too few.
    if (table.MapCount(mode) != ModeOf(mode).mapCount) {
      errors.push_back(fmt::format("{}: {} has {} map(s), the game has {}", tableFile, ToString(mode),
                                   table.MapCount(mode), ModeOf(mode).mapCount));
    }
  }
  const std::vector<std::string> names = resources.SceneNames();
  for (const MapTable::Entry& e : table.entries()) {
    if (std::find(names.begin(), names.end(), e.scene) == names.end()) {
      errors.push_back(fmt::format("{}: {} map {}: no scene '{}'", tableFile, ToString(e.mode), e.map, e.scene));
      // Skips the load, so an absent scene gives one message and no list of missing markers.
      continue;
    }
    Markers markers;
    std::string sceneFile;
    try {
      const engine::SceneAsset& asset = resources.LoadScene(e.scene);
      // The roots share one collection, so a marker may sit under any root of the scene. It is
      // rebuilt for each table entry, because two modes may need different markers of the same
      // scene.
      for (const engine::TemplateNode& root : asset.roots) CollectMarkers(root, markers);
      sceneFile = asset.file.generic_string();
    } catch (const std::exception&) {
      continue;  // the scene's own check reports it
    }
    for (const std::string& marker : MissingMarkers(e.scene, e.mode, markers)) {
      errors.push_back(fmt::format("{}: scene '{}' ({} map {}) lacks the marker {}", sceneFile, e.scene,
                                   ToString(e.mode), e.map, marker));
    }
  }
  return errors;
}

namespace {
// Starts at the children, so the root's own name never satisfies a lookup by itself. Unlike
// CollectMarkers it ignores the active flag: a hidden widget still counts as present.
void CollectNames(const engine::TemplateNode& node, std::set<std::string>& out) {
  for (const engine::TemplateNode& child : node.Children()) {
    out.insert(child.name);
    CollectNames(child, out);
  }
}
}  // namespace

std::vector<std::string> CheckWindowWidgets(engine::Resources& resources, std::span<const WindowWidgetList> lists) {
  std::vector<std::string> errors;
  for (const WindowWidgetList& row : lists) {
    const std::string path(row.templatePath);
    const engine::Template* tmpl = nullptr;
    try {
      tmpl = resources.Load<engine::Template>(path);
    } catch (const std::exception& e) {
      errors.push_back(e.what());
      continue;
    }
    // A null result means the template is missing, while a throw above means it exists in some
    // broken form or failed to load. Either way the row ends with one message instead of one per
    // widget name.
    if (!tmpl) {
      errors.push_back(fmt::format("{}: missing template \"{}\" (its screen looks up {} widget(s))",
                                   (resources.contentRoot() / "resources").string(), path, row.names.size()));
      continue;
    }
    std::set<std::string> names;
    CollectNames(tmpl->root, names);
    const std::string file = tmpl->file.empty() ? path : tmpl->file.string();
    for (std::string_view name : row.names) {
      // The name may sit at any depth. The set has no transparent comparator, hence the conversion
      // to std::string.
      if (!names.count(std::string(name))) errors.push_back(fmt::format("{}: missing widget \"{}\"", file, name));
    }
  }
  return errors;
}

ContentReport CheckContent(engine::Runtime& runtime) {
  ContentReport report;
  engine::Resources& resources = runtime.resources();
  // Broken manifests and links that leave the content folder belong to no one asset.
  for (std::string& error : resources.IndexErrors()) report.errors.push_back(std::move(error));

  // Declared outside the try so that a throw from Catalog() leaves it empty: the loop below does
  // nothing and the later checks still run.
  std::vector<engine::Resources::Entry> catalog;
  try {
    catalog = resources.Catalog();
  } catch (const std::exception& e) {
    report.errors.push_back(e.what());
  }
  for (const auto& entry : catalog) {
    try {
      const engine::Asset* asset = resources.LoadAsset(entry.kind, entry.path);
      if (!asset) {
        report.errors.push_back(fmt::format("{}: {} '{}' could not be loaded", entry.file.string(),
                                            engine::KindName(entry.kind), entry.path));
        continue;
      }
      // Counts rise only after the asset has loaded, and for a template after it has also
      // validated, so a template that throws appears among the errors and not in the totals. The
      // cast relies on LoadAsset returning an asset of the kind it was asked for.
      switch (entry.kind) {
        case engine::AssetKind::Template:
          engine::ValidateTemplate(runtime, *static_cast<const engine::Template*>(asset));
          ++report.templates;
          break;
        case engine::AssetKind::Record: ++report.records; break;
        default: ++report.otherAssets; break;
      }
    } catch (const std::exception& e) {
      report.errors.push_back(e.what());
    }
  }
  CheckCatalogue(resources, report);
  CheckGameTables(resources, report);
  for (const auto& name : resources.SceneNames()) {
    try {
      engine::ValidateScene(runtime, resources.LoadScene(name));
      // Reached only when both the load and the validation succeed, so a broken scene is left out
      // of the count.
      ++report.scenes;
    } catch (const std::exception& e) {
      report.errors.push_back(e.what());
    }
  }
  // Each rule returns its own list, which lives until its loop ends, so its strings can be moved
  // into the report.
  for (std::string& error : CheckMapScenes(resources)) report.errors.push_back(std::move(error));
  for (std::string& error : CheckMapButtons(resources)) report.errors.push_back(std::move(error));
  for (std::string& error : CheckWeapons(resources)) report.errors.push_back(std::move(error));
  for (std::string& error : CheckOpponentSkill(resources)) report.errors.push_back(std::move(error));
  for (std::string& error : CheckPlacedComponents(resources)) report.errors.push_back(std::move(error));
  for (std::string& error : CheckDailyRewards(resources)) report.errors.push_back(std::move(error));
  for (std::string& error : CheckPromotionLists(resources)) report.errors.push_back(std::move(error));
  for (std::string& error : CheckWindowWidgets(resources, WindowWidgetLists()))
    report.errors.push_back(std::move(error));
  for (std::string& error : BuildSettings::Problems(resources.contentRoot())) report.errors.push_back(std::move(error));
  try {
    // The seed is parsed for its exceptions alone and the result is discarded.
    services::backend::LoadSeed(resources.contentRoot() / services::backend::BackendSeed::kContentPath);
  } catch (const std::exception& e) {
    report.errors.push_back(e.what());
  }
  // Game messages quote content as it is; a NUL or a terminal escape must not reach the reader.
  for (std::string& error : report.errors) error = engine::Printable(error);
  return report;
}

}  // namespace korvadine::app
