#pragma once

#include <string_view>

#include "engine/math.h"
#include "engine/ui/pointer_events.h"

namespace engine {
class Runtime;
}

namespace engine::ui {

// Sends one event to every active, enabled pointer handler on `object` (not its parents), in
// component order. Returns how many received it.
int SendPointerEvent(GameObject& object, EventTriggerType type, PointerEventData& data);

// The object at `path` ("Canvas/Panel/Button_Close") if a finger could press it: active in the
// hierarchy, under no disabled canvas, every widget on it (graphics and selectables) enabled and
// interactable, and at least one enabled pointer handler on it. Null otherwise.
GameObject* FindTappable(Runtime& runtime, std::string_view path);

// Drivers that press widgets as a finger would, through the same events as a real touch, at
// the centre of the object's screen rect. Each returns false (and sends nothing) when the
// object is not tappable.

// PointerEnter, PointerDown, PointerUp, PointerClick, PointerExit.
bool Tap(Runtime& runtime, std::string_view path);
// PointerDown at `from`, BeginDrag, `steps` Drag events evenly to `to` (screen pixels), EndDrag,
// PointerUp. No click: a drag is not a tap.
bool Drag(Runtime& runtime, std::string_view path, Vec2 from, Vec2 to, int steps = 1);
// Taps the input field, types `text` after what it holds, and ends the edit.
bool TypeText(Runtime& runtime, std::string_view path, std::string_view text);
// Taps the toggle if it is not already in that state; true when it ends in that state.
bool SetToggle(Runtime& runtime, std::string_view path, bool isOn);

}  // namespace engine::ui
