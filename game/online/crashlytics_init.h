#pragma once

#include "engine/object.h"

namespace services::crash {
enum class DependencyStatus;
}

namespace korvadine {

// Switches crash reporting on at start: once the reporter's dependencies check out, its default
// instance starts collecting; on any other status the game goes on without it.
class CrashlyticsInit : public engine::Component {
 public:
  void Start() override;

 private:
  void OnDependenciesChecked(services::crash::DependencyStatus status);
};

}  // namespace korvadine
