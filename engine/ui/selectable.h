#pragma once

#include "engine/object.h"
#include "engine/ui/listeners.h"
#include "engine/ui/pointer_events.h"

namespace engine::ui {

// A widget a finger operates. A greyed-out (non-interactable) or disabled one ignores it.
class Selectable : public Component, public PointerHandler {
 public:
  bool interactable = true;

  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }

 protected:
  Selectable() = default;
};

class Button : public Selectable {
 public:
  Listeners<> onClick;

  void OnPointerClick(PointerEventData& data) override;
};

}  // namespace engine::ui
