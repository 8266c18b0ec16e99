/*
 * Registers the spawn pool component by name, without settable fields.
 */
#include "engine/types.h"
#include "kits/pool/spawn_pool.h"
#include "kits/register_kits.h"

namespace kits {

void RegisterPoolTypes(engine::TypeRegistry& r) { r.Component<SpawnPool>("SpawnPool"); }

}  // namespace kits
