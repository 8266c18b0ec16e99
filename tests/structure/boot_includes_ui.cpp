// Must not build: boot sits below the screens.
#include "game/ui/tips.h"
