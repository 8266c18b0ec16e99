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

// The in-match HUD as the player reads it, one compact block (empty without a HUD):
//   HUD at <game seconds> s
//   Clock 03:05  Enemies 2 / 6  Level: 1/40
//   Health 87 [#########-]
//   AK47 30/90  Grenades 2  Medical kits 3  Bombs 1/2
//   Defuse 45%  Revival 3.2 s  Reloading  Headshot  Wave banner  Boss coming  Tip "..."
// Texts are shown without their rich-text tags; hidden widgets are left out, and so is a line
// with nothing shown.
std::string DumpHud(engine::Runtime& runtime);

}  // namespace korvadine::app
