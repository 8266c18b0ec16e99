// Must not build: the combat does not list the screens among the folders it may include.
#include "game/ui/tips.h"
