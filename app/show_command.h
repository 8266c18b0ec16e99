#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime.h"

namespace korvadine::app {

// The names `korvadine show` takes: each menu window by its type's name, the level select and the
// floating tip; matched without regard to letter case.
std::vector<std::string> ShowableWindows();

// `korvadine show WINDOW`: starts the game's persistent objects and the menu scene as a phone
// does, opens the window the way a player does (a tap on the lobby, the back key), lets it settle
// and prints what is on it as the player sees it, in the shown language: one line per visible
// text, button, toggle and slider by its path from the scene's root (the path a finger and a
// menu script name it by), with whether a finger can press it. `json` prints one object
// instead. Returns 0 when the window was shown, 1 when it is not part of this build, 2 for a name
// that is no window.
int RunShow(engine::Runtime& runtime, std::string_view window, bool json, std::ostream& out, std::ostream& err);

}  // namespace korvadine::app
