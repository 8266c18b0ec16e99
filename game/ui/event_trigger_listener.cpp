#include "game/ui/event_trigger_listener.h"

#include <utility>

#include "engine/ui/selectable.h"
#include "game/core/audio_manager.h"

namespace korvadine {

void EventTriggerListener::OnClickAddListener(engine::ui::Button* button, const engine::Object& owner,
                                              std::function<void()> listener, bool isNeedClickAudio) {
  if (!button) return;
  button->onClick.Add(owner, [listener = std::move(listener), isNeedClickAudio] {
    if (isNeedClickAudio) {
      if (AudioManager* audio = AudioManager::instance.get()) audio->PlayEffect(SoundType::Sound_Button);
    }
    if (listener) listener();
  });
}

}  // namespace korvadine
