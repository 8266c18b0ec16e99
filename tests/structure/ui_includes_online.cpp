// Must not build: the online windows sit above the screens, which reach them only through the
// seams the online subsystem installs.
#include "game/online/leader_board.h"
