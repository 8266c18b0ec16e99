#pragma once

#include "engine/object.h"
#include "engine/ref.h"
#include "game/core/game_types.h"

namespace korvadine {

class UIWindowPanel;

// Every full-screen or pop-up screen. The window manager creates it once per scene and the
// controllers' stacks show, cover, uncover and hide it through the four callbacks below.
class UIBaseWindow : public engine::Component {
 public:
  UIType GetUIType() const { return selfUIType; }
  UIWindowPanel* GetUIWindowPanel() const { return uiWindowPanel.get(); }

  // Shown as the new top of a stack.
  virtual void OnWindowEnable() {}
  // Popped and hidden.
  virtual void OnWindwoDisable() {}
  // The top again: the window above it was popped.
  virtual void OnWindowEnter() {}
  // Covered by a newly pushed window; it stays visible behind.
  virtual void OnWindowExit() {}

  // Once, by the window manager, when the window is created.
  void InitUI(UIType uiType, UIWindowPanel& panel);

 protected:
  UIType selfUIType = UIType::UnKnown;
  engine::Ref<UIWindowPanel> uiWindowPanel;
};

}  // namespace korvadine
