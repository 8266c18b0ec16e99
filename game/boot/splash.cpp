/*
 * Awake builds the persistent boot object from its template unless one is already alive. LoadScene
 * then starts a routine that waits half a second, copies the grid's size to the boot object and
 * loads the start scene.
 */
#include "game/boot/splash.h"

#include <string>

#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "engine/ui/rect_transform.h"
#include "game/boot/loading_onces.h"
#include "game/boot/loading_scenes_manager.h"
#include "game/core/resource_catalogue.h"

namespace korvadine {

engine::Ref<Splash> Splash::instance;

void Splash::Awake() {
  instance = this;
  if (!bottomGrid) bottomGrid = GetComponent<engine::ui::RectTransform>();
  // Comes after the two references above are filled, since they belong to this splash even when
  // the boot object is reused.
  if (LoadingOnces::Instance) return;
  engine::Runtime& rt = runtime();
  const auto* persistent = rt.resources().Load<engine::Template>(catalogue::kPersistentObjects.path);
  if (!persistent) {
    rt.log().Errorf("splash: no template \"{}\"", catalogue::kPersistentObjects.path);
    return;
  }
  rt.Instantiate(*persistent)->SetName(std::string(kLoadingOncesName));
}

void Splash::LoadScene() { StartCoroutine(LoadSceneRoutine()); }

engine::Routine Splash::LoadSceneRoutine() {
  co_await engine::Wait(kLoadSceneDelay);
  // Without a boot object or a rectangle the stored size is left as it was, and the start scene
  // still loads.
  if (LoadingOnces* once = LoadingOnces::Instance.get()) {
    if (const engine::ui::RectTransform* rect = bottomGrid.get()) {
      const engine::ui::Rect r = rect->rect();
      once->screenWidth = r.width;
      once->screenHeight = r.height;
    }
  }
  LoadingScenesManager::GetInstance()->LoadStartScene();
}

}  // namespace korvadine
