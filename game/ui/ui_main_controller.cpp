/*
 * Keeps the menu's windows on two separate stacks and mirrors them to three roots. On the main
 * stack the front root holds the top window and the back root the covered ones, so opening or
 * closing a window also moves its neighbour between the two; the help stack has a single root of
 * its own. Pushing a type already on a stack unwinds to it instead. Back-key quitting, particle
 * camera switching and delayed callbacks also live here.
 */
#include "game/ui/ui_main_controller.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/runtime.h"
#include "engine/ui/camera.h"
#include "game/ads/ad_iron_sources_manager.h"
#include "game/core/game_utility.h"
#include "game/ui/game_ui_root.h"
#include "game/ui/menu_hooks.h"
#include "game/ui/ui_base_window.h"
#include "game/ui/ui_window_manager.h"

namespace korvadine {

engine::Ref<UIMainController> UIMainController::instance;

namespace {
GameUIRoot* FindRoot(engine::Runtime& rt, const char* name) {
  engine::GameObject* object = rt.Find(name);
  return object ? object->GetComponent<GameUIRoot>() : nullptr;
}
UIBaseWindow* Window(UIType type) { return UIWindowManager::GetInstance()->GetWindow(type); }
}  // namespace

void UIMainController::Awake() {
  instance = this;
  _uiRootBack = FindRoot(runtime(), kRootBackName);
  _uiRootFrontMain = FindRoot(runtime(), kRootFrontName);
  _uiRootHelp = FindRoot(runtime(), kRootHelpName);
  _frontUICamera = GameUtility::FindDeepChild<engine::ui::Camera>(&gameObject(), kCameraFrontName);
  _backUICamera = GameUtility::FindDeepChild<engine::ui::Camera>(&gameObject(), kCameraBackName);
}

void UIMainController::Update() {
  engine::Runtime& rt = runtime();
  const double now = rt.time().time();
  const MenuBackKeyHooks::LuckDraw* luckDraw = MenuBackKeyHooks::InstalledLuckDraw();
  if (rt.input().GetKeyDown(engine::Key::Escape) && (!luckDraw || luckDraw->IsCanChangedOrClosedLuckDrawPlane())) {
    // The first Escape only starts a span of _countDown seconds; a second one within it quits
    // after kQuitDelay.
    if (!_isFirstClick) {
      _isFirstClick = true;
      _endTime = now + _countDown;
    } else {
      if (MenuBackKeyHooks::Backend* backend = MenuBackKeyHooks::InstalledBackend()) backend->ClearPlayFabData();
      DelayTimeCallback(kQuitDelay, [this] { runtime().device().Quit(); });
    }
  }
  // Tested after the key, so a press in the very frame the span runs out still counts as the
  // second.
  if (_isFirstClick && now >= _endTime) _isFirstClick = false;
}

bool UIMainController::Contains(const std::vector<UIType>& stack, UIType type) {
  return std::find(stack.begin(), stack.end(), type) != stack.end();
}

// Asked before anything moves, so a type without a window leaves both stacks as they were.
bool UIMainController::HasWindow(UIType type) { return Window(type) != nullptr; }

// ---- main stack ----

void UIMainController::Push(UIType type) {
  // With A, B and C open, pushing A pops C, then B, and leaves A on top rather than listing it
  // twice.
  if (Contains(windowStack, type)) {
    PopTo(type);
    return;
  }
  GameUIRoot* front = _uiRootFrontMain.get();
  if (!front || !HasWindow(type)) return;
  if (!windowStack.empty()) {
    const UIType top = windowStack.back();
    // False marks a move between roots, true a window that really opens or closes. The covered
    // window goes to the back root and then hears OnWindowExit.
    front->Pop(false);
    if (GameUIRoot* back = _uiRootBack.get()) back->Push(top, false);
    if (UIBaseWindow* window = Window(top)) window->OnWindowExit();
  }
  front->Push(type, true);
  windowStack.push_back(type);
}

void UIMainController::Pop() {
  // The list shrinks even when there is no front root; PopTo loops until its type is on top and
  // would otherwise never end.
  if (!windowStack.empty()) windowStack.pop_back();
  GameUIRoot* front = _uiRootFrontMain.get();
  if (!front) return;
  front->Pop(true);
  if (windowStack.empty()) return;
  const UIType top = windowStack.back();
  // Reverses the move made by Push: the uncovered window leaves the back root for the front one,
  // then hears OnWindowEnter.
  if (GameUIRoot* back = _uiRootBack.get()) back->Pop(false);
  front->Push(top, false);
  if (UIBaseWindow* window = Window(top)) window->OnWindowEnter();
}

void UIMainController::PopTo(UIType type) {
  // Push and PopTo call each other only on opposite answers from Contains, so they cannot recurse
  // endlessly.
  if (!Contains(windowStack, type)) {
    Push(type);
    return;
  }
  while (GetCurrentUIType() != type) Pop();
}

void UIMainController::Replace(UIType type) {
  GameUIRoot* front = _uiRootFrontMain.get();
  if (!front || !HasWindow(type)) return;
  front->Replace(type);
  // Only the top changes and the covered windows stay put; on an empty stack the type simply
  // becomes the first entry.
  if (!windowStack.empty()) windowStack.pop_back();
  windowStack.push_back(type);
}

void UIMainController::Clear() {
  if (AdIronSourcesManager* ads = AdIronSourcesManager::instance.get()) {
    ads->HideBanner_Banner();
    ads->HideBanner();
  }
  windowStack.clear();
  if (GameUIRoot* front = _uiRootFrontMain.get()) front->Clear();
  if (GameUIRoot* back = _uiRootBack.get()) back->Clear();
  httpWindowStack.clear();
}

// ---- help stack ----

void UIMainController::HttpPush(UIType type) {
  if (Contains(httpWindowStack, type)) {
    PopToHttp(type);
    return;
  }
  GameUIRoot* help = _uiRootHelp.get();
  // Listed only once the root has accepted it, so a refused window never enters the stack.
  if (!help || !help->Push(type, true)) return;
  httpWindowStack.push_back(type);
}

void UIMainController::HttpPop() {
  if (httpWindowStack.empty()) return;
  // Shrinks before the root is looked at, for the same reason as in Pop: PopToHttp loops on this
  // list.
  httpWindowStack.pop_back();
  if (GameUIRoot* help = _uiRootHelp.get()) help->Pop(true);
}

void UIMainController::PopToHttp(UIType type) {
  if (!Contains(httpWindowStack, type)) {
    HttpPush(type);
    return;
  }
  while (GetCurrentHTTPUIType() != type) HttpPop();
}

void UIMainController::HttpClear() {
  if (GameUIRoot* help = _uiRootHelp.get()) help->Clear();
  httpWindowStack.clear();
}

// ---- cameras and timers ----

void UIMainController::CameraShowUIParticle(bool isShow) {
  if (uiParticleLayer < 0 || uiParticleLayer > 31) return;  // not a layer: no camera draws it
  // Layer n is bit n of the mask, so layer 3 gives 8. The shift is unsigned because layer 31 would
  // not fit a signed one.
  const int bit = static_cast<int>(std::uint32_t{1} << uiParticleLayer);
  engine::ui::Camera* shows = (isShow ? _frontUICamera : _backUICamera).get();
  engine::ui::Camera* hides = (isShow ? _backUICamera : _frontUICamera).get();
  if (shows) shows->cullingMask |= bit;
  if (hides) hides->cullingMask &= ~bit;
}

engine::RoutineHandle UIMainController::DelayTimeCallback(double time, std::function<void()> callBack) {
  // An empty callback schedules nothing and gives back an empty handle.
  if (!callBack) return {};
  return engine::Delay(*this, time, std::move(callBack));
}

}  // namespace korvadine
