#pragma once

#include "game/core/game_types.h"

namespace korvadine {

// The language texts are shown in, held per runtime: English until the boot component sets the
// one it chose from the phone's language. English too when no runtime is running.
GameLanguage CurrentGameLanguage();
void SetCurrentGameLanguage(GameLanguage language);

}  // namespace korvadine
