#pragma once

#include <functional>

#include "engine/object.h"

namespace engine::ui {
class Button;
}

namespace korvadine {

// How every window binds its widgets. Each binding names an owner: the window that binds it, so
// a handler never runs after its window is gone.
class EventTriggerListener : public engine::Component {
 public:
  // When `button` is absent nothing happens. With `isNeedClickAudio` the button sound plays
  // before `listener`.
  static void OnClickAddListener(engine::ui::Button* button, const engine::Object& owner,
                                 std::function<void()> listener, bool isNeedClickAudio);
};

}  // namespace korvadine
