#include "game/ads/register_ads.h"

namespace korvadine {

void RegisterAdTypes(engine::TypeRegistry& /*reg*/) {}

}  // namespace korvadine
