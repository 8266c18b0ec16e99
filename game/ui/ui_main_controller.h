#pragma once

#include <functional>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "game/core/game_types.h"

namespace engine {
class TypeRegistry;
}
namespace engine::ui {
class Camera;
}

namespace korvadine {

class GameUIRoot;

// The menu scene's windows. The main stack's top sits on the front root while the windows
// beneath it wait, still visible, on the back root; the help stack holds pop-ups above
// everything. Both empty means the lobby is the visible screen.
class UIMainController : public engine::Component {
 public:
  static constexpr const char* kRootBackName = "UIRootBack";
  static constexpr const char* kRootFrontName = "UIRootFront";
  static constexpr const char* kRootHelpName = "UIRootHelp";
  static constexpr const char* kCameraFrontName = "UICameraFront";
  static constexpr const char* kCameraBackName = "UICameraBack";
  static constexpr double kQuitDelay = 0.1;

  static UIMainController* GetInstance() { return instance.get(); }

  void Awake() override;
  void Update() override;

  // ---- main stack ----
  // A type already on the stack is popped to instead.
  void Push(UIType type);
  void Pop();
  void PopTo(UIType type);
  void Replace(UIType type);
  UIType GetCurrentUIType() const { return windowStack.empty() ? UIType::UnKnown : windowStack.back(); }
  // Hides both banners and empties both stacks; the help root's windows stay where they are.
  void Clear();

  // ---- help stack: the windows beneath get no callback ----
  void HttpPush(UIType type);
  void HttpPop();
  void PopToHttp(UIType type);
  UIType GetCurrentHTTPUIType() const { return httpWindowStack.empty() ? UIType::UnKnown : httpWindowStack.back(); }
  void HttpClear();

  // Which camera draws the particle layer: the front one when shown, else the back one.
  void CameraShowUIParticle(bool isShow);
  // Calls back after `time` seconds of game time, unless this controller is gone first.
  engine::RoutineHandle DelayTimeCallback(double time, std::function<void()> callBack);

  GameUIRoot* uiRootBack() const { return _uiRootBack.get(); }
  GameUIRoot* uiRootFrontMain() const { return _uiRootFrontMain.get(); }
  GameUIRoot* uiRootHelp() const { return _uiRootHelp.get(); }
  engine::ui::Camera* frontUICamera() const { return _frontUICamera.get(); }
  engine::ui::Camera* backUICamera() const { return _backUICamera.get(); }
  const std::vector<UIType>& WindowStack() const { return windowStack; }
  const std::vector<UIType>& HttpWindowStack() const { return httpWindowStack; }

  int uiParticleLayer = 18;

 private:
  friend void RegisterWindowTypes(engine::TypeRegistry& reg);
  static engine::Ref<UIMainController> instance;

  static bool Contains(const std::vector<UIType>& stack, UIType type);
  static bool HasWindow(UIType type);

  engine::Ref<GameUIRoot> _uiRootBack;
  engine::Ref<GameUIRoot> _uiRootFrontMain;
  engine::Ref<GameUIRoot> _uiRootHelp;
  engine::Ref<engine::ui::Camera> _frontUICamera;
  engine::Ref<engine::ui::Camera> _backUICamera;
  std::vector<UIType> windowStack;
  std::vector<UIType> httpWindowStack;
  float _countDown = 0.5f;  // the back key's double-press window, seconds
  bool _isFirstClick = false;
  double _endTime = 0;
};

}  // namespace korvadine
