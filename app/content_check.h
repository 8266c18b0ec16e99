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

// Loads every scene, template, record and asset of the runtime's content, builds every template
// and scene without running it (so every reference is resolved), and lists every problem.
ContentReport CheckContent(engine::Runtime& runtime);

}  // namespace korvadine::app
