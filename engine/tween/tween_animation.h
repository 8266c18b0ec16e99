#pragma once

#include <functional>
#include <optional>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween/tween.h"

namespace engine {

// What an authored animation drives. The transform's own (Scale, LocalMove, Move) are the
// engine's; Fade (alpha in endValue.x) and AnchorPos (endValue.x, .y) reach widgets through the
// channels the UI toolkit registers.
enum class TweenAnimationType { Scale, LocalMove, Move, Fade, AnchorPos };

// A property of an object as a Vec3; a channel of fewer components ignores the rest.
struct TweenChannel {
  std::function<Vec3()> get;
  std::function<void(Vec3)> set;
  Object* link = nullptr;  // destroying it ends the animation
};
// Finds the channel of `type` on an object, or nothing. Process-wide, like type registration.
using TweenChannelFinder = std::function<std::optional<TweenChannel>(GameObject&)>;
void RegisterTweenChannel(TweenAnimationType type, TweenChannelFinder finder);

// An authored tween on a template. The start values are the object's own when the tween is
// first made (at Start with autoPlay, else at the first DOPlay).
class TweenAnimation : public Component {
 public:
  float duration = 1;
  float delay = 0;
  TweenAnimationType animationType = TweenAnimationType::Scale;
  Vec3 endValue{1, 1, 1};
  EaseType easeType = EaseType::OutQuad;
  int loops = 1;  // -1 loops forever
  LoopType loopType = LoopType::Restart;
  bool autoPlay = true;
  bool autoKill = true;

  // Makes and plays the tween the first time; later it resumes a paused one (a killed tween
  // stays killed).
  void DOPlay();
  // From the start values again, playing (remakes the tween if it was killed).
  void DORestart();
  void DOPause();
  void DOKill();
  const Tween& tween() const { return tween_; }

  void Start() override;
  void OnDestroy() override;

 private:
  std::optional<TweenChannel> Channel();
  // False when the object has nothing this animation can drive.
  bool Make();

  Tween tween_;
  bool made_ = false;
  std::optional<Vec3> startValue_;
};

// Registers TweenAnimation with its fields and the tween enums; the app calls it with the
// other registrations.
void RegisterTweenTypes();

}  // namespace engine
