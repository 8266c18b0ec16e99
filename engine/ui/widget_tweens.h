#pragma once

#include "engine/math.h"
#include "engine/tween/tween.h"

namespace engine {

namespace ui {
class Graphic;
class RectTransform;

// Lets authored tweens (TweenAnimation's Fade and AnchorPos) reach widgets; RegisterUiTypes
// calls it.
void RegisterWidgetTweenChannels();
}  // namespace ui

// ---- tweens on widgets (linked to the component they drive) ----
// The colour's alpha only, so a tween of the colour's hue can run beside it. Any graphic:
// image, raw image, text.
Tween FadeTo(ui::Graphic& graphic, float alpha, double seconds);
Tween AnchorPosTo(ui::RectTransform& rect, Vec2 target, double seconds);

}  // namespace engine
