/*
 * Moves keyboard focus between input fields and edits their text. A per-runtime record names the
 * focused field and each field keeps a flag of its own, so the two change together. Clicks and
 * typing go through activation, and text changes go through one setter that applies the limit and
 * notifies.
 */
#include "engine/ui/input_field.h"

#include "engine/runtime.h"
#include "engine/ui/utf8.h"

namespace engine::ui {

namespace {
// The one field the keyboard types into, per runtime.
struct InputFocus {
  Ref<InputField> field;
};
}  // namespace

void InputField::Set(std::string_view value, bool notify) {
  if (characterLimit > 0) value = Utf8Prefix(value, static_cast<std::size_t>(characterLimit));
  // Compared after the cut, so a value that differs only beyond the limit raises no event.
  if (value == text_) return;
  text_ = std::string(value);
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (focused_ || !IsInteractable()) return;
  InputFocus& focus = runtime().Singleton<InputFocus>();
  if (InputField* other = focus.field.get(); other && other != this) other->DeactivateInputField();
  focused_ = true;
  focus.field = this;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before onEndEdit runs, so a listener that deactivates the field again returns at once.
  focused_ = false;
  InputFocus& focus = runtime().Singleton<InputFocus>();
  if (focus.field.get() == this) focus.field.reset();
  onEndEdit.Invoke(text_);
}

void InputField::Type(std::string_view characters) {
  if (!IsInteractable()) return;
  ActivateInputField();
  for (std::size_t i = 0; i < characters.size();) {
    const std::size_t n = Utf8SequenceLength(characters, i);
    if (characterLimit > 0 && Utf8Length(text_) >= static_cast<std::size_t>(characterLimit)) return;
    SetText(text_ + std::string(characters.substr(i, n)));
    i += n;
  }
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnDisable() {
  focused_ = false;
  InputFocus& focus = runtime().Singleton<InputFocus>();
  if (focus.field.get() == this) focus.field.reset();
}

}  // namespace engine::ui
