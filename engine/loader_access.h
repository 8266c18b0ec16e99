#pragma once

// The template loader's way into the runtime. Only engine/template.cpp and engine/validate.cpp
// include this; game code builds objects through Instantiate and scene loads.

#include <string>

#include "engine/runtime.h"

namespace engine::detail {

struct LoaderAccess {
  // An object built with its activation held until FinishInstantiate(root).
  static GameObject* NewHeldObject(Runtime& runtime, std::string name, Transform* parent, Scene* scene) {
    return runtime.NewHeldObject(std::move(name), parent, scene);
  }
  // Releases a built tree: Awake, then OnEnable, through it if it is active.
  static void FinishInstantiate(Runtime& runtime, GameObject* root) { runtime.FinishInstantiate(root); }
  static void ValidateTemplate(Runtime& runtime, const Template& tmpl) { runtime.ValidateTemplate(tmpl); }
  static void ValidateScene(Runtime& runtime, const SceneAsset& asset) { runtime.ValidateScene(asset); }
};

}  // namespace engine::detail
