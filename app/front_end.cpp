#include "app/front_end.h"

#include <optional>
#include <utility>

namespace korvadine::app {

namespace {

// Installed once by the program before any command runs.
std::optional<FrontEnd>& Installed() {
  static std::optional<FrontEnd> frontEnd;
  return frontEnd;
}

}  // namespace

void InstallFrontEnd(FrontEnd frontEnd) { Installed() = std::move(frontEnd); }

const FrontEnd* InstalledFrontEnd() { return Installed() ? &*Installed() : nullptr; }

}  // namespace korvadine::app
