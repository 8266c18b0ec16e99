#pragma once

#include <string_view>

#include "engine/math.h"
#include "engine/ui/pointer_events.h"

namespace engine {
class Runtime;
}

namespace engine::ui {

class Graphic;

// Sends one event to every active, enabled pointer handler on `object` (not its parents), in
// component order. Returns how many received it.
int SendPointerEvent(GameObject& object, EventTriggerType type, PointerEventData& data);

// What a finger at `screen` (pixels, origin lower-left) lands on: the topmost shown raycast
// target whose rect holds the point, on a screen-space canvas that is not disabled. Draw order:
// overlay canvases (and camera canvases without a camera) over camera canvases, those by camera
// depth; then the root canvas's sorting order; then hierarchy order (later roots, later siblings
// and children over what comes before them). Null when the point is on no raycast target.
Graphic* RaycastAt(Runtime& runtime, Vec2 screen);
// Who takes a press on `hit`: the nearest object from its own upwards with an enabled pointer
// handler. Null for a plain blocker (a mask with no handler of its own or above it).
GameObject* PressReceiver(const Graphic& hit);

// The object at `path` ("Canvas/Panel/Button_Close") if a finger could press it: active in the
// hierarchy, under no disabled canvas, every widget on it (graphics and selectables) enabled and
// interactable, at least one enabled pointer handler on it, and not covered at its centre: the
// topmost raycast target there is drawn beneath the object or is pressed through to it (its own
// image, a label child). An object without a raycast target of its own is pressed at its rect
// as though it had one (widgets built in code often carry no image); one on a world-space
// canvas is not hit-tested. Null otherwise.
GameObject* FindTappable(Runtime& runtime, std::string_view path);

// Drivers that press widgets as a finger would, through the same events as a real touch, at
// the centre of the object's screen rect. Each returns false (and sends nothing) when the
// object is not tappable, so a widget under a mask or a later window cannot be pressed.

// PointerEnter, PointerDown, PointerUp, PointerClick, PointerExit.
bool Tap(Runtime& runtime, std::string_view path);
// A tap at `screen` delivered to whatever takes it there (PressReceiver of RaycastAt), as above.
// Returns that object, or null when the finger lands on nothing or on a plain blocker.
GameObject* TapAt(Runtime& runtime, Vec2 screen);
// PointerDown at `from` (where the object must not be covered), BeginDrag, `steps` Drag events
// evenly to `to` (screen pixels), EndDrag, PointerUp. No click: a drag is not a tap.
bool Drag(Runtime& runtime, std::string_view path, Vec2 from, Vec2 to, int steps = 1);
// Taps the input field, types `text` after what it holds, and ends the edit.
bool TypeText(Runtime& runtime, std::string_view path, std::string_view text);
// Taps the toggle if it is not already in that state; true when it ends in that state.
bool SetToggle(Runtime& runtime, std::string_view path, bool isOn);

}  // namespace engine::ui
