/*
 * Keeps a list of window types in step with the windows on one root. Push and Replace change
 * nothing when the root or the window is missing, so the list gains no type that cannot be shown.
 */
#include "game/ui/ui_game_controller.h"

#include "game/core/game_utility.h"
#include "game/ui/game_ui_root.h"
#include "game/ui/ui_base_window.h"
#include "game/ui/ui_window_manager.h"

namespace korvadine {

engine::Ref<UIGameController> UIGameController::instance;

void UIGameController::Awake() {
  instance = this;
  _uiFrontMain = GameUtility::FindDeepChild<GameUIRoot>(&gameObject(), kRootName);
}

void UIGameController::Push(UIType type) {
  GameUIRoot* root = _uiFrontMain.get();
  if (!root || !UIWindowManager::GetInstance()->GetWindow(type)) return;
  windowStack.push_back(type);
  root->Push(type, true);
}

void UIGameController::Pop() {
  if (windowStack.empty()) return;
  windowStack.pop_back();
  // The root drops its window before the one below is told it is on top: with A under B, B goes
  // first, then A gets OnWindowEnter.
  if (GameUIRoot* root = _uiFrontMain.get()) root->Pop(true);
  if (windowStack.empty()) return;
  if (UIBaseWindow* window = UIWindowManager::GetInstance()->GetWindow(windowStack.back())) window->OnWindowEnter();
}

void UIGameController::Replace(UIType type) {
  GameUIRoot* root = _uiFrontMain.get();
  if (!root || !UIWindowManager::GetInstance()->GetWindow(type)) return;
  // On an empty stack this acts as a push, leaving the new type as the sole entry.
  if (!windowStack.empty()) windowStack.pop_back();
  windowStack.push_back(type);
  root->Replace(type);
}

void UIGameController::Clear() {
  if (GameUIRoot* root = _uiFrontMain.get()) root->Clear();
  windowStack.clear();
}

}  // namespace korvadine
