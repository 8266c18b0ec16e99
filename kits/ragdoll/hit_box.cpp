/*
 * Finds a parent ragdoll manager on creation, unless one was authored.
 */
#include "kits/ragdoll/hit_box.h"

#include "kits/ragdoll/ragdoll_manager.h"

namespace kits {

void HitBox::Awake() {
  if (!ragdollManager) ragdollManager = GetComponentInParent<RagdollManager>();
}

}  // namespace kits
