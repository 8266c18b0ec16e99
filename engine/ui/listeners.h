#pragma once

#include "engine/listeners.h"

namespace engine::ui {

// Widget callbacks (onClick, onValueChanged, ...) are engine listener lists: a listener added
// with an owner dies with it.
using engine::ListenerId;
using engine::Listeners;

}  // namespace engine::ui
