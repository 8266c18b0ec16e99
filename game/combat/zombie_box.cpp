/*
 * Forwards hits on one body part to the zombie's shared health and keeps that part's collider in
 * step with its life. The health is found from the root of the hierarchy, and its death flag is
 * polled in every Update.
 */
#include "game/combat/zombie_box.h"

#include "engine/physics/collider.h"
#include "engine/routine.h"
#include "game/combat/zombie_health.h"

namespace korvadine {

namespace {
// Long enough for the body to be placed before bullets can find it.
constexpr double kSwitchOnDelay = 0.1;
}  // namespace

void ZombieBox::Awake() {
  if (!_zh) _zh = transform().root().gameObject().GetComponentInChildren<ZombieHealth>(true);
}

void ZombieBox::Start() {
  engine::Delay(*this, kSwitchOnDelay, [this] {
    // A zombie killed within the delay must keep its collider off, hence the isDead test.
    if (engine::Collider* collider = OwnCollider(); collider && !isDead) collider->SetEnabled(true);
  });
}

void ZombieBox::Update() {
  // The isDead test makes the shutdown run once.
  if (!isDead && _zh && _zh->isAIDeath) OnAIDeath();
}

void ZombieBox::Damga(float num) {
  if (ZombieHealth* zh = _zh.get()) {
    // With the default factor of 3, a blow of 20 counts as 60 on the head and 20 on the body.
    zh->Damage(zbt == ZombieBodyType::Head ? num * static_cast<float>(headShotSpace) : num, false);
  }
}

void ZombieBox::OnAIDeath() {
  if (engine::Collider* collider = OwnCollider()) collider->SetEnabled(false);
  isDead = true;
}

engine::Collider* ZombieBox::OwnCollider() { return GetComponent<engine::Collider>(); }

}  // namespace korvadine
