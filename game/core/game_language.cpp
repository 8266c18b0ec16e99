#include "game/core/game_language.h"

namespace korvadine {

GameLanguage CurrentGameLanguage() { return GameLanguage::English; }

}  // namespace korvadine
