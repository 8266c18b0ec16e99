#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace engine {
class Template;
}

namespace kits {

// Keeps instances of templates (bullets, shells, effects) for reuse instead of creating and
// destroying them each time. The game finds it as the object "Spawn Pool".
class SpawnPool : public engine::Component {
 public:
  static constexpr const char* kObjectName = "Spawn Pool";

  // Reuses a despawned instance of `tmpl` if one is left, else instantiates one; places it
  // (world pose) under `parent`, or under the pool's object, and activates it so its
  // OnEnable runs for every spawn.
  engine::GameObject* Spawn(const engine::Template& tmpl, const engine::Vec3& position, const engine::Quat& rotation,
                            engine::Transform* parent = nullptr);
  // Deactivates a spawned instance and keeps it under the pool's object for reuse. False, and
  // nothing happens, for an object this pool did not spawn or that is already despawned.
  bool Despawn(engine::GameObject* obj);
  bool IsSpawned(const engine::GameObject* obj) const;

  // Live instances only: ones destroyed by someone else are forgotten.
  std::size_t spawnedCount() const;
  std::size_t pooledCount() const;

 private:
  struct Instance {
    engine::Ref<engine::GameObject> object;  // empty once destroyed elsewhere
    const engine::Template* tmpl;
    bool spawned;
  };

  // Drops what was destroyed elsewhere, once the table has doubled since the last sweep.
  void SweepDestroyed();
  std::size_t Count(bool spawned) const;

  // Keyed by address; an entry counts only while its Ref still reads that address.
  std::unordered_map<const engine::GameObject*, Instance> instances_;
  // Despawned instances per template, the last despawned on top.
  std::unordered_map<const engine::Template*, std::vector<engine::Ref<engine::GameObject>>> free_;
  std::size_t sweepAt_ = 0;
};

}  // namespace kits
