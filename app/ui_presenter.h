#pragma once

#include <string>

#include "engine/runtime.h"

namespace korvadine::app {

// What the screen shows, as text. Canvases come in drawing order (sortingOrder, then scene
// order); each canvas tree is walked depth-first in sibling order, one line per active object,
// indented two spaces per level below its canvas:
//   <object path> <Kind [detail]>...
// Kinds are the visible and pressable widgets on the object, in component order:
// Canvas, Image (fill=0.50 when filled), RawImage, Text "<plain text>", Button,
// Toggle on|off, Slider value=<v>, InputField "<text>", ScrollRect, EventTrigger.
// A disabled widget, or a non-interactable one, is followed by "disabled". Inactive subtrees and
// disabled canvases are left out.
std::string DumpVisibleUi(engine::Runtime& runtime);

}  // namespace korvadine::app
