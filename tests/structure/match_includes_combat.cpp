// Must not build: combat sits above the match driver, which reaches it only through CombatLink.
#include "game/combat/match_combat.h"
