#include "kits/pool/spawn_pool.h"

#include <algorithm>

#include "engine/runtime.h"
#include "engine/template.h"

namespace kits {

namespace {
constexpr std::size_t kFirstSweep = 64;
}  // namespace

void SpawnPool::SweepDestroyed() {
  if (instances_.size() < sweepAt_) return;
  std::erase_if(instances_, [](const auto& entry) { return !entry.second.object; });
  for (auto& [tmpl, list] : free_) std::erase_if(list, [](const auto& ref) { return !ref; });
  sweepAt_ = std::max(kFirstSweep, 2 * instances_.size());
}

engine::GameObject* SpawnPool::Spawn(const engine::Template& tmpl, const engine::Vec3& position,
                                     const engine::Quat& rotation, engine::Transform* parent) {
  SweepDestroyed();
  engine::Transform* home = parent ? parent : &transform();
  std::vector<engine::Ref<engine::GameObject>>& list = free_[&tmpl];
  while (!list.empty()) {
    engine::GameObject* candidate = list.back().get();
    list.pop_back();
    if (!candidate) continue;  // destroyed elsewhere; the sweep drops its entry
    auto it = instances_.find(candidate);
    if (it == instances_.end() || it->second.spawned) continue;
    // Still alive, but its destroy runs at the end of the frame (or after its delay).
    if (runtime().DestroyPending(candidate)) {
      instances_.erase(it);
      continue;
    }
    it->second.spawned = true;  // before activation: OnEnable may ask IsSpawned, spawn or despawn
    candidate->transform().SetParent(home);
    candidate->transform().SetPosition(position);
    candidate->transform().SetRotation(rotation);
    candidate->SetActive(true);
    return candidate;
  }
  engine::GameObject* fresh = runtime().Instantiate(tmpl, position, rotation, home);
  instances_.insert_or_assign(fresh, Instance{fresh, &tmpl, true});
  // A template stored inactive gets its OnEnable here; an active one already had it.
  fresh->SetActive(true);
  return fresh;
}

bool SpawnPool::Despawn(engine::GameObject* obj) {
  if (!obj) return false;
  auto it = instances_.find(obj);
  if (it == instances_.end() || !it->second.spawned || it->second.object.get() != obj) return false;
  it->second.spawned = false;
  const engine::Template* tmpl = it->second.tmpl;
  // OnDisable may spawn: the instance joins the free list only once it is home and inactive.
  obj->SetActive(false);
  // Back home, so a spawn-time parent being destroyed does not take the pooled instance along.
  obj->transform().SetParent(&transform());
  auto again = instances_.find(obj);
  if (again != instances_.end() && !again->second.spawned && again->second.object.get() == obj) {
    free_[tmpl].emplace_back(obj);
  }
  return true;
}

bool SpawnPool::IsSpawned(const engine::GameObject* obj) const {
  if (!obj) return false;
  auto it = instances_.find(obj);
  return it != instances_.end() && it->second.spawned && it->second.object.get() == obj;
}

std::size_t SpawnPool::Count(bool spawned) const {
  return static_cast<std::size_t>(std::count_if(instances_.begin(), instances_.end(), [&](const auto& entry) {
    return entry.second.spawned == spawned && static_cast<bool>(entry.second.object);
  }));
}

std::size_t SpawnPool::spawnedCount() const { return Count(true); }
std::size_t SpawnPool::pooledCount() const { return Count(false); }

}  // namespace kits
