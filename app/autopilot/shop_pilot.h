#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Runtime;
}

namespace korvadine::app {

// Presses the widget at `path` as a finger would; false when it cannot be pressed.
using TapDriver = std::function<bool(std::string_view path)>;
// The runtime's own tap driver.
TapDriver FingerTaps(engine::Runtime& runtime);

// What a visit to the shop did.
struct ShopVisit {
  bool opened = false;   // the shop was on screen
  std::string bought;    // the gun bought; empty for none
  std::string equipped;  // the gun the next match hands out first, as the shop shows it
  int taps = 0;          // presses the driver took
};

// Between matches, in the menu: shows the shop as the lobby's button does (unless it is already
// on screen), reads every weapon by stepping through it, buys the dearest gun not owned that the
// coins cover, equips the dearest owned gun, and leaves by "Button_Back". Every press goes through
// `tap`; a press it refuses ends the visit where it stands.
ShopVisit BuyAndEquipBestWeapon(engine::Runtime& runtime, const TapDriver& tap);

}  // namespace korvadine::app
