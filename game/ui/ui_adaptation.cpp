/*
 * Picks once, at start, whether the canvas scales by width or height, and keeps the enabled
 * instance reachable through a static reference.
 */
#include "game/ui/ui_adaptation.h"

#include "engine/runtime.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_config.h"

namespace korvadine {

engine::Ref<UIAdaptation> UIAdaptation::defaultManager;

void UIAdaptation::OnEnable() { defaultManager = this; }

void UIAdaptation::OnDisable() {
  // Another instance may have taken the reference since, and it must keep it.
  if (defaultManager.get() == this) defaultManager.reset();
}

void UIAdaptation::Start() {
  engine::ui::CanvasScaler* scaler = GetComponent<engine::ui::CanvasScaler>();
  if (!scaler) return;
  const engine::DeviceFacts& facts = runtime().device().facts();
  if (facts.screenHeight <= 0) return;
  // Both sides are cast because integer division would turn 1920/1080 into 1 instead of about
  // 1.78.
  const float ratio = static_cast<float>(facts.screenWidth) / static_cast<float>(facts.screenHeight);
  scaler->matchWidthOrHeight = ratio > GameConfig::standard_aspect ? 1.0f : 0.0f;
}

}  // namespace korvadine
