#pragma once

#include <concepts>
#include <functional>
#include <utility>

#include "engine/listeners.h"
#include "engine/object.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/selectable.h"

namespace engine::ui {
class Toggle;
}

namespace korvadine {

// How every window binds its widgets and pointer events. Each binding names an owner: the
// window that binds it, so a handler never runs after its window is gone.
class EventTriggerListener : public engine::Component, public engine::ui::PointerHandler {
 public:
  // Called with the object this listener sits on and `pos`.
  using Delegate = engine::Listeners<engine::GameObject&, int>;

  int pos = 0;
  Delegate onClick;
  Delegate onEnter;
  Delegate onPointDown;
  Delegate onExit;
  Delegate onUp;

  // The listener on `target`, added when absent; null for an absent target.
  static EventTriggerListener* Get(engine::GameObject* target);
  // The toolkit's event trigger on `target`, added when absent; null for an absent target.
  static engine::ui::EventTrigger* GetEventTrigger(engine::GameObject* target);

  // When `button` is absent nothing happens. With `isNeedClickAudio` the button sound plays
  // before `listener`.
  static void OnClickAddListener(engine::ui::Button* button, const engine::Object& owner,
                                 std::function<void()> listener, bool isNeedClickAudio);
  // Calls `listener` with one to three bound values; no sound.
  template <class F, class... V>
  requires(sizeof...(V) >= 1 && sizeof...(V) <= 3 && std::invocable<F&, const V&...>) static void OnClickAddListener(
      engine::ui::Button* button, const engine::Object& owner, F listener, V... values) {
    if (!button) return;
    button->onClick.Add(owner, [listener = std::move(listener), values...]() mutable { listener(values...); });
  }
  // `listener(isOn)` on each change; toggles play no sound whatever the flag says.
  static void OnToggleValueChangedListener(engine::ui::Toggle* toggle, const engine::Object& owner,
                                           std::function<void(bool)> listener, bool isNeedClickAudio);
  // An entry of `target`'s event trigger for `eventType` that calls `listener` (without the event
  // data), optionally with one to three bound values. An absent target binds nothing.
  template <class F, class... V>
  requires(sizeof...(V) <= 3 &&
           std::invocable<F&, const V&...>) static void AddEventListener(engine::ui::EventTriggerType eventType,
                                                                         engine::GameObject* target,
                                                                         const engine::Object& owner, F listener,
                                                                         V... values) {
    engine::ui::EventTrigger* trigger = GetEventTrigger(target);
    if (!trigger) return;
    trigger->AddListener(
        eventType, owner,
        [listener = std::move(listener), values...](engine::ui::PointerEventData&) mutable { listener(values...); });
  }

  void OnPointerClick(engine::ui::PointerEventData&) override { onClick.Invoke(gameObject(), pos); }
  void OnPointerEnter(engine::ui::PointerEventData&) override { onEnter.Invoke(gameObject(), pos); }
  void OnPointerDown(engine::ui::PointerEventData&) override { onPointDown.Invoke(gameObject(), pos); }
  void OnPointerExit(engine::ui::PointerEventData&) override { onExit.Invoke(gameObject(), pos); }
  void OnPointerUp(engine::ui::PointerEventData&) override { onUp.Invoke(gameObject(), pos); }
};

}  // namespace korvadine
