// Must not build: core sits below combat, which reads the weapon catalogue from it.
#include "game/combat/weapon_handle_control.h"
