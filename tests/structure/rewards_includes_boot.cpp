// Must not build: the reminders sit below the boot object that schedules them.
#include "game/boot/splash.h"
