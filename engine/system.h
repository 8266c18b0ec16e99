#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

// The named points of the frame where engine systems run, in the order Runtime::Step() reaches
// them. Step() is the one place that says where each sits.
enum class SystemPhase : std::uint8_t {
  AfterInput,       // input read for the frame; nothing has started or updated yet
  FixedStep,        // once per fixed step, after its FixedUpdate calls: physics, then contacts
  AfterUpdate,      // after Update, resumed routines and scheduled calls; before LateUpdate
  AfterLateUpdate,  // after LateUpdate, before end-of-frame routines
  EndOfFrame,       // last: after deferred destroys and a scene switch
};
inline constexpr std::size_t kSystemPhaseCount = 5;

// An engine service that ticks with the frame (tweens today; physics, navigation and contacts
// next). One per runtime and type: made by Runtime::GetOrCreate<T>(), found by
// Runtime::System<T>(), destroyed with the runtime, newest first. A system is called only in
// the phases its type overrides, systems of one phase in the order they were made.
class System {
 public:
  System() = default;
  System(const System&) = delete;
  System& operator=(const System&) = delete;
  virtual ~System() = default;

  virtual void AfterInput() {}
  virtual void FixedStep() {}
  virtual void AfterUpdate() {}
  virtual void AfterLateUpdate() {}
  virtual void EndOfFrame() {}
};

namespace detail {

// Whether T replaces the base's hook that `pick` names (an override in T or in any class between).
// A hook T redeclares out of public view cannot be named here, and counts as overridden.
template <class Hook, class T, class Pick>
constexpr bool Overrides(Pick pick) {
  if constexpr (requires { pick.template operator()<T>(); }) {
    return !std::is_same_v<decltype(pick.template operator()<T>()), Hook>;
  } else {
    return true;
  }
}

// One bit per SystemPhase the system type overrides.
template <class T>
constexpr std::uint32_t SystemPhasesOf() {
  using Hook = void (System::*)();
  const bool overrides[kSystemPhaseCount] = {
      // in SystemPhase order
      Overrides<Hook, T>([]<class U>() -> decltype(&U::AfterInput) { return {}; }),
      Overrides<Hook, T>([]<class U>() -> decltype(&U::FixedStep) { return {}; }),
      Overrides<Hook, T>([]<class U>() -> decltype(&U::AfterUpdate) { return {}; }),
      Overrides<Hook, T>([]<class U>() -> decltype(&U::AfterLateUpdate) { return {}; }),
      Overrides<Hook, T>([]<class U>() -> decltype(&U::EndOfFrame) { return {}; }),
  };
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < kSystemPhaseCount; ++i) bits |= overrides[i] ? 1u << i : 0u;
  return bits;
}

}  // namespace detail
}  // namespace engine
