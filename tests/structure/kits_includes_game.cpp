// Must not build: the kits know nothing of the game.
#include "game/core/archive_data.h"
