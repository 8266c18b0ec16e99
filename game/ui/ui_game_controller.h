#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "game/core/game_types.h"

namespace korvadine {

class GameUIRoot;

// The match scene's windows: one stack on the root "UIRootMain" below this object. An empty stack
// means the HUD is the visible screen.
class UIGameController : public engine::Component {
 public:
  static constexpr const char* kRootName = "UIRootMain";

  static UIGameController* GetInstance() { return instance.get(); }

  void Awake() override;

  // No duplicate check: a type pushed twice is on both stacks twice.
  void Push(UIType type);
  // Callers pop only from a window of this stack; an empty stack does nothing.
  void Pop();
  void Replace(UIType type);
  void Clear();
  UIType GetCurrentUIType() const { return windowStack.empty() ? UIType::UnKnown : windowStack.back(); }

  GameUIRoot* UIFrontMain() const { return _uiFrontMain.get(); }
  const std::vector<UIType>& WindowStack() const { return windowStack; }

 private:
  static engine::Ref<UIGameController> instance;

  engine::Ref<GameUIRoot> _uiFrontMain;
  std::vector<UIType> windowStack;
};

}  // namespace korvadine
