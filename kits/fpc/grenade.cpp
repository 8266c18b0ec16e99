/*
 * Runs a grenade from activation to blast. Enabling it starts the fuse routine and reports the
 * throw; the fuse or a direct call then leads to Explode, which reports the object roots in range
 * and destroys the grenade. The exploded flag is set before any hook runs, so a hook that calls
 * Explode again returns at once.
 */
#include "kits/fpc/grenade.h"

#include <algorithm>
#include <vector>

#include "engine/runtime.h"
#include "kits/fpc/fpc_hooks.h"

namespace kits {

void Grenade::OnEnable() {
  if (exploded_ || fuse_.valid()) return;
  fuse_ = engine::Delay(*this, fuse, [this] {
    // Cleared first, so Explode does not stop the routine it is running in.
    fuse_ = {};
    Explode();
  });
  FpcHooksOf(runtime()).GrenadeThrown(*this);
}

void Grenade::Explode() {
  if (exploded_) return;
  exploded_ = true;
  if (fuse_.valid()) StopCoroutine(std::exchange(fuse_, {}));
  engine::Runtime& rt = runtime();
  engine::Transform& self = transform().root();
  // Roots gathered first: a hook may destroy what it is handed.
  std::vector<engine::Ref<engine::GameObject>> roots;
  for (engine::Collider* c : engine::PhysicsWorld::Of(rt).OverlapSphere(transform().position(), radius, mask)) {
    engine::Transform& root = c->transform().root();
    if (&root == &self) continue;
    engine::GameObject* o = &root.gameObject();
    if (std::none_of(roots.begin(), roots.end(), [&](const auto& r) { return r.get() == o; })) roots.emplace_back(o);
  }
  for (const auto& root : roots) {
    if (root && !rt.DestroyPending(root.get())) FpcHooksOf(rt).GrenadeReached(*root, *this);
  }
  rt.Destroy(&gameObject());
}

}  // namespace kits
