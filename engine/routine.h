#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <memory>
#include <vector>

#include "engine/ref.h"

namespace engine {

class Component;
class Runtime;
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
struct WaitAwaiter;

enum class WaitKind { Ready, Time, Realtime, NextFrame, EndOfFrame, Until };

struct RoutineState {
  std::uint64_t id = 0;
  Scheduler* scheduler = nullptr;
  Routine::Handle top;
  std::coroutine_handle<> leaf;  // the innermost coroutine that is waiting
  Ref<Component> owner;
  bool hasOwner = false;
  bool dead = false;
  bool running = false;
  WaitKind kind = WaitKind::Ready;
  double until = 0;
  std::uint64_t frame = 0;
  std::uint64_t serial = 0;
  std::function<bool()> predicate;
};

// The routine being resumed right now; awaiters record their wait condition on it.
RoutineState& CurrentRoutine();

struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}
};

}  // namespace detail

// Waits this many seconds of scaled game time (at least until the next frame).
inline detail::WaitAwaiter Wait(double seconds) { return {detail::WaitKind::Time, seconds, {}}; }
// Waits this many seconds of real (unscaled) time.
inline detail::WaitAwaiter WaitRealtime(double seconds) { return {detail::WaitKind::Realtime, seconds, {}}; }
inline detail::WaitAwaiter NextFrame() { return {detail::WaitKind::NextFrame, 0, {}}; }
// Resumes after LateUpdate of the current frame.
inline detail::WaitAwaiter EndOfFrame() { return {detail::WaitKind::EndOfFrame, 0, {}}; }
// Resumes in the first routine pass where the predicate holds.
inline detail::WaitAwaiter Until(std::function<bool()> predicate) {
  return {detail::WaitKind::Until, 0, std::move(predicate)};
}

struct InvokeHandle {
  std::uint64_t id = 0;
  bool valid() const { return id != 0; }
};

// Runs every routine and scheduled call of one runtime.
class Scheduler {
 public:
  explicit Scheduler(Runtime& runtime) : runtime_(runtime) {}
  ~Scheduler();

  // Runs the routine at once up to its first wait. owner may be null (a free routine).
  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Component* owner);
  bool IsRunning(RoutineHandle handle) const;
  std::size_t count() const;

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
  void Resume(detail::RoutineState& s);
  void Compact();
  bool Eligible(const detail::RoutineState& s) const;

  struct Scheduled {
    std::uint64_t id;
    Ref<Component> owner;
    bool hasOwner;
    double at;
    double interval;  // < 0: once
    std::function<void()> fn;
    bool dead = false;
  };

  Runtime& runtime_;
  std::vector<std::unique_ptr<detail::RoutineState>> routines_;
  std::vector<Scheduled> scheduled_;
  std::uint64_t nextId_ = 1;
  std::uint64_t passSerial_ = 0;
  std::uint64_t eofSerial_ = 0;
  int depth_ = 0;
};

// Starts `routine` owned by `owner` (dies with it).
RoutineHandle StartRoutine(Component& owner, Routine routine);
// Calls fn once after `seconds` of game time, unless owner is destroyed or deactivated first.
RoutineHandle Delay(Component& owner, double seconds, std::function<void()> fn);

}  // namespace engine
