#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/runtime.h"

namespace korvadine {
struct WindowWidgetList;
}

namespace korvadine::app {

struct ContentReport {
  int scenes = 0;
  int templates = 0;
  int records = 0;
  int otherAssets = 0;
  std::vector<std::string> errors;
  std::string Summary() const;
};

// The map table against GameConfig::MapCount, and every scene it names against the markers the
// map's mode needs: one message per fault, naming the scene and the marker. Part of CheckContent.
std::vector<std::string> CheckMapScenes(engine::Resources& resources);

// The weapon records against the rest: exactly one grenade, the default weapon on the persistent
// objects, a weapon on every match scene's player for each record, and a pick-up for each weapon a
// soldier drops. Part of CheckContent.
std::vector<std::string> CheckWeapons(engine::Resources& resources);

// The built-in promotion lists and the backend seed's promotion title data: each a list of
// readable entries whose icons are built in (or, for the seed, stored on the backend). Part of
// CheckContent.
std::vector<std::string> CheckPromotionLists(engine::Resources& resources);

// Each row's template against the widget names its screen looks up: one message per name that is
// not a descendant of the template's root. Part of CheckContent, over WindowWidgetLists().
std::vector<std::string> CheckWindowWidgets(engine::Resources& resources, std::span<const WindowWidgetList> lists);

// Loads every scene, template, record and asset of the runtime's content, builds every template
// and scene without running it (so every reference is resolved), and lists every problem.
ContentReport CheckContent(engine::Runtime& runtime);

}  // namespace korvadine::app
