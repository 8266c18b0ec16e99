// Must not build: the engine knows nothing of the kits.
#include "kits/pool/spawn_pool.h"
