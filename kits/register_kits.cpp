/*
 * Fetches the shared type registry once and passes it to each kit's own registration function in
 * turn.
 */
#include "kits/register_kits.h"

#include "engine/types.h"

namespace kits {

void RegisterKitTypes() {
  auto& r = engine::TypeRegistry::Get();
  RegisterFpcTypes(r);
  RegisterTouchTypes(r);
  RegisterPoolTypes(r);
  RegisterTacticalAiTypes(r);
  RegisterCreatureAiTypes(r);
  RegisterRagdollTypes(r);
  RegisterMinimapTypes(r);
}

}  // namespace kits
