#include "engine/ui/selectable.h"

namespace engine::ui {

void Button::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) NotifyAll(onClick);
}

}  // namespace engine::ui
