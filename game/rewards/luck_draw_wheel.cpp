#include "game/rewards/luck_draw_wheel.h"

#include <numeric>

#include "engine/random.h"

namespace korvadine {

std::optional<std::size_t> SlotForRoll(std::span<const int> weights, int roll) {
  int runningSum = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (weights[i] <= 0) continue;
    runningSum += weights[i];
    if (roll < runningSum) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> PickByWeight(std::span<const int> weights, engine::Random& random) {
  int total = 0;
  for (int w : weights) total += w > 0 ? w : 0;
  // An empty range has nothing to draw from: no prize rather than a slot that cannot be won.
  if (total <= 0) return std::nullopt;
  return SlotForRoll(weights, random.Range(0, total));
}

void LuckDrawSpin::Start() {
  _phase = Phase::Accelerate;
  _middleRotateSpeed = speeds.normalRoteSpeed;
  _isMaxRotateSpeed = false;
  _isMinRotateSpeed = false;
}

LuckDrawSpin::Frame LuckDrawSpin::Update(double dt, double now, std::size_t slotCount, std::size_t resultIndex) {
  Frame frame;
  switch (_phase) {
    case Phase::Still: return frame;
    case Phase::Accelerate:
      _middleSelectedIndex += _middleRotateSpeed * dt;
      if (_middleRotateSpeed < speeds.maxRotateSpeed) {
        _middleRotateSpeed += speeds.addRotateSpeed * dt;
        _middleContainMaxSpeedTime = now + speeds.maxContainMaxSpeedTime;
      } else {
        _isMaxRotateSpeed = true;
      }
      // The hold's stamp is renewed on every frame below top speed, so on the first frame at top
      // speed it is still ahead and the wheel starts slowing at once: top speed is never held.
      // Only a frame longer than the hold could find the stamp behind, and a wheel waiting for it
      // then would never slow nor stop; so it slows on its first frame at top speed either way.
      if (_isMaxRotateSpeed) {
        _phase = Phase::Decelerate;
        _isMinRotateSpeed = false;
      }
      break;
    case Phase::Decelerate:
      _middleSelectedIndex += _middleRotateSpeed * dt;
      if (_middleRotateSpeed > speeds.minRotateSpeed) {
        _middleRotateSpeed -= speeds.reduceRotateSpeed * dt;
      } else {
        _isMinRotateSpeed = true;
      }
      break;
    case Phase::Idle: _middleSelectedIndex += speeds.normalRoteSpeed * dt; break;
  }
  if (_middleSelectedIndex <= 1 || slotCount == 0) return frame;
  _middleSelectedIndex = 0;
  _currentSelectedIndex = _currentSelectedIndex + 1 >= slotCount ? 0 : _currentSelectedIndex + 1;
  frame.stepped = true;
  frame.tick = _phase != Phase::Idle;
  if (_phase == Phase::Decelerate && _isMinRotateSpeed && _currentSelectedIndex == resultIndex) {
    _phase = Phase::Still;
    _isMaxRotateSpeed = false;
    _isMinRotateSpeed = false;
    frame.stopped = true;
  }
  return frame;
}

}  // namespace korvadine
