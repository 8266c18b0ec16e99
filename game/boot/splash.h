#pragma once

#include <string_view>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace engine::ui {
class RectTransform;
}

namespace korvadine {

// The first scene's screen: makes sure the persistent boot object exists, and once the boot
// object asks, measures the screen and opens the menu.
class Splash : public engine::Component {
 public:
  static engine::Ref<Splash> instance;
  static constexpr std::string_view kLoadingOncesName = "LoadingOnces";
  static constexpr double kLoadSceneDelay = 0.5;

  void Awake() override;
  // Waits, stores the screen size on the boot object, then loads the menu scene.
  void LoadScene();

  // The screen object's rectangle: its own unless the template names another.
  engine::Ref<engine::ui::RectTransform> bottomGrid;

 private:
  engine::Routine LoadSceneRoutine();
};

}  // namespace korvadine
