/*
 * Holds the window's key table and turns a game action into the press a player would make. Reload
 * goes to the player's weapon handler, the HUD buttons and the scope button go through the tap
 * driver, and Back becomes an Escape key press. The result tells whether the action was taken.
 */
#include "frontend/controls.h"

#include <SDL.h>

#include <vector>
#include "app/autopilot/hud_view.h"

#include "engine/runtime.h"
#include "engine/types.h"
#include "engine/ui/ui_driver.h"
#include "game/combat/weapon_zoom.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/player_input.h"
#include "kits/fpc/weapon_handler.h"

namespace korvadine::frontend {

namespace {

// The last column matches the switch in DoGameAction: rows marked true have a case that acts
// there, rows marked false end in its plain false.
constexpr KeyBinding kBindings[] = {
    {SDLK_r, Action::Reload, "R", "reload", true},
    {SDLK_g, Action::Grenade, "G", "throw a grenade", true},
    {SDLK_q, Action::MedicalKit, "Q", "use a medical kit", true},
    {SDLK_e, Action::Scope, "E", "scope in or out (a scoped weapon in hand)", true},
    {SDLK_c, Action::Crosshair, "C", "crosshair on or off", true},
    {SDLK_ESCAPE, Action::Back, "Escape", "back (pause, close a window)", true},
    {SDLK_F1, Action::Help, "F1", "this help", false},
    {SDLK_TAB, Action::SwitchCamera, "Tab", "player's camera / free camera from above", false},
    {SDLK_F2, Action::DebugView, "F2", "debug view: navigation grid, paths, sight lines, cover", false},
};

}  // namespace

std::span<const KeyBinding> KeyBindings() { return kBindings; }

bool DoGameAction(engine::Runtime& runtime, Action action) {
  app::HudView hud;
  // Kept as a flag rather than an early return, so Reload, Scope and Back still work when no HUD
  // binds.
  const bool hasHud = hud.Bind(runtime);
  switch (action) {
    case Action::Reload: {
      // A missing player, hub or handler each passes null down the chain and ends in false.
      engine::GameObject* player = runtime.Find(kits::PlayerInput::kObjectName);
      const auto* hub = player ? player->GetComponent<kits::PlayerEventHub>() : nullptr;
      kits::WeaponHandler* handler = hub ? hub->weaponHandler() : nullptr;
      return handler && handler->TryReload();
    }
    case Action::Grenade: return hasHud && hud.Tap(app::HudWidget::kButtonGrenadeBtn);
    case Action::MedicalKit: return hasHud && hud.Tap(app::HudWidget::kButtonAddMedicalKit);
    case Action::Scope: {
      // The scope button shows only while a scoped weapon is in hand; the tap driver refuses it otherwise.
      const std::vector<WeaponZoomBtn*> buttons = runtime.FindObjectsOfType<WeaponZoomBtn>();
      // The button is found by type but pressed by path, so the tap driver's checks for hidden or
      // covered widgets still apply.
      return !buttons.empty() && engine::ui::Tap(runtime, engine::detail::ObjectPath(&buttons.front()->gameObject()));
    }
    case Action::Crosshair: return hasHud && hud.Tap(app::HudWidget::kButtonCrossHairBtn);
    // True means the key was pressed, not that something reacted to it.
    case Action::Back: runtime.input().PressKey(engine::Key::Escape); return true;
    case Action::Help:
    case Action::SwitchCamera:
    case Action::DebugView: break;
  }
  return false;
}

}  // namespace korvadine::frontend
