/*
 * Carries out the grenade and bomb work that MatchCombat forwards from the controller kit and the
 * match driver. The functions keep no state and look up singletons and components on each call, so
 * a missing one just skips its part.
 */
#include "game/combat/explosive_hooks.h"

#include "engine/runtime.h"
#include "game/combat/ai_player.h"
#include "game/combat/c4_explosion_competitive.h"
#include "game/combat/explosion.h"
#include "game/combat/weapon_handle_control.h"
#include "game/combat/zombie_health.h"
#include "game/core/audio_manager.h"
#include "game/core/game_types.h"
#include "kits/fpc/grenade.h"

namespace korvadine {

namespace {
constexpr float kGrenadeZombieDamage = 100;
}

void OnGrenadeThrown(kits::Grenade&) {
  if (WeaponHandleControl* control = WeaponHandleControl::Instance.get()) control->ReduceGrenadeNum();
  if (AudioManager::instance) AudioManager::instance->PlayEffect(SoundType::Sound_FireInTheHole);
}

// Grenades hurt soldiers and zombies only, never the player.
void OnGrenadeReached(engine::GameObject& targetRoot, const kits::Grenade& grenade) {
  // Both lookups read the root object alone, not its children, and are independent of each other.
  if (auto* zombie = targetRoot.GetComponent<ZombieHealth>()) zombie->Damage(kGrenadeZombieDamage, false);
  if (auto* ai = targetRoot.GetComponent<AIPlayer>()) BlastAIPlayer(*ai, grenade.transform().forward());
}

engine::GameObject* DefuseBombObject(C4Explosion_Competitive* bomb) { return bomb ? &bomb->gameObject() : nullptr; }

void DestroyDefuseBomb(engine::GameObject& bomb) {
  // A competitive bomb removes itself, so that its minimap mark goes too; another object is simply
  // destroyed.
  if (auto* c4 = bomb.GetComponent<C4Explosion_Competitive>()) {
    c4->DestroyC4Bomb();
  } else {
    engine::Runtime::Current().Destroy(&bomb);
  }
}

}  // namespace korvadine
