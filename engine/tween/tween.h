#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/system.h"
#include "engine/tween/ease.h"

namespace engine {

class Runtime;

enum class LoopType {
  Restart,  // each loop plays from the start again
  Yoyo,     // loops alternate forwards and backwards
};

namespace detail {
class TweenCore;
class SequenceCore;
}  // namespace detail

// Handle to a tween (or a sequence): it starts playing when created and advances once per frame,
// right after Update, in scaled game time. Handles are cheap to copy and stay safe to use after
// the tween has ended. Settings are meant to be made before the first frame.
//
// A tween is killed (silently) once an object it is linked to is destroyed; tweens made on a
// Transform are linked to it.
class Tween {
 public:
  Tween() = default;  // no tween: every query reads false
  // For the tween factories.
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  // Default OutQuad. Sequences play their items in linear time and ignore it.
  Tween& SetEase(EaseType ease);
  // Seconds before the first loop starts; part of Restart.
  Tween& SetDelay(double seconds);
  // count loops in all (1 = play once); a negative count loops forever.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  // True: advance in unscaled time, so the tween runs while the game is paused.
  Tween& SetUpdate(bool ignoreTimeScale);
  // False keeps a finished tween around so it can be restarted (default true).
  Tween& SetAutoKill(bool autoKill);
  // Kills the tween when `target` is destroyed.
  Tween& SetLink(Object* target);
  // Called once each time the tween reaches its end, on that frame (never for endless loops
  // unless completed through Kill(true)).
  Tween& OnComplete(std::function<void()> callback);

  void Play();
  void Pause();
  // Back to the very start (delay included), playing.
  void Restart();
  // complete: jump to the end values first (the end of the current loop when looping forever)
  // and call OnComplete.
  void Kill(bool complete = false);

  bool IsActive() const;   // not killed
  bool IsPlaying() const;  // active, not paused, not finished
  bool IsComplete() const;
  // Seconds from the start, delay included.
  double Elapsed() const;
  // Delay plus every loop; infinite when looping forever.
  double Duration() const;
  explicit operator bool() const { return core_ != nullptr; }

 protected:
  // The tween, for an operation the caller may apply to it (not to one inside a sequence).
  detail::TweenCore& Control(const char* what) const;
  static const std::shared_ptr<detail::TweenCore>& CoreOf(const Tween& tween) { return tween.core_; }

  std::shared_ptr<detail::TweenCore> core_;
};

// A timeline of tweens, intervals and callbacks that plays as one tween. Tweens added to it are
// driven by it from then on: control them through the sequence.
class Sequence : public Tween {
 public:
  Sequence() = default;  // no sequence
  static Sequence Create();

  // Starts after everything added so far.
  Sequence& Append(const Tween& tween);
  // Starts together with the item added last.
  Sequence& Join(const Tween& tween);
  Sequence& Insert(double atSeconds, const Tween& tween);
  Sequence& AppendInterval(double seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(double atSeconds, std::function<void()> callback);

 private:
  detail::SequenceCore& Timeline(const char* what) const;
};

// ---- tweens on transforms ----
Tween ScaleTo(Transform& transform, const Vec3& target, double seconds);
Tween ScaleTo(Transform& transform, float uniform, double seconds);
Tween ScaleXTo(Transform& transform, float target, double seconds);
Tween ScaleYTo(Transform& transform, float target, double seconds);
Tween ScaleZTo(Transform& transform, float target, double seconds);
Tween LocalMoveTo(Transform& transform, const Vec3& target, double seconds);
Tween MoveTo(Transform& transform, const Vec3& worldTarget, double seconds);

// ---- generic tweens: any property with a getter and a setter ----
// The start value is read when the tween starts (after its delay). Link the owner with SetLink.
Tween To(std::function<float()> get, std::function<void(float)> set, float target, double seconds);
Tween To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 target, double seconds);
Tween To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 target, double seconds);
Tween To(std::function<Color()> get, std::function<void(Color)> set, Color target, double seconds);

// Drives every top-level tween of one runtime after each frame's Update; the runtime's system,
// created with the first tween.
class TweenManager final : public System {
 public:
  explicit TweenManager(Runtime& runtime);
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;
  ~TweenManager();

  // The current runtime's manager.
  static TweenManager& Get();

  void Add(std::shared_ptr<detail::TweenCore> tween);
  // Live top-level tweens and sequences.
  std::size_t activeCount() const;
  void KillAll(bool complete = false);

 private:
  void AfterUpdate() override { Tick(); }
  void Tick();

  Runtime& runtime_;
  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
};

}  // namespace engine
