#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace engine {
class Random;
}

namespace korvadine {

// The slot a roll lands on: walking the weights in order, the first whose running sum exceeds
// `roll`. A weight of 0 (an ineligible slot) is never landed on; none when the roll is past the
// total.
std::optional<std::size_t> SlotForRoll(std::span<const int> weights, int roll);
// A slot picked by weight, or none when the weights add up to 0 (nothing can be won).
std::optional<std::size_t> PickByWeight(std::span<const int> weights, engine::Random& random);

// The wheel's spin: the highlight moves one slot each time the progress passes 1, at a speed in
// slots per second that rises from the start speed to the top speed, falls to the low speed, and
// then stops the next time the highlight reaches the result slot. The idle phase turns it slowly
// and silently between spins.
class LuckDrawSpin {
 public:
  struct Speeds {
    double maxContainMaxSpeedTime = 3.0;
    double maxRotateSpeed = 5.0;
    double minRotateSpeed = 1.0;
    double normalRoteSpeed = 1.0;
    double addRotateSpeed = 1.0;
    double reduceRotateSpeed = 1.0;
  };
  enum class Phase { Still, Accelerate, Decelerate, Idle };
  // What one frame did.
  struct Frame {
    bool stepped = false;  // the highlight moved on
    bool tick = false;     // with the tick sound
    bool stopped = false;  // it stopped on the result slot
  };

  Speeds speeds;

  void Start();
  void Idle() { _phase = Phase::Idle; }
  // `now` is game time in seconds; the highlight wraps over `slotCount` slots.
  Frame Update(double dt, double now, std::size_t slotCount, std::size_t resultIndex);

  Phase phase() const { return _phase; }
  double speed() const { return _middleRotateSpeed; }
  std::size_t currentSelectedIndex() const { return _currentSelectedIndex; }
  bool reachedTopSpeed() const { return _isMaxRotateSpeed; }

 private:
  Phase _phase = Phase::Still;
  double _middleRotateSpeed = 0;
  double _middleSelectedIndex = 0;
  double _middleContainMaxSpeedTime = 0;  // the hold's end, renewed while below top speed
  bool _isMaxRotateSpeed = false;
  bool _isMinRotateSpeed = false;
  std::size_t _currentSelectedIndex = 0;
};

}  // namespace korvadine
