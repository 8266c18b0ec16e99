#pragma once

#include <cstddef>
#include <functional>
#include <utility>

#include "engine/listeners.h"
#include "engine/object.h"

namespace services::ads {

namespace detail {
struct EventRaiser;
}

// One event of an ad SDK. Every subscriber names the component it belongs to and is never called
// once that component is gone. Only the SDKs raise it, and only from a scheduled call, so a
// handler never runs on the stack of the game's own call into the SDK.
template <class... Args>
class AdEvent {
 public:
  using Fn = std::function<void(Args...)>;

  engine::ListenerId Subscribe(engine::Component& owner, Fn fn) { return listeners_.Add(owner, std::move(fn)); }
  void Unsubscribe(engine::ListenerId id) { listeners_.Remove(id); }
  void UnsubscribeAll(const engine::Component& owner) { listeners_.RemoveAll(owner); }
  // Subscribers that would be called now.
  std::size_t subscribers() const { return listeners_.size(); }

 private:
  friend struct detail::EventRaiser;
  engine::Listeners<Args...> listeners_;
};

namespace detail {
struct EventRaiser {
  template <class... Args, class... Values>
  static void Raise(AdEvent<Args...>& event, Values&&... values) {
    event.listeners_.Invoke(std::forward<Values>(values)...);
  }
};
}  // namespace detail

}  // namespace services::ads
