#include "engine/types.h"
#include "kits/register_kits.h"

namespace kits {

void RegisterCreatureAiTypes(engine::TypeRegistry&) {}

}  // namespace kits
