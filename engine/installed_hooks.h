#pragma once

#include <memory>
#include <utility>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/runtime.h"

namespace engine {

// The one interface a lower layer calls into, installed per runtime by a component of a higher
// layer and answered by it only while that component exists; otherwise, and before anything is
// installed, a default-made Hooks answers (its virtual defaults are the lower layer's own
// behaviour).
template <class Hooks>
class InstalledHooks {
 public:
  // Replaces any earlier installation. `hooks` must live as long as `owner` (usually it is one).
  static void Install(Component& owner, Hooks& hooks) {
    Slot& slot = owner.runtime().template Singleton<Slot>();
    slot.owner = &owner;
    slot.hooks = &hooks;
  }
  // Only the installing owner uninstalls.
  static void Uninstall(const Component& owner) {
    Slot& slot = owner.runtime().template Singleton<Slot>();
    if (slot.owner.get() != &owner) return;
    slot.owner.reset();
    slot.hooks = nullptr;
  }
  static bool Installed(Runtime& runtime) {
    const Slot& slot = runtime.template Singleton<Slot>();
    return slot.hooks && slot.owner;
  }
  static Hooks& Of(Runtime& runtime) {
    return Installed(runtime) ? *runtime.template Singleton<Slot>().hooks : Defaults();
  }

 private:
  struct Slot {
    Ref<Component> owner;
    Hooks* hooks = nullptr;
  };
  static Hooks& Defaults() {
    static Hooks defaults;
    return defaults;
  }
};

// The one implementation of an interface that a higher layer hands over for a lower one to call,
// held by the current runtime (and destroyed with it); the next Install replaces it. Null before
// any, and outside a runtime.
template <class T>
class RuntimeHeld {
 public:
  static void Install(std::unique_ptr<T> value) {
    Runtime::Current().template Singleton<Slot>().value = std::move(value);
  }
  static T* Installed() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->template Singleton<Slot>().value.get() : nullptr;
  }

 private:
  struct Slot {
    std::unique_ptr<T> value;
  };
};

}  // namespace engine
