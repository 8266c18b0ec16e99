#include "app/content_check.h"

#include <fmt/format.h>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/validate.h"
#include "game/core/audio_manager.h"
#include "game/core/resource_catalogue.h"
#include "game/core/resource_manager.h"

namespace korvadine::app {

std::string ContentReport::Summary() const {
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
    if (req.pending) continue;
    try {
      if (req.IsFolder()) {
        const std::size_t n = resources.LoadAllAssets(req.kind, req.path).size();
        if (n < req.minCount) {
          report.errors.push_back(fmt::format("{}: folder \"{}\" holds {} {} asset(s), the catalogue needs {}", root,
                                              req.path, n, engine::KindName(req.kind), req.minCount));
        }
      } else if (!resources.LoadAsset(req.kind, req.path)) {
        report.errors.push_back(fmt::format("{}: missing {} \"{}\" (read by the resource catalogue)", root,
                                            engine::KindName(req.kind), req.path));
      }
    } catch (const std::exception& e) {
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
    AudioManager::IndexClips(ResourceManager::GetInstance()->GetAllAudioClip());
  } catch (const std::exception& e) {
    report.errors.push_back(e.what());
  }
}

}  // namespace

ContentReport CheckContent(engine::Runtime& runtime) {
  ContentReport report;
  engine::Resources& resources = runtime.resources();
  // Broken manifests and links that leave the content folder belong to no one asset.
  for (std::string& error : resources.IndexErrors()) report.errors.push_back(std::move(error));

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
      ++report.scenes;
    } catch (const std::exception& e) {
      report.errors.push_back(e.what());
    }
  }
  // Game messages quote content as it is; a NUL or a terminal escape must not reach the reader.
  for (std::string& error : report.errors) error = engine::Printable(error);
  return report;
}

}  // namespace korvadine::app
