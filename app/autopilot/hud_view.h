#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/ref.h"
#include "game/ui/game_plane.h"

namespace engine {
class Runtime;
}

namespace korvadine::app {

// The HUD's widgets, by the names its template gives them.
using HudWidget = GamePlane::Widget;

// The in-match HUD seen from outside: widgets found by name under the HUD object, read as shown
// on screen and pressed through the tap driver at their path. Presses the driver refuses (the
// widget hidden, disabled or covered) do nothing and are counted.
class HudView {
 public:
  static constexpr std::string_view kHudObject = "GamePlane";

  // Finds the HUD and its widgets once per HUD object; false while the scene has none.
  bool Bind(engine::Runtime& runtime);
  bool bound() const { return static_cast<bool>(hud_); }

  // The widget's object, shown or not; null when the HUD lacks it.
  engine::GameObject* Object(HudWidget widget) const;
  // Active in the hierarchy (a hidden parent hides it).
  bool Shown(HudWidget widget) const;
  // The widget's text (its own, else its first text descendant's) without rich-text tags; empty
  // when hidden or missing.
  std::string Text(HudWidget widget) const;
  // The first whole number of the shown text, if any ("12/40" reads 12).
  std::optional<int> Number(HudWidget widget) const;
  // The fill of a filled image, 0 when hidden or missing.
  float Fill(HudWidget widget) const;
  // Shown and drawn in its "on" colour: a green tint stronger than the red and blue.
  bool LooksOn(HudWidget widget) const;

  // A finger on the widget; false (and counted) when the driver refuses it.
  bool Tap(HudWidget widget);
  int refusedTaps() const { return refusedTaps_; }
  int taps() const { return taps_; }

 private:
  struct Slot {
    engine::Ref<engine::GameObject> object;
    std::string path;
  };

  engine::Runtime* runtime_ = nullptr;
  engine::Ref<engine::GameObject> hud_;
  std::array<Slot, GamePlane::kWidgetCount> slots_;
  int taps_ = 0;
  int refusedTaps_ = 0;
};

}  // namespace korvadine::app
