#pragma once

#include <string>
#include <vector>

#include "engine/runtime.h"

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

// Loads every scene, template, record and asset of the runtime's content, builds every template
// and scene without running it (so every reference is resolved), and lists every problem.
ContentReport CheckContent(engine::Runtime& runtime);

}  // namespace korvadine::app
