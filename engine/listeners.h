#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"

namespace engine {

// Names one listener of one list, for Remove.
struct ListenerId {
  std::uint64_t value = 0;
  bool valid() const { return value != 0; }
  friend bool operator==(const ListenerId&, const ListenerId&) = default;
};

// The callbacks of a widget or control (a button's clicks, a slider's value). A listener added
// with an owner dies with that object: it is skipped once the owner is destroyed and dropped
// from the list. Invoke walks the list as it was when the call began, so a listener may add or
// remove listeners (a removed one is not called afterwards, even in the walk that removed it),
// and may even destroy the object holding the list.
template <class... Args>
class Listeners {
 public:
  using Fn = std::function<void(Args...)>;

  Listeners() = default;
  // A copy gets its own list with the same listeners.
  Listeners(const Listeners& other) { CopyFrom(other); }
  Listeners& operator=(const Listeners& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  Listeners(Listeners&&) noexcept = default;
  Listeners& operator=(Listeners&&) noexcept = default;

  ListenerId Add(Fn fn) { return Push(std::move(fn), nullptr); }
  ListenerId Add(const Object& owner, Fn fn) { return Push(std::move(fn), &owner); }
  void Remove(ListenerId id) {
    if (!state_) return;
    std::erase_if(state_->slots, [&](const auto& s) {
      if (s->id != id.value) return false;
      s->removed = true;
      return true;
    });
  }
  // Every listener that owner holds here.
  void RemoveAll(const Object& owner) {
    if (!state_) return;
    std::erase_if(state_->slots, [&](const auto& s) {
      if (!s->owned || s->owner.get() != &owner) return false;
      s->removed = true;
      return true;
    });
  }
  void Clear() {
    if (!state_) return;
    for (auto& s : state_->slots) s->removed = true;
    state_->slots.clear();
  }
  // Listeners that would run now.
  std::size_t size() const {
    if (!state_) return 0;
    std::size_t n = 0;
    for (const auto& s : state_->slots) n += s->Live() ? 1 : 0;
    return n;
  }
  bool empty() const { return size() == 0; }

  void Invoke(Args... args) {
    if (!state_ || state_->slots.empty()) return;
    // Both held here: the list's owner may be destroyed by a listener.
    const std::shared_ptr<State> state = state_;
    const std::vector<std::shared_ptr<Slot>> snapshot = state->slots;
    bool sawDead = false;
    for (const auto& s : snapshot) {
      if (!s->Live()) {
        sawDead = sawDead || !s->removed;
        continue;
      }
      if (s->fn) s->fn(args...);
    }
    if (sawDead) state->Prune();
  }

 private:
  struct Slot {
    Fn fn;
    Ref<Object> owner;
    std::uint64_t id = 0;
    bool owned = false;
    bool removed = false;
    bool Live() const { return !removed && (!owned || owner); }
  };
  struct State {
    std::vector<std::shared_ptr<Slot>> slots;
    std::uint64_t nextId = 1;
    void Prune() {
      std::erase_if(slots, [](const auto& s) { return !s->Live(); });
    }
  };

  ListenerId Push(Fn fn, const Object* owner) {
    if (!state_) state_ = std::make_shared<State>();
    state_->Prune();
    auto slot = std::make_shared<Slot>();
    slot->fn = std::move(fn);
    slot->id = state_->nextId++;
    if (owner) {
      slot->owner = const_cast<Object*>(owner);
      slot->owned = true;
    }
    state_->slots.push_back(std::move(slot));
    return {state_->slots.back()->id};
  }
  void CopyFrom(const Listeners& other) {
    state_.reset();
    if (!other.state_) return;
    state_ = std::make_shared<State>();
    state_->nextId = other.state_->nextId;
    for (const auto& s : other.state_->slots) {
      if (s->Live()) state_->slots.push_back(std::make_shared<Slot>(*s));
    }
  }

  std::shared_ptr<State> state_;  // made on the first Add: most widgets have no listener
};

}  // namespace engine
