// Must not build: core sits below the screens.
#include "game/ui/tips.h"
