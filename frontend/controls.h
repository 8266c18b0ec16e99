#pragma once

#include <span>

namespace engine {
class Runtime;
}

namespace korvadine::frontend {

// What a key does in the window. Game actions go through the game's own controls (HUD buttons
// through the tap driver, the weapon handler's reload, the back key); the rest are the window's.
enum class Action {
  Reload,
  Grenade,
  MedicalKit,
  Scope,
  Crosshair,
  Back,
  Help,
  SwitchCamera,
  DebugView,
};

struct KeyBinding {
  int key;  // SDL keycode
  Action action;
  const char* keyName;
  const char* help;
  bool game;  // a game control: ignored while the autopilot plays
};

// The one table of keys; the help overlay lists it as it is.
std::span<const KeyBinding> KeyBindings();

// Carries out a game action as a finger would. False when the game refused it (the button was
// hidden or covered, no weapon to reload).
bool DoGameAction(engine::Runtime& runtime, Action action);

}  // namespace korvadine::frontend
