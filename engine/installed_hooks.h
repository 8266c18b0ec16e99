#pragma once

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

}  // namespace engine
