#pragma once

namespace engine {
class TypeRegistry;
}

namespace korvadine {

// The splash and the persistent boot object.
void RegisterBootTypes(engine::TypeRegistry& reg);

}  // namespace korvadine
