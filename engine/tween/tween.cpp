/*
 * Plays value animations: a core holds a playhead, delay and loops, and turns each move of the
 * playhead into setter calls on its target. A factory builds a core for one property, registers it
 * with the manager and returns a handle sharing it; a sequence is a core whose content is other
 * cores and callbacks on one timeline. Each Tick adds the frame time to the top-level cores
 * through Goto, which splits the move into loops and passes each piece to Render; a sequence's
 * Render calls Goto on its children in turn. Killing just sets a flag, and the list is cleaned at
 * the end of a Tick. A sequence has to be filled before it starts, because its length is worked
 * out as items are added.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/runtime.h"

namespace engine {

namespace detail {

namespace {
// Frame times are sums of 1/60 s steps: positions this close count as equal.
constexpr double kEps = 1e-6;
}  // namespace

// A timeline position with delay and loops. Goto moves the playhead and renders what it passes,
// leg by leg: a leg is one loop, played backwards on the odd loops of a yoyo. Subclasses render
// one leg's content time in [0, LoopDuration()].
class TweenCore {
 public:
  virtual ~TweenCore() = default;

  EaseType ease = EaseType::OutQuad;
  double delay = 0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool ignoreTimeScale = false;
  bool autoKill = true;
  bool playing = true;
  bool killed = false;
  bool nested = false;  // driven by a sequence
  // Objects the tween depends on: one of them being destroyed is enough to end it.
  std::vector<Ref<Object>> links;
  std::function<void()> onComplete;

  virtual double LoopDuration() const = 0;
  // A zero-length tween is not endless even with negative loops, so it still completes after its
  // single render.
  bool Endless() const { return loops < 0 && LoopDuration() > kEps; }
  // Delay counts once, not per loop: delay 0.5, loop length 2 and 3 loops give 6.5. Endless tweens
  // return infinity, so callers must check Endless() before using this as a position to jump to.
  double TotalDuration() const {
    const double d = LoopDuration();
    if (d <= kEps) return delay;
    return loops < 0 ? std::numeric_limits<double>::infinity() : delay + d * loops;
  }
  double position() const { return position_; }
  bool started() const { return started_; }
  // Played to the end (a zero-length tween only once it has been rendered).
  bool Complete() const { return started_ && !Endless() && position_ >= TotalDuration() - kEps; }

  // With no links the result is true, so an unlinked tween runs until it completes or is killed.
  virtual bool LinksAlive() const {
    return std::all_of(links.begin(), links.end(), [](const Ref<Object>& r) { return static_cast<bool>(r); });
  }
  virtual void MarkKilled() {
    killed = true;
    playing = false;
  }

  // Moves the playhead to `pos` seconds (delay included) and renders the target there. Moving
  // forwards fires the callbacks passed when `fire`, and OnComplete on reaching the end.
  void Goto(double pos, bool fire) {
    // Position is stored before rendering, so callbacks fired on the way already read the new
    // value. For an endless tween the upper bound is infinity and the clamp only stops negative
    // positions.
    const double d = LoopDuration();
    position_ = std::clamp(pos, 0.0, TotalDuration());
    // Time past the delay is carried over, not lost: with delay 0.5, a step from 0.49 to 0.51
    // starts the tween at 0.01.
    const double x = position_ - delay;
    bool include = false;
    if (!started_) {
      if (x < -kEps) return;  // still waiting out the delay
      started_ = true;
      leg_ = 0;
      legPos_ = 0;
      // The first pass includes its starting point, so a callback sitting at time 0 fires.
      include = true;
    }
    const double target = std::max(x, 0.0);
    if (d <= kEps) {
      // A zero-length loop has no legs to walk, so it is rendered once, on the pass that starts
      // it.
      if (include) Render(0, 0, true, fire);
    } else if (include || target > leg_ * d + legPos_) {
      // A kill during the legs also suppresses OnComplete.
      if (!Forward(target, d, include, fire)) return;
    } else if (target < leg_ * d + legPos_) {
      Backward(target, d);
    }
    if (!Complete()) {
      // Moving back from the end re-arms OnComplete, so reaching the end again fires it again.
      completeFired_ = false;
    } else if (!completeFired_) {
      // Set before the call, so a callback that moves the playhead to the end again does not fire
      // OnComplete twice.
      completeFired_ = true;
      if (fire && onComplete) onComplete();
    }
  }

  // Back to the very start, as if never played.
  void Rewind() {
    // Goto must run before the fields are cleared, since it uses leg_ and legPos_ to find its way
    // back through the loops. Clearing started_ afterwards lets the next pass include time 0 and
    // render a zero-length tween again.
    Goto(0, false);
    started_ = false;
    completeFired_ = false;
    leg_ = 0;
    legPos_ = 0;
  }

  // Forwards to the end values of the loop playing now: a yoyo on its way back plays back and
  // forwards once more. For completing endless loops.
  void GotoLoopEnd(bool fire) {
    // Example: loop length 2, delay 1, yoyo playing leg 1 (on its way back). endLeg becomes 2 and
    // the playhead goes to 1 + 3 * 2 = 7, the end of a forward leg.
    int endLeg = started_ ? leg_ : 0;
    if (loopType == LoopType::Yoyo && endLeg % 2 == 1) ++endLeg;
    Goto(delay + (endLeg + 1) * LoopDuration(), fire);
  }

 protected:
  // Renders content time `to`, coming from `from`. Callbacks passed moving forwards fire when
  // `fire`; `includeFrom` also counts one sitting exactly at `from` (a leg starting).
  virtual void Render(double from, double to, bool includeFrom, bool fire) = 0;

 private:
  // The endless cap leaves room for the two increments in GotoLoopEnd without overflowing int.
  int LastLeg() const { return loops < 0 ? INT_MAX - 2 : loops - 1; }

  // Takes times within the leg and converts them to content time. On an odd yoyo leg, 0.2 to 0.5
  // of a 2 s loop becomes 1.8 to 1.5; a sequence sees that falling range as backward movement and
  // fires no callbacks.
  void RenderLeg(double from, double to, bool includeFrom, bool fire) {
    const double d = LoopDuration();
    if (loopType == LoopType::Yoyo && leg_ % 2 == 1) {
      Render(d - from, d - to, includeFrom, fire);
    } else {
      Render(from, to, includeFrom, fire);
    }
  }

  // False when a callback killed the tween on the way.
  bool Forward(double target, double d, bool include, bool fire) {
    // A target on a loop boundary is the end of the earlier loop.
    const int leg = std::min(target <= kEps ? 0 : static_cast<int>(std::ceil((target - kEps) / d)) - 1, LastLeg());
    // With d = 1, target 2.0 gives leg 1 and local 1, while 2.5 gives leg 2 and local 0.5.
    const double local = std::clamp(target - leg * d, 0.0, d);
    // Finishes every leg passed, so a long frame skips no callbacks. From 0.9 to 2.5 with d = 1
    // and Restart, the content renders are 0.9 to 1, 1 to 0, 0 to 1, 1 to 0, then 0 to 0.5. The
    // jumps back to 0 also rewind a sequence's children, so they can play again.
    while (leg_ < leg) {
      RenderLeg(legPos_, d, include, fire);
      if (killed) return false;
      if (loopType == LoopType::Restart) RenderLeg(d, 0, false, false);  // show the start again
      ++leg_;
      legPos_ = 0;
      include = true;
    }
    RenderLeg(legPos_, local, include, fire);
    legPos_ = local;
    return !killed;
  }

  // Mirror of Forward that passes no `fire` and no `includeFrom`, so rewinding is silent.
  void Backward(double target, double d) {
    // A target on a loop boundary is the start of the later loop.
    const int leg = std::clamp(static_cast<int>(std::floor((target + kEps) / d)), 0, LastLeg());
    // With d = 1, target 2.0 gives leg 2 and local 0 when there is a third loop; with two loops
    // LastLeg() limits it to leg 1 and local 1.
    const double local = std::clamp(target - leg * d, 0.0, d);
    while (leg_ > leg) {
      RenderLeg(legPos_, 0, false, false);
      --leg_;
      legPos_ = d;
      // A yoyo needs no such jump: the end of one leg shows the same content time as the start of
      // the next.
      if (loopType == LoopType::Restart) RenderLeg(0, d, false, false);  // the earlier loop's end
    }
    RenderLeg(legPos_, local, false, false);
    legPos_ = local;
    if (target <= kEps) started_ = false;  // back at the very start: the next pass starts afresh
  }

  // Seconds since the very start, delay included. Without the delay, the rendered point is leg_ *
  // LoopDuration() + legPos_.
  double position_ = 0;
  bool started_ = false;
  bool completeFired_ = false;
  int leg_ = 0;
  // Time travelled within the leg, rising even on a yoyo's way back; RenderLeg does the mirroring.
  double legPos_ = 0;
};

// One property from its start value (read when the tween starts) to a target.
class Tweener final : public TweenCore {
 public:
  double duration = 0;
  std::function<void()> capture;
  std::function<void(float eased)> apply;

  double LoopDuration() const override { return duration; }

 protected:
  void Render(double, double to, bool, bool) override {
    // Must come before capture and apply, whose functions may hold a raw pointer to the linked
    // object.
    if (!LinksAlive()) return;  // the target is gone
    if (!captured_) {
      capture();
      // Stays set through loops and Rewind, so a restarted tween begins from the value first read,
      // not from where the property is now.
      captured_ = true;
    }
    // A zero-length tween goes straight to progress 1, its end value.
    apply(Ease(ease, duration > kEps ? static_cast<float>(to / duration) : 1.0f));
  }

 private:
  bool captured_ = false;
};

// A timeline of tweens and callbacks. Its content time is the children's clock: each child is sent
// to that time minus its own start.
class SequenceCore final : public TweenCore {
 public:
  SequenceCore() { ease = EaseType::Linear; }

  double LoopDuration() const override { return duration_; }
  bool LinksAlive() const override {
    if (!TweenCore::LinksAlive()) return false;
    // One lost target anywhere among the children, nested sequences included, ends the whole
    // sequence.
    return std::all_of(items_.begin(), items_.end(), [](const Item& i) { return !i.tween || i.tween->LinksAlive(); });
  }
  void MarkKilled() override {
    TweenCore::MarkKilled();
    // Children are killed too, so handles to them stop reporting active.
    for (Item& i : items_) {
      if (i.tween) i.tween->MarkKilled();
    }
  }

  double duration() const { return duration_; }
  double lastStart() const { return lastStart_; }

  void Add(double start, std::shared_ptr<TweenCore> tween, std::function<void()> callback) {
    // The child's length is measured once, here. That holds because Control and Timeline refuse
    // later changes to a nested tween's delay, loops or items.
    const double end = start + (tween ? tween->TotalDuration() : 0);
    duration_ = std::max(duration_, end);
    // Callbacks leave lastStart_ alone, so Join after AppendCallback still lines up with the last
    // tween added.
    if (tween) lastStart_ = start;
    // Ordered by start; ties keep the order they were added in.
    auto at =
        std::upper_bound(items_.begin(), items_.end(), start, [](double s, const Item& i) { return s < i.start; });
    items_.insert(at, Item{start, std::move(tween), std::move(callback)});
  }
  // Adds no item: the gap is simply a later duration_, where the next Append starts.
  void Extend(double seconds) { duration_ += seconds; }

 protected:
  void Render(double from, double to, bool includeFrom, bool fire) override {
    if (to >= from) {
      // Earlier items first, so a later tween of the same property wins.
      for (Item& item : items_) {
        // Checked per item because a callback or setter run by an earlier one may kill this
        // sequence.
        if (killed) return;
        if (!item.tween) {
          // The range excludes `from` and includes `to`, so a callback on a frame boundary fires
          // once: one at 0.5 fires on 0.48 to 0.5 and not again on 0.5 to 0.52.
          const bool passed = item.start > from + kEps || (includeFrom && item.start >= from - kEps);
          if (fire && passed && item.start <= to + kEps) item.callback();
          continue;
        }
        const double end = item.start + item.tween->TotalDuration();
        // Visits children that overlap the step, and Goto clamps the rest: for a child spanning 1
        // to 3, a step from 2.9 to 3.2 asks for 2.2 and lands on its end, 2.
        if (item.start <= to + kEps && end >= from - kEps) item.tween->Goto(to - item.start, fire);
      }
    } else {
      // Reverse order, so when several children drive one property the earliest is applied last
      // and its start value is what remains.
      for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (!it->tween) continue;
        const double end = it->start + it->tween->TotalDuration();
        if (it->start <= from + kEps && end >= to - kEps) it->tween->Goto(to - it->start, false);
      }
    }
  }

 private:
  struct Item {
    double start;
    std::shared_ptr<TweenCore> tween;  // null for a callback
    std::function<void()> callback;
  };
  std::vector<Item> items_;
  double duration_ = 0;
  double lastStart_ = 0;
};

}  // namespace detail

namespace {

// The negated comparison also rejects NaN, for which `seconds < 0` would be false.
void CheckSeconds(double seconds, const char* what) {
  if (!(seconds >= 0) || std::isinf(seconds)) {
    throw std::invalid_argument(std::string(what) + " must be a finite number of seconds, zero or more");
  }
}

// `k` is not clamped, so back and elastic curves can carry the value past either end.
float Lerp(float a, float b, float k) { return a + (b - a) * k; }
Vec2 Lerp(Vec2 a, Vec2 b, float k) { return a + (b - a) * k; }
Vec3 Lerp(Vec3 a, Vec3 b, float k) { return a + (b - a) * k; }
Color Lerp(Color a, Color b, float k) {
  return {Lerp(a.r, b.r, k), Lerp(a.g, b.g, k), Lerp(a.b, b.b, k), Lerp(a.a, b.a, k)};
}

template <class T>
Tween MakeTween(std::function<T()> get, std::function<void(T)> set, T target, double seconds, Object* link) {
  // Validation comes first, so a bad call throws before anything is registered.
  CheckSeconds(seconds, "a tween's duration");
  if (!get || !set) throw std::invalid_argument("a tween needs a getter and a setter");
  auto core = std::make_shared<detail::Tweener>();
  // Shared by both functions below: capture writes the start value at the first render and apply
  // reads it from then on.
  auto from = std::make_shared<T>();
  core->duration = seconds;
  core->capture = [get = std::move(get), from] { *from = get(); };
  core->apply = [set = std::move(set), from, target](float k) { set(Lerp(*from, target, k)); };
  if (link) core->links.emplace_back(link);
  TweenManager::Get().Add(core);
  return Tween(core);
}

// One axis of the local scale, leaving the others to whoever else drives them.
Tween ScaleAxisTo(Transform& transform, int axis, float target, double seconds) {
  Transform* t = &transform;
  return MakeTween<float>([t, axis] { return t->localScale()[axis]; },
                          [t, axis](float v) {
                            // Reads the whole scale again at each step, so tweens of different
                            // axes can run together without undoing each other.
                            Vec3 s = t->localScale();
                            s[axis] = v;
                            t->SetLocalScale(s);
                          },
                          target, seconds, t);
}

void KillCore(detail::TweenCore& c, bool complete) {
  if (c.killed) return;
  if (complete && !c.Complete()) {
    // An endless tween has no final position, so it is taken to the end of its current loop. Goto
    // cannot see it as complete, which is why OnComplete is called by hand, unless a callback on
    // the way has already killed it.
    if (c.Endless()) {
      c.GotoLoopEnd(true);
      if (!c.killed && c.onComplete) c.onComplete();
    } else {
      c.Goto(c.TotalDuration(), true);
    }
  }
  c.MarkKilled();
}

}  // namespace

// ---- Tween ----

detail::TweenCore& Tween::Control(const char* what) const {
  if (!core_) throw std::logic_error(std::string(what) + " on an empty tween handle");
  // Delay, loops and play state of a nested tween belong to its sequence's schedule. SetEase,
  // SetLink and OnComplete do not go through here, so they still work on a nested tween.
  if (core_->nested) throw std::logic_error(std::string(what) + " on a tween inside a sequence: use the sequence");
  return *core_;
}

Tween& Tween::SetEase(EaseType ease) {
  if (!core_) throw std::logic_error("SetEase on an empty tween handle");
  core_->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(double seconds) {
  CheckSeconds(seconds, "a tween's delay");
  Control("SetDelay").delay = seconds;
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  detail::TweenCore& c = Control("SetLoops");
  // Negative counts mean endless and 0 is treated as 1.
  c.loops = count < 0 ? -1 : std::max(count, 1);
  c.loopType = type;
  return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
  Control("SetUpdate").ignoreTimeScale = ignoreTimeScale;
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  Control("SetAutoKill").autoKill = autoKill;
  return *this;
}

Tween& Tween::SetLink(Object* target) {
  if (!core_) throw std::logic_error("SetLink on an empty tween handle");
  // Links add up rather than replace each other; null is ignored.
  if (target) core_->links.emplace_back(target);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (!core_) throw std::logic_error("OnComplete on an empty tween handle");
  core_->onComplete = std::move(callback);
  return *this;
}

void Tween::Play() {
  // On an empty, killed or orphaned handle this does nothing, as do Pause, Restart and Kill; on an
  // active nested tween they throw.
  if (IsActive()) Control("Play").playing = true;
}

void Tween::Pause() {
  if (IsActive()) Control("Pause").playing = false;
}

void Tween::Restart() {
  if (!IsActive()) return;
  detail::TweenCore& c = Control("Restart");
  // A completed tween can be restarted only if SetAutoKill(false) kept it from being killed at its
  // end.
  c.Rewind();
  c.playing = true;
}

void Tween::Kill(bool complete) {
  if (IsActive()) KillCore(Control("Kill"), complete);
}

// A destroyed target ends the tween at once; the manager drops it on its next pass.
bool Tween::IsActive() const { return core_ && !core_->killed && core_->LinksAlive(); }
// A finished tween kept by SetAutoKill(false) is still active but no longer playing.
bool Tween::IsPlaying() const { return IsActive() && core_->playing && !core_->Complete(); }
bool Tween::IsComplete() const { return core_ && core_->Complete(); }
double Tween::Elapsed() const { return core_ ? core_->position() : 0; }
double Tween::Duration() const { return core_ ? core_->TotalDuration() : 0; }

// ---- Sequence ----

Sequence Sequence::Create() {
  auto core = std::make_shared<detail::SequenceCore>();
  // The new sequence is already playing, so fill it before the next Tick or pause it first.
  TweenManager::Get().Add(core);
  Sequence s;
  s.core_ = std::move(core);
  return s;
}

detail::SequenceCore& Sequence::Timeline(const char* what) const {
  if (!core_) throw std::logic_error(std::string(what) + " on an empty sequence handle");
  auto& seq = static_cast<detail::SequenceCore&>(*core_);
  if (seq.nested) throw std::logic_error(std::string(what) + " on a sequence inside another sequence");
  // The position check also covers a sequence still waiting out its delay.
  if (seq.started() || seq.position() > 0 || seq.killed) {
    throw std::logic_error(std::string(what) + " on a sequence that has started or been killed");
  }
  return seq;
}

namespace {
// Checks that a tween can join, then hands it over. From then on the sequence drives it through
// Goto, so the tween's own pause, time-scale and auto-kill settings no longer affect how it runs.
std::shared_ptr<detail::TweenCore> Adopt(const Tween& tween, const std::shared_ptr<detail::TweenCore>& core,
                                         const std::shared_ptr<detail::TweenCore>& sequence) {
  if (!core) throw std::logic_error("cannot add an empty tween handle to a sequence");
  // A sequence holding itself would recurse without end when rendered.
  if (core == sequence) throw std::logic_error("cannot add a sequence to itself");
  if (core->nested) throw std::logic_error("the tween is already inside a sequence");
  if (!tween.IsActive() || core->started() || core->position() > 0) {
    throw std::logic_error("only a tween that has not started can join a sequence");
  }
  if (core->loops < 0) throw std::logic_error("a tween that loops forever cannot join a sequence");
  // Set after all checks, so a refused tween keeps running on its own. The manager skips nested
  // tweens and drops them on its next pass, leaving the sequence to keep this one alive.
  core->nested = true;
  return core;
}
}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
  auto& seq = Timeline("Append");
  // Appending tweens of 1 s and 2 s places them at 0 and 1 and makes the sequence 3 s long.
  seq.Add(seq.duration(), Adopt(tween, CoreOf(tween), core_), {});
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  auto& seq = Timeline("Join");
  // After those two appends, a joined 0.5 s tween starts at 1 and the length stays 3.
  seq.Add(seq.lastStart(), Adopt(tween, CoreOf(tween), core_), {});
  return *this;
}

Sequence& Sequence::Insert(double atSeconds, const Tween& tween) {
  CheckSeconds(atSeconds, "an insert position");
  auto& seq = Timeline("Insert");
  seq.Add(atSeconds, Adopt(tween, CoreOf(tween), core_), {});
  return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
  CheckSeconds(seconds, "an interval");
  Timeline("AppendInterval").Extend(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  auto& seq = Timeline("AppendCallback");
  // An empty callback is dropped here because Render calls what it finds without checking.
  if (callback) seq.Add(seq.duration(), nullptr, std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(double atSeconds, std::function<void()> callback) {
  CheckSeconds(atSeconds, "an insert position");
  auto& seq = Timeline("InsertCallback");
  // A time beyond the current end lengthens the sequence up to that time.
  if (callback) seq.Add(atSeconds, nullptr, std::move(callback));
  return *this;
}

// ---- factories ----

Tween ScaleTo(Transform& transform, const Vec3& target, double seconds) {
  Transform* t = &transform;
  // The transform is also passed as the link, which stops the raw pointer from being used once the
  // transform is destroyed.
  return MakeTween<Vec3>([t] { return t->localScale(); }, [t](Vec3 v) { t->SetLocalScale(v); }, target, seconds, t);
}
Tween ScaleTo(Transform& transform, float uniform, double seconds) {
  return ScaleTo(transform, Vec3(uniform), seconds);
}
Tween ScaleXTo(Transform& transform, float target, double seconds) {
  return ScaleAxisTo(transform, 0, target, seconds);
}
Tween ScaleYTo(Transform& transform, float target, double seconds) {
  return ScaleAxisTo(transform, 1, target, seconds);
}
Tween ScaleZTo(Transform& transform, float target, double seconds) {
  return ScaleAxisTo(transform, 2, target, seconds);
}

Tween LocalMoveTo(Transform& transform, const Vec3& target, double seconds) {
  Transform* t = &transform;
  return MakeTween<Vec3>([t] { return t->localPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); }, target, seconds,
                         t);
}

Tween MoveTo(Transform& transform, const Vec3& worldTarget, double seconds) {
  Transform* t = &transform;
  return MakeTween<Vec3>([t] { return t->position(); }, [t](Vec3 v) { t->SetPosition(v); }, worldTarget, seconds, t);
}

// These overloads link no object: use SetLink, or make sure that whatever the functions refer to
// outlives the tween.
Tween To(std::function<float()> get, std::function<void(float)> set, float target, double seconds) {
  return MakeTween<float>(std::move(get), std::move(set), target, seconds, nullptr);
}
Tween To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 target, double seconds) {
  return MakeTween<Vec2>(std::move(get), std::move(set), target, seconds, nullptr);
}
Tween To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 target, double seconds) {
  return MakeTween<Vec3>(std::move(get), std::move(set), target, seconds, nullptr);
}
Tween To(std::function<Color()> get, std::function<void(Color)> set, Color target, double seconds) {
  return MakeTween<Color>(std::move(get), std::move(set), target, seconds, nullptr);
}

// ---- TweenManager ----

TweenManager::TweenManager(Runtime& runtime) : runtime_(runtime) {}

TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Get() { return Runtime::Current().GetOrCreate<TweenManager>(); }

void TweenManager::Add(std::shared_ptr<detail::TweenCore> tween) { tweens_.push_back(std::move(tween)); }

std::size_t TweenManager::activeCount() const {
  // Killed and nested tweens stay in the list until the next Tick ends, so they are filtered out
  // here. Paused tweens and finished ones that were kept do count.
  return static_cast<std::size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->killed && !t->nested; }));
}

void TweenManager::KillAll(bool complete) {
  // Iterates over a copy because completion callbacks may add tweens, which are not killed by this
  // call. Nested tweens are killed through their sequence.
  for (auto t : std::vector(tweens_)) {
    if (!t->nested) KillCore(*t, complete);
  }
}

void TweenManager::Tick() {
  const double scaled = runtime_.time().deltaTime();
  const double unscaled = runtime_.time().unscaledDeltaTime();
  // Tweens started by callbacks during this pass begin with the next frame.
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::shared_ptr<detail::TweenCore> t = tweens_[i];  // a copy: callbacks may add tweens
    if (t->killed || t->nested) continue;
    if (!t->LinksAlive()) {
      t->MarkKilled();
      continue;
    }
    // Paused and finished tweens stay in the list, so Play or Restart can resume them.
    if (!t->playing || t->Complete()) continue;
    t->Goto(t->position() + (t->ignoreTimeScale ? unscaled : scaled), true);
    if (!t->killed && t->autoKill && t->Complete()) t->MarkKilled();
  }
  // Removal waits until after the loop, so indices stay valid while callbacks kill tweens or move
  // them into sequences.
  std::erase_if(tweens_, [](const auto& t) { return t->killed || t->nested; });
}

}  // namespace engine
