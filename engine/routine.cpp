#include "engine/routine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/object.h"
#include "engine/runtime.h"

namespace engine {

namespace {
thread_local detail::RoutineState* g_current = nullptr;
constexpr double kTimeEpsilon = 1e-9;

Routine DelayRoutine(double seconds, std::function<void()> fn) {
  co_await Wait(seconds);
  fn();
}
}  // namespace

namespace detail {

RoutineState& CurrentRoutine() {
  if (!g_current) throw std::logic_error("a routine wait was awaited outside a routine started by the engine");
  return *g_current;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
  RoutineState& s = CurrentRoutine();
  s.scheduler->Suspend(s, *this, h);
}

}  // namespace detail

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  if (auto parent = h.promise().continuation) return parent;
  return std::noop_coroutine();
}

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
  for (auto& s : routines_) {
    if (s->top) s->top.destroy();
    s->top = {};
    s->dead = true;
  }
  routines_.clear();
  scheduled_.clear();
}

void Scheduler::Suspend(detail::RoutineState& s, const detail::WaitAwaiter& w, std::coroutine_handle<> h) {
  const Time& t = runtime_.time();
  s.leaf = h;
  s.kind = w.kind;
  s.frame = t.frameCount();
  s.serial = w.kind == detail::WaitKind::EndOfFrame ? eofSerial_ : passSerial_;
  s.predicate = w.predicate;
  if (w.kind == detail::WaitKind::Time) s.until = t.time() + w.seconds;
  if (w.kind == detail::WaitKind::Realtime) s.until = t.unscaledTime() + w.seconds;
}

RoutineHandle Scheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  auto state = std::make_unique<detail::RoutineState>();
  state->id = nextId_++;
  state->scheduler = this;
  state->top = h;
  state->leaf = h;
  state->hasOwner = owner != nullptr;
  state->owner = owner;
  if (owner) owner->everScheduled_ = true;
  detail::RoutineState& s = *state;
  routines_.push_back(std::move(state));
  const RoutineHandle handle{s.id};
  Resume(s);
  return handle;
}

void Scheduler::Resume(detail::RoutineState& s) {
  detail::RoutineState* previous = g_current;
  g_current = &s;
  s.running = true;
  s.kind = detail::WaitKind::Ready;
  s.predicate = nullptr;
  s.leaf.resume();
  s.running = false;
  g_current = previous;
  if (s.top.done()) {
    std::exception_ptr error = s.top.promise().error;
    s.top.destroy();
    s.top = {};
    s.dead = true;
    if (error) std::rethrow_exception(error);
  } else if (s.dead) {
    // Stopped from inside its own body: the frame can go now that it has suspended.
    s.top.destroy();
    s.top = {};
  }
}

void Scheduler::Stop(RoutineHandle handle) {
  if (!handle.valid()) return;
  for (auto& s : routines_) {
    if (s->id != handle.id || s->dead) continue;
    s->dead = true;
    if (!s->running && s->top) {
      s->top.destroy();
      s->top = {};
    }
    return;
  }
}

void Scheduler::StopAll(const Component* owner) {
  if (owner && !owner->everScheduled_) return;
  for (auto& s : routines_) {
    if (s->dead || !s->hasOwner || s->owner.get() != owner) continue;
    Stop({s->id});
  }
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
  return std::any_of(routines_.begin(), routines_.end(),
                     [&](const auto& s) { return s->id == handle.id && !s->dead; });
}

std::size_t Scheduler::count() const {
  return static_cast<std::size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->dead; }));
}

bool Scheduler::Eligible(const detail::RoutineState& s) const {
  const Time& t = runtime_.time();
  switch (s.kind) {
    case detail::WaitKind::Time:
      return t.frameCount() > s.frame && t.time() + kTimeEpsilon >= s.until;
    case detail::WaitKind::Realtime:
      return t.frameCount() > s.frame && t.unscaledTime() + kTimeEpsilon >= s.until;
    case detail::WaitKind::NextFrame:
      return t.frameCount() > s.frame;
    case detail::WaitKind::Until:
      return s.serial < passSerial_ && s.predicate && s.predicate();
    case detail::WaitKind::EndOfFrame:
    case detail::WaitKind::Ready:
      return false;
  }
  return false;
}

void Scheduler::ResumePass() {
  ++passSerial_;
  // Index loop: routines started during the pass are appended and wait for the next one.
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    detail::RoutineState& s = *routines_[i];
    if (s.dead) continue;
    if (s.hasOwner && !s.owner) {
      Stop({s.id});
      continue;
    }
    if (Eligible(s)) Resume(s);
  }
  Compact();
}

void Scheduler::EndOfFramePass() {
  ++eofSerial_;
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    detail::RoutineState& s = *routines_[i];
    if (s.dead || s.kind != detail::WaitKind::EndOfFrame || s.serial >= eofSerial_) continue;
    if (s.hasOwner && !s.owner) {
      Stop({s.id});
      continue;
    }
    Resume(s);
  }
  Compact();
}

void Scheduler::Compact() {
  std::erase_if(routines_, [](const auto& s) { return s->dead && !s->running; });
}

InvokeHandle Scheduler::Invoke(Component* owner, double seconds, std::function<void()> fn) {
  if (owner) owner->everScheduled_ = true;
  const std::uint64_t id = nextId_++;
  scheduled_.push_back({id, Ref<Component>(owner), owner != nullptr, runtime_.time().time() + seconds, -1.0,
                        std::move(fn)});
  return {id};
}

InvokeHandle Scheduler::InvokeRepeating(Component* owner, double seconds, double interval,
                                        std::function<void()> fn) {
  if (!(interval > 0)) throw std::invalid_argument("a repeating call needs a positive interval");
  if (owner) owner->everScheduled_ = true;
  const std::uint64_t id = nextId_++;
  scheduled_.push_back({id, Ref<Component>(owner), owner != nullptr, runtime_.time().time() + seconds, interval,
                        std::move(fn)});
  return {id};
}

void Scheduler::CancelInvoke(InvokeHandle handle) {
  for (auto& s : scheduled_) {
    if (s.id == handle.id) s.dead = true;
  }
}

void Scheduler::CancelInvokes(const Component* owner) {
  if (owner && !owner->everScheduled_) return;
  for (auto& s : scheduled_) {
    if (s.hasOwner && s.owner.get() == owner) s.dead = true;
  }
}

bool Scheduler::IsInvoking(const Component* owner) const {
  return std::any_of(scheduled_.begin(), scheduled_.end(),
                     [&](const Scheduled& s) { return !s.dead && s.hasOwner && s.owner.get() == owner; });
}

void Scheduler::InvokePass() {
  const double now = runtime_.time().time();
  const std::size_t n = scheduled_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (scheduled_[i].dead) continue;
    if (scheduled_[i].hasOwner && !scheduled_[i].owner) {
      scheduled_[i].dead = true;
      continue;
    }
    if (now + kTimeEpsilon < scheduled_[i].at) continue;
    // Copy first: the call may schedule more and move the vector.
    std::function<void()> fn = scheduled_[i].fn;
    if (scheduled_[i].interval >= 0) {
      scheduled_[i].at += scheduled_[i].interval;
    } else {
      scheduled_[i].dead = true;
    }
    fn();
  }
  std::erase_if(scheduled_, [](const Scheduled& s) { return s.dead; });
}

RoutineHandle StartRoutine(Component& owner, Routine routine) { return owner.StartCoroutine(std::move(routine)); }

RoutineHandle Delay(Component& owner, double seconds, std::function<void()> fn) {
  return owner.StartCoroutine(DelayRoutine(seconds, std::move(fn)));
}

}  // namespace engine
