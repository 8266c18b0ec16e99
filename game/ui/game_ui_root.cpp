/*
 * Keeps a stack of windows and shows or hides them through the UIWindowPanel each may carry. Push
 * records the manager's window for a type and enters its panel under this root; Pop and Clear exit
 * panels from the top down. Entries are references that can read as null, so a window that has
 * gone is dropped without a call.
 */
#include "game/ui/game_ui_root.h"

#include "engine/runtime.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_base_window.h"
#include "game/ui/ui_window_manager.h"
#include "game/ui/ui_window_panel.h"

namespace korvadine {

namespace {
constexpr const char* kFrontRootName = "UIRootFront";
}  // namespace

bool GameUIRoot::Push(UIType type, bool onEnter) {
  UIBaseWindow* window = UIWindowManager::GetInstance()->GetWindow(type);
  if (!window) return false;
  windowStack.emplace_back(window);
  // A window without a panel still takes its place on the stack, so a later Pop stays paired with
  // this push.
  if (UIWindowPanel* panel = window->GetUIWindowPanel()) panel->OnEnter(transform(), onEnter);
  SetCameraBlurRadius(type);
  return true;
}

void GameUIRoot::Pop(bool onExit) {
  if (windowStack.empty()) return;
  UIBaseWindow* window = windowStack.back().get();
  // Taken off before OnExit, so a hook that pushes or pops sees the stack without this window.
  windowStack.pop_back();
  if (!window) return;
  if (UIWindowPanel* panel = window->GetUIWindowPanel()) panel->OnExit(onExit);
}

void GameUIRoot::Replace(UIType type) {
  // A type without a window leaves the current top where it is.
  if (!UIWindowManager::GetInstance()->GetWindow(type)) return;
  Pop(true);
  Push(type, true);
}

void GameUIRoot::Clear() {
  // OnWindwoDisable may push or pop: walk a copy.
  const std::vector<engine::Ref<UIBaseWindow>> windows = windowStack;
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    UIBaseWindow* window = it->get();
    if (!window) continue;
    if (UIWindowPanel* panel = window->GetUIWindowPanel()) panel->OnExit(true);
  }
  windowStack.clear();
}

void GameUIRoot::SetCameraBlurRadius(UIType uiType) {
  engine::GameObject* front = runtime().Find(kFrontRootName);
  if (!front) return;
  engine::ui::Canvas* canvas = front->GetComponent<engine::ui::Canvas>();
  if (!canvas) return;
  canvas->renderMode = uiType == UIType::UnKnown ? engine::ui::Canvas::RenderMode::ScreenSpaceOverlay
                                                 : engine::ui::Canvas::RenderMode::ScreenSpaceCamera;
}

}  // namespace korvadine
