#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "engine/object.h"
#include "engine/ref.h"

namespace engine {

namespace detail {
// Queues fn on the owner's scheduler as a scheduled call, `seconds` from now; false (and fn
// dropped) when the owner is already gone.
bool ScheduleReply(const Ref<Component>& owner, double seconds, std::function<void()> fn);
}  // namespace detail

// The continuation of a service request (ads, backend, downloads): the service completes it
// when its result is ready, and the result reaches the continuation on the main thread during
// frame processing, in the next scheduled-call pass (this frame's, when completed before it) —
// never on the stack of the call that completes it. The continuation belongs to a component: if
// that component is destroyed before delivery, it never runs (an inactive owner still gets its
// reply). Copies share one continuation, delivered at most once. Complete is a main-thread call.
template <class... Results>
class Reply {
 public:
  using Continuation = std::function<void(Results...)>;

  // Completing an empty reply does nothing.
  Reply() = default;
  Reply(Component& owner, Continuation continuation)
      : state_(std::make_shared<State>(State{Ref<Component>(&owner), std::move(continuation), false})) {}

  // Delivers in the next scheduled-call pass; false when the owner is already gone (nothing is
  // queued). Completing a reply twice is a programming error.
  bool Complete(Results... results) { return CompleteAfter(0, std::move(results)...); }
  // Delivers once `seconds` of game time have passed (a service's simulated latency).
  bool CompleteAfter(double seconds, Results... results) {
    if (!state_) return false;
    if (state_->completed) throw std::logic_error("a service reply was completed twice");
    state_->completed = true;
    return detail::ScheduleReply(
        state_->owner, seconds,
        [fn = std::move(state_->continuation), values = std::make_tuple(std::move(results)...)]() mutable {
          std::apply(fn, std::move(values));
        });
  }

  // Not yet completed.
  bool pending() const { return state_ && !state_->completed; }
  // Pending and its owner still there: a result would be delivered.
  bool wanted() const { return pending() && state_->owner; }

 private:
  struct State {
    Ref<Component> owner;
    Continuation continuation;
    bool completed;
  };
  std::shared_ptr<State> state_;
};

}  // namespace engine
