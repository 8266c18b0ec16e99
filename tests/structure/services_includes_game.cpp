// Must not build: the SDK stand-ins sit below the game and may not include it.
#include "game/core/archive_data.h"
