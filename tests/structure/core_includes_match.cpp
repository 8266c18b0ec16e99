// Must not build: core sits below the match.
#include "game/match/game_manager.h"
