#include "game/ui/ui_window_panel.h"

#include "engine/ui/graphic.h"
#include "game/ui/ui_base_window.h"

namespace korvadine {

// The backdrop is the first image of the wrapper's own tree (its "Panel" child), drawn beneath the window,
// so hiding it leaves the window shown.
void UIWindowPanel::Awake() { bgImage = gameObject().GetComponentInChildren<engine::ui::Image>(true); }

void UIWindowPanel::Init(UIBaseWindow& window) { uiwindow = &window; }

void UIWindowPanel::OnEnter(engine::Transform& parent, bool onEnter) {
  transform().SetParent(&parent, false);
  transform().SetAsLastSibling();
  if (!onEnter) return;
  gameObject().SetActive(true);
  if (UIBaseWindow* window = uiwindow.get()) window->OnWindowEnable();
}

void UIWindowPanel::OnExit(bool onExit) {
  if (transform().parent()) transform().SetSiblingIndex(1);
  if (!onExit) return;
  gameObject().SetActive(false);
  if (UIBaseWindow* window = uiwindow.get()) window->OnWindwoDisable();
}

void UIWindowPanel::ShowBg() {
  if (engine::ui::Image* image = bgImage.get()) image->gameObject().SetActive(true);
}

void UIWindowPanel::HideBg() {
  if (engine::ui::Image* image = bgImage.get()) image->gameObject().SetActive(false);
}

}  // namespace korvadine
