/*
 * Finds the main camera by tag and keeps the answer per runtime until the hierarchy version
 * changes.
 */
#include "engine/ui/camera.h"

#include "engine/ref.h"
#include "engine/runtime.h"

namespace engine::ui {

namespace {
// The last answer of Camera::Main and the hierarchy version it was found at.
struct MainCameraCache {
  Ref<Camera> camera;
  std::uint64_t version = 0;
  // Tells a cached null, found when no tagged object has an enabled camera, from a search never
  // made.
  bool valid = false;
};
}  // namespace

Camera* Camera::Main(Runtime& runtime) {
  auto& cache = runtime.Singleton<MainCameraCache>();
  if (cache.valid && cache.version == runtime.hierarchyVersion()) return cache.camera.get();
  Camera* found = nullptr;
  for (GameObject* go : runtime.FindGameObjectsWithTag(kMainCameraTag)) {
    for (Camera* cam : go->GetComponents<Camera>()) {
      if (cam->enabled()) {
        found = cam;
        break;
      }
    }
    // The inner break leaves only this object's cameras.
    if (found) break;
  }
  cache.camera = Ref<Camera>(found);
  cache.version = runtime.hierarchyVersion();
  cache.valid = true;
  return found;
}

}  // namespace engine::ui
