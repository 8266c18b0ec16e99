#pragma once

namespace engine {
class TypeRegistry;
}

namespace kits {

// Makes every kit component nameable in scenes and templates, with its authorable fields.
// Safe to call again (registration replaces in place).
void RegisterKitTypes();

// One per kit folder, each defined in that folder, so a kit's names sit beside its classes.
void RegisterFpcTypes(engine::TypeRegistry& r);
void RegisterTouchTypes(engine::TypeRegistry& r);
void RegisterPoolTypes(engine::TypeRegistry& r);
void RegisterTacticalAiTypes(engine::TypeRegistry& r);
void RegisterCreatureAiTypes(engine::TypeRegistry& r);
void RegisterRagdollTypes(engine::TypeRegistry& r);
void RegisterMinimapTypes(engine::TypeRegistry& r);

}  // namespace kits
