/*
 * Runs a button's click listeners when a click arrives while it is interactable.
 */
#include "engine/ui/selectable.h"

namespace engine::ui {

void Button::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine::ui
