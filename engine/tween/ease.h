#pragma once

namespace engine {

// The usual easing curves. Back curves overshoot by the standard 1.70158.
enum class EaseType {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

// Eased progress for t in [0, 1] (clamped): 0 at 0 and 1 at 1; back and elastic curves leave
// [0, 1] in between.
float Ease(EaseType type, float t);

}  // namespace engine
