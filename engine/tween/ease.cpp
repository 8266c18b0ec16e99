/*
 * Turns linear progress into eased progress for every EaseType curve. Ease clamps its input,
 * returns both ends untouched and then evaluates one closed formula, so nothing is kept between
 * calls. The InOut curves run an accelerating shape in the first half and a decelerating one in
 * the second, meeting at 0.5. The three bounce curves are all built from OutBounce.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
// About 2.595. Each half of InOutBack covers only half the range, so it takes a stronger
// overshoot.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolic arcs. n is d squared, so each arc reaches 1 exactly where the next takes over: at
// t = 1/2.75 the first gives 7.5625 / 7.5625 = 1. The later arcs bottom out at 0.75, 0.9375 and
// 0.984375, each dip a quarter as deep as the one before.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

float Ease(EaseType type, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // The exponential and elastic curves only approach their ends; pin them exactly.
  if (t == 0 || t == 1) return t;
  switch (type) {
    case EaseType::Linear: return t;
    case EaseType::InSine: return 1 - std::cos(t * kPi / 2);
    case EaseType::OutSine: return std::sin(t * kPi / 2);
    case EaseType::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case EaseType::InQuad: return t * t;
    case EaseType::OutQuad: return 1 - (1 - t) * (1 - t);
    // At t = 0.75 the base -2t + 2 is 0.5, giving 1 - 0.25 / 2 = 0.875.
    case EaseType::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case EaseType::InCubic: return t * t * t;
    case EaseType::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case EaseType::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case EaseType::InQuart: return std::pow(t, 4.0f);
    case EaseType::OutQuart: return 1 - std::pow(1 - t, 4.0f);
    case EaseType::InOutQuart: return t < 0.5f ? 8 * std::pow(t, 4.0f) : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
    case EaseType::InQuint: return std::pow(t, 5.0f);
    case EaseType::OutQuint: return 1 - std::pow(1 - t, 5.0f);
    case EaseType::InOutQuint: return t < 0.5f ? 16 * std::pow(t, 5.0f) : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
    case EaseType::InExpo: return std::pow(2.0f, 10 * t - 10);
    case EaseType::OutExpo: return 1 - std::pow(2.0f, -10 * t);
    case EaseType::InOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case EaseType::InCirc: return 1 - std::sqrt(1 - t * t);
    case EaseType::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case EaseType::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
    case EaseType::InElastic: return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
    case EaseType::OutElastic: return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    case EaseType::InOutElastic: {
      constexpr float c = 2 * kPi / 4.5f;
      return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                      : std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c) / 2 + 1;
    }
    // Dips to about -0.1 near t = 0.42 before climbing to 1.
    case EaseType::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case EaseType::OutBack: {
      const float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case EaseType::InOutBack: {
      const float u = 2 * t;
      return t < 0.5f ? u * u * ((kBackInOut + 1) * u - kBackInOut) / 2
                      : ((u - 2) * (u - 2) * ((kBackInOut + 1) * (u - 2) + kBackInOut) + 2) / 2;
    }
    case EaseType::InBounce: return 1 - OutBounce(1 - t);
    case EaseType::OutBounce: return OutBounce(t);
    // At t = 0.25 this is (1 - OutBounce(0.5)) / 2 = (1 - 0.765625) / 2, about 0.117.
    case EaseType::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached only for a value outside the enum's list, which then behaves as Linear.
  return t;
}

}  // namespace engine
