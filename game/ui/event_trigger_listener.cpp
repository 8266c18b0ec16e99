/*
 * Finds or adds the components that deliver pointer events, and binds callbacks to buttons and
 * toggles in the name of an owner. Absent widgets are skipped, so a window can bind without
 * checking each lookup first.
 */
#include "game/ui/event_trigger_listener.h"

#include <utility>

#include "engine/ui/toggle.h"
#include "game/core/audio_manager.h"

namespace korvadine {

EventTriggerListener* EventTriggerListener::Get(engine::GameObject* target) {
  if (!target) return nullptr;
  if (auto* listener = target->GetComponent<EventTriggerListener>()) return listener;
  return target->AddComponent<EventTriggerListener>();
}

engine::ui::EventTrigger* EventTriggerListener::GetEventTrigger(engine::GameObject* target) {
  if (!target) return nullptr;
  if (auto* trigger = target->GetComponent<engine::ui::EventTrigger>()) return trigger;
  return target->AddComponent<engine::ui::EventTrigger>();
}

void EventTriggerListener::OnClickAddListener(engine::ui::Button* button, const engine::Object& owner,
                                              std::function<void()> listener, bool isNeedClickAudio) {
  if (!button) return;
  button->onClick.Add(owner, [listener = std::move(listener), isNeedClickAudio] {
    if (isNeedClickAudio) {
      // The audio manager is looked up at click time, so a button bound before the manager exists
      // can still sound later.
      if (AudioManager* audio = AudioManager::instance.get()) audio->PlayEffect(SoundType::Sound_Button);
    }
    if (listener) listener();
  });
}

void EventTriggerListener::OnToggleValueChangedListener(engine::ui::Toggle* toggle, const engine::Object& owner,
                                                        std::function<void(bool)> listener, bool /*isNeedClickAudio*/) {
  // An empty listener is refused here, while a button accepts one, since its click may still have
  // a sound to play.
  if (!toggle || !listener) return;
  toggle->onValueChanged.Add(owner, std::move(listener));
}

}  // namespace korvadine
