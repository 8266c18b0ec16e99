#pragma once

#include <string>
#include <string_view>

#include "engine/ui/selectable.h"

namespace engine::ui {

// A one-line text entry. A click focuses it (one focused field per runtime); typing goes in
// while focused; leaving it ends the edit.
class InputField : public Selectable {
 public:
  int characterLimit = 0;  // in characters; 0 = no limit
  Listeners<const std::string&> onValueChanged;
  Listeners<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Cut to characterLimit; onValueChanged runs when the text changes.
  void SetText(std::string_view value) { Set(value, true); }
  void SetTextWithoutNotify(std::string_view value) { Set(value, false); }

  bool isFocused() const { return focused_; }
  // Ignored while not interactable. Another focused field ends its edit first.
  void ActivateInputField();
  // Unfocuses; onEndEdit runs with the text if the field was focused.
  void DeactivateInputField();
  // A keyboard typing at the end, one character at a time: focuses the field first;
  // characters past the limit are dropped; onValueChanged runs after each accepted one.
  // Nothing happens while the field is not interactable.
  void Type(std::string_view characters);

  void OnPointerClick(PointerEventData& data) override;
  // Hiding the field drops the keyboard without ending the edit.
  void OnDisable() override;

 private:
  friend void RegisterUiTypes();
  void Set(std::string_view value, bool notify);

  std::string text_;
  bool focused_ = false;
};

}  // namespace engine::ui
