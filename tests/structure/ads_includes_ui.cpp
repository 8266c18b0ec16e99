// Must not build: the ad manager does not know the screens that show its ads.
#include "game/ui/tips.h"
