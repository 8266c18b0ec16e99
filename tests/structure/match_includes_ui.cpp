// Must not build: the match does not list the screens among the folders it may include.
#include "game/ui/tips.h"
