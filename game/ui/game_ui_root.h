#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "game/core/game_types.h"

namespace korvadine {

class UIBaseWindow;

// A root the windows of one stack are parented under; the stack holds them most recent on top.
class GameUIRoot : public engine::Component {
 public:
  // Pushes nothing when the type has no window (the window manager has said why).
  bool Push(UIType type, bool onEnter);
  // An empty stack does nothing.
  void Pop(bool onExit);
  void Replace(UIType type);
  // Hides every window here, top first.
  void Clear();
  const std::vector<engine::Ref<UIBaseWindow>>& WindowStack() const { return windowStack; }

  // Camera-space rendering on "UIRootFront"'s canvas while a window is up, overlay otherwise.
  void SetCameraBlurRadius(UIType uiType);

 private:
  std::vector<engine::Ref<UIBaseWindow>> windowStack;
};

}  // namespace korvadine
