// Must not build: the commands reach the window only through the front end the program installs.
#include "frontend/window_presenter.h"
