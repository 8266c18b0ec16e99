#pragma once

namespace engine::ui {

// Makes every UI component nameable in scenes and templates ("Image", "Button", ...) with its
// authorable fields, and the UI enums by name. Safe to call again (registration replaces).
void RegisterUiTypes();

}  // namespace engine::ui
