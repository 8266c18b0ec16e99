#include "kits/pool/spawn_pool.h"

#include <algorithm>

#include "engine/runtime.h"
#include "engine/template.h"

namespace kits {

void SpawnPool::ForgetDestroyed() {
  std::erase_if(instances_, [](const Instance& i) { return !i.object; });
}

engine::GameObject* SpawnPool::Spawn(const engine::Template& tmpl, const engine::Vec3& position,
                                     const engine::Quat& rotation, engine::Transform* parent) {
  ForgetDestroyed();
  engine::Transform* home = parent ? parent : &transform();
  auto it = std::find_if(instances_.begin(), instances_.end(),
                         [&](const Instance& i) { return i.tmpl == &tmpl && !i.spawned; });
  if (it == instances_.end()) {
    engine::GameObject* fresh = runtime().Instantiate(tmpl, position, rotation, home);
    instances_.push_back({fresh, &tmpl, true});
    // A template stored inactive gets its OnEnable here; an active one already had it.
    fresh->SetActive(true);
    return fresh;
  }
  engine::GameObject* reused = it->object.get();
  it->spawned = true;  // before activation: OnEnable may ask IsSpawned, spawn or despawn
  reused->transform().SetParent(home);
  reused->transform().SetPosition(position);
  reused->transform().SetRotation(rotation);
  reused->SetActive(true);
  return reused;
}

bool SpawnPool::Despawn(engine::GameObject* obj) {
  if (!obj) return false;
  auto it = std::find_if(instances_.begin(), instances_.end(),
                         [&](const Instance& i) { return i.spawned && i.object == obj; });
  if (it == instances_.end()) return false;
  it->spawned = false;
  obj->SetActive(false);
  // Back home, so a spawn-time parent being destroyed does not take the pooled instance along.
  obj->transform().SetParent(&transform());
  return true;
}

bool SpawnPool::IsSpawned(const engine::GameObject* obj) const {
  return obj && std::any_of(instances_.begin(), instances_.end(),
                            [&](const Instance& i) { return i.spawned && i.object.get() == obj; });
}

std::size_t SpawnPool::Count(bool spawned) const {
  return static_cast<std::size_t>(std::count_if(instances_.begin(), instances_.end(), [&](const Instance& i) {
    return i.spawned == spawned && static_cast<bool>(i.object);
  }));
}

std::size_t SpawnPool::spawnedCount() const { return Count(true); }
std::size_t SpawnPool::pooledCount() const { return Count(false); }

}  // namespace kits
