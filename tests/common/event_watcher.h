#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "game/core/event_dispatcher.h"

namespace korvadine::test {

// Records every trigger of the chosen events on the current runtime's bus, with its arguments,
// in order. The records outlive the watcher as long as the bus holds the handlers, so a watcher
// may be dropped before or after its runtime.
class EventWatcher {
 public:
  template <class... Args>
  void Watch(const EventKey<Args...>& key) {
    auto calls = std::make_shared<Calls<Args...>>();
    state_->byName[std::string(key.name)] = calls;
    Events().AddEventListener<Args...>(key.name, state_.get(), key.name,
                                       [state = state_, calls, name = std::string(key.name)](const Args&... args) {
                                         calls->list.emplace_back(args...);
                                         state->order.push_back(name);
                                       });
  }

  // Every trigger of a watched event, oldest first.
  template <class... Args>
  const std::vector<std::tuple<Args...>>& Of(const EventKey<Args...>& key) const {
    const auto it = state_->byName.find(std::string(key.name));
    if (it == state_->byName.end()) throw std::logic_error("event not watched: " + std::string(key.name));
    return static_cast<const Calls<Args...>&>(*it->second).list;
  }
  template <class... Args>
  std::size_t Count(const EventKey<Args...>& key) const {
    return Of(key).size();
  }
  // Names of the watched events in the order they were raised.
  const std::vector<std::string>& Order() const { return state_->order; }

 private:
  struct CallsBase {
    virtual ~CallsBase() = default;
  };
  template <class... Args>
  struct Calls : CallsBase {
    std::vector<std::tuple<Args...>> list;
  };
  struct State {
    std::map<std::string, std::shared_ptr<CallsBase>> byName;
    std::vector<std::string> order;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace korvadine::test
