// Must not build: the tween system knows no widget; the UI toolkit registers its channels.
#include "engine/ui/graphic.h"
