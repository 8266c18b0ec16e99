#pragma once

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/ref.h"

namespace engine {

class Component;
class Time;
class Scheduler;

struct RoutineHandle {
  std::uint64_t id = 0;
  bool valid() const { return id != 0; }
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

// A resumable routine (C++20 coroutine). Start it through Component::StartCoroutine or
// StartRoutine(owner, ...); `co_await` another Routine to run it as a sub-routine.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Awaiting a routine runs it to completion as part of the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
    handle_.promise().continuation = parent;
    return handle_;
  }
  void await_resume() const {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
  }

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

namespace detail {

enum class WaitKind : std::uint8_t { Ready, Time, Realtime, NextFrame, EndOfFrame, Until };

// Calls a predicate that lives in the waiting routine's own frame; owns nothing.
struct PredicateRef {
  void* target = nullptr;
  bool (*call)(void*) = nullptr;
  bool operator()() const { return call(target); }
};

struct RoutineState {
  std::uint64_t id = 0;  // 0 while its slot is free
  std::uint32_t slot = 0;
  Scheduler* scheduler = nullptr;
  Routine::Handle top;
  std::coroutine_handle<> leaf;  // the innermost coroutine that is waiting
  Ref<Component> owner;
  const Component* ownedBy = nullptr;  // the owner as it was at the start; null for a free routine
  bool dead = false;
  bool running = false;
  WaitKind kind = WaitKind::Ready;
  std::uint32_t wait = 0;  // bumped per suspension: queue entries of an older wait are stale
  double until = 0;
  std::uint64_t frame = 0;  // frame of the suspension: nothing resumes before the next one
  PredicateRef predicate;
  RoutineState* prevOwned = nullptr;  // the owner's routines, in start order
  RoutineState* nextOwned = nullptr;
};

// The routine being resumed right now; awaiters record their wait condition on it.
RoutineState& CurrentRoutine();

// Trivially destructible on purpose: g++ 12 destroys some temporaries of a co_await expression
// twice, which is harmless only for types without a destructor.
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  PredicateRef predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}
};
static_assert(std::is_trivially_destructible_v<WaitAwaiter>);

// Only awaitable in the expression that made it (an rvalue), while the predicate it refers to
// is alive: `auto w = Until(...); co_await w;` does not compile.
struct UntilAwaitable {
  PredicateRef predicate;
  WaitAwaiter operator co_await() && noexcept { return {WaitKind::Until, 0, predicate}; }
};

// A named predicate, or a temporary that owns nothing. A temporary closure that owns a capture
// (a shared_ptr, a string) is destroyed twice by g++ 12 inside co_await, so it is refused.
template <class P>
concept UntilPredicate = std::predicate<P&> &&
    (std::is_lvalue_reference_v<P> || std::is_trivially_destructible_v<std::remove_cvref_t<P>>);

}  // namespace detail

// Waits this many seconds of scaled game time (at least until the next frame).
inline detail::WaitAwaiter Wait(double seconds) { return {detail::WaitKind::Time, seconds, {}}; }
// Waits this many seconds of real (unscaled) time.
inline detail::WaitAwaiter WaitRealtime(double seconds) { return {detail::WaitKind::Realtime, seconds, {}}; }
inline detail::WaitAwaiter NextFrame() { return {detail::WaitKind::NextFrame, 0, {}}; }
// Resumes after LateUpdate of the current frame.
inline detail::WaitAwaiter EndOfFrame() { return {detail::WaitKind::EndOfFrame, 0, {}}; }

// Resumes in the first routine pass where the predicate holds. The routine keeps the predicate:
// one that owns captures must be named first:
//   auto loaded = [op] { return op->isDone(); };
//   co_await Until(loaded);
template <class Pred>
requires detail::UntilPredicate<Pred> detail::UntilAwaitable Until(Pred&& predicate) {
  using P = std::remove_reference_t<Pred>;
  void* target = const_cast<void*>(static_cast<const void*>(std::addressof(predicate)));
  return {{target, [](void* p) { return static_cast<bool>((*static_cast<P*>(p))()); }}};
}
template <class Pred>
requires(std::predicate<Pred&> && !detail::UntilPredicate<Pred>) void Until(Pred&&) =
    delete;  // a temporary that owns captures: name it first (see above)

struct InvokeHandle {
  std::uint64_t id = 0;
  bool valid() const { return id != 0; }
};

// Runs every routine and scheduled call of one runtime. A frame touches only the routines that
// are due: timers sit in min-heaps by wake time, frame waits and Until in their own lists. Within
// a pass, due routines resume in start order.
class Scheduler {
 public:
  // Reads the clock of the runtime it belongs to.
  explicit Scheduler(const Time& time) : time_(time) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs the routine at once up to its first wait. owner may be null (a free routine).
  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Component* owner);
  bool IsRunning(RoutineHandle handle) const;
  std::size_t count() const { return live_; }

  // Scheduled calls keep running while the owner is inactive; they die only with it.
  InvokeHandle Invoke(Component* owner, double seconds, std::function<void()> fn);
  InvokeHandle InvokeRepeating(Component* owner, double seconds, double interval, std::function<void()> fn);
  void CancelInvoke(InvokeHandle handle);
  void CancelInvokes(const Component* owner);
  bool IsInvoking(const Component* owner) const;

  // Records the wait condition of the routine being resumed.
  void Suspend(detail::RoutineState& s, const detail::WaitAwaiter& w, std::coroutine_handle<> h);

  // Frame phases, called by the runtime.
  void ResumePass();
  void EndOfFramePass();
  void InvokePass();
  void Clear();

 private:
  // One wait of one routine; stale once the routine resumed, re-suspended or died.
  struct Waiter {
    std::uint64_t id;
    std::uint32_t slot;
    std::uint32_t wait;
    std::uint64_t frame;  // of the suspension, so a pass can sort entries without reading states
  };
  struct Timer {
    double at;
    Waiter waiter;
  };
  struct OwnedList {
    detail::RoutineState* head = nullptr;
    detail::RoutineState* tail = nullptr;
  };
  struct Requeue;

  void Resume(detail::RoutineState& s);
  void Kill(detail::RoutineState& s);
  void Erase(detail::RoutineState& s);
  detail::RoutineState* Find(std::uint64_t id) const;
  detail::RoutineState* Waiting(const Waiter& w) const;
  bool OwnerGone(detail::RoutineState& s);
  void Enqueue(detail::RoutineState& s);
  void TakeDueTimers(std::vector<Timer>& heap, double now, std::uint64_t frame);
  void DropStaleTimers();

  struct Scheduled {
    std::uint64_t id;
    Ref<Component> owner;
    bool hasOwner;
    double at;
    double interval;  // < 0: once
    std::function<void()> fn;
    bool dead = false;
  };

  const Time& time_;
  // States never move (queues and owner lists point at them); a freed slot is reused.
  std::vector<std::unique_ptr<detail::RoutineState>> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::unordered_map<std::uint64_t, std::uint32_t> index_;  // handle → slot
  std::unordered_map<const Component*, OwnedList> owned_;
  std::vector<Timer> timers_;      // scaled time
  std::vector<Timer> realtimers_;  // unscaled time
  std::vector<Waiter> nextFrame_;
  std::vector<Waiter> endOfFrame_;
  std::vector<Waiter> until_;
  bool untilSorted_ = true;
  std::vector<Waiter> due_;    // scratch of a pass, kept for its capacity
  std::vector<Waiter> batch_;  // likewise
  std::size_t live_ = 0;
  std::size_t staleTimers_ = 0;
  std::vector<Scheduled> scheduled_;
  std::uint64_t nextId_ = 1;
};

// Starts `routine` owned by `owner` (dies with it).
RoutineHandle StartRoutine(Component& owner, Routine routine);
// Calls fn once after `seconds` of game time, unless owner is destroyed or deactivated first.
RoutineHandle Delay(Component& owner, double seconds, std::function<void()> fn);

}  // namespace engine
