#pragma once

#include <cstdint>

#include "engine/asset.h"
#include "engine/object.h"

namespace engine::ui {

// What a view renders: nothing draws headlessly, but the game sets and reads these (a minimap
// camera into a render texture, layer masks that hide the player's own body).
class Camera : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  int cullingMask = -1;  // 32 layer bits as the game gives them; -1 sees everything
  const RenderTexture* targetTexture = nullptr;
  int depth = 0;  // higher draws later
  float fieldOfView = 60;

  bool SeesLayer(int layer) const {
    return layer >= 0 && layer < 32 && (static_cast<std::uint32_t>(cullingMask) >> layer & 1u) != 0;
  }

  // The first active enabled camera on an object tagged "MainCamera", or null. The answer is kept
  // until the hierarchy changes (Runtime::hierarchyVersion).
  static Camera* Main(Runtime& runtime);
};

}  // namespace engine::ui
