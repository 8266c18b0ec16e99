#pragma once

#include "engine/object.h"
#include "engine/ref.h"

namespace engine::ui {
class Image;
}

namespace korvadine {

class UIBaseWindow;

// The wrapper every window sits in; a root's stack moves and shows the wrapper, never the window.
class UIWindowPanel : public engine::Component {
 public:
  void Awake() override;

  void Init(UIBaseWindow& window);
  // Parents the wrapper under `parent` (drawn on top); with `onEnter` it is shown and the window
  // gets OnWindowEnable.
  void OnEnter(engine::Transform& parent, bool onEnter);
  // Moves the wrapper just above its root's first child; with `onExit` it is hidden and the
  // window gets OnWindwoDisable.
  void OnExit(bool onExit);
  void ShowBg();
  void HideBg();

  UIBaseWindow* window() const { return uiwindow.get(); }

 private:
  engine::Ref<UIBaseWindow> uiwindow;
  engine::Ref<engine::ui::Image> bgImage;
};

}  // namespace korvadine
