#pragma once

namespace kits {

// Makes every kit component nameable in scenes and templates, with its authorable fields.
// Safe to call again (registration replaces in place).
void RegisterKitTypes();

}  // namespace kits
