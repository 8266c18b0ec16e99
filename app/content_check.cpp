#include "app/content_check.h"

#include <fmt/format.h>

#include "engine/resources.h"
#include "engine/template.h"
#include "game/core/resource_manager.h"

namespace korvadine::app {

std::string ContentReport::Summary() const {
  const std::string counts = fmt::format("{} scenes, {} templates, {} records, {} other assets", scenes, templates,
                                         records, otherAssets);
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
        report.errors.push_back(
            fmt::format("{}: missing {} \"{}\" (read by the resource catalogue)", root, engine::KindName(req.kind), req.path));
      }
    } catch (const std::exception& e) {
      report.errors.push_back(e.what());
    }
  }
}

}  // namespace

ContentReport CheckContent(engine::Runtime& runtime) {
  ContentReport report;
  engine::Resources& resources = runtime.resources();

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
          runtime.ValidateTemplate(*static_cast<const engine::Template*>(asset));
          ++report.templates;
          break;
        case engine::AssetKind::Record:
          ++report.records;
          break;
        default:
          ++report.otherAssets;
          break;
      }
    } catch (const std::exception& e) {
      report.errors.push_back(e.what());
    }
  }
  CheckCatalogue(resources, report);
  for (const auto& name : resources.SceneNames()) {
    try {
      runtime.ValidateScene(resources.LoadScene(name));
      ++report.scenes;
    } catch (const std::exception& e) {
      report.errors.push_back(e.what());
    }
  }
  return report;
}

}  // namespace korvadine::app
