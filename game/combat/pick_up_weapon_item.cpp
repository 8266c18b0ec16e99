/*
 * Times a dropped weapon's stay and announces when the player walks over it. It does not hand over
 * the weapon or remove itself on a touch: the event carries the object, the name and the index for
 * its listeners.
 */
#include "game/combat/pick_up_weapon_item.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "game/core/event_dispatcher.h"
#include "game/core/weapon_item.h"
#include "game/match/game_manager.h"
#include "kits/tactical_ai/soldier_registry.h"

namespace korvadine {

void PickUpWeaponItem::OnEnable() {
  // Every spawn from the pool starts its own life; the routine dies when the pick-up is put away.
  engine::Delay(*this, runtime().random().Range(3.0f, 5.0f), [this] {
    if (GameManager* driver = GameManager::Instance.get()) driver->SpawnPool_DesSPawn(&gameObject());
  });
}

void PickUpWeaponItem::OnTriggerEnter(engine::Collider& other) {
  if (!isActiveAndEnabled() || other.gameObject().tag() != kits::kPlayerTag || !targetWeaponItem) return;
  GameManager* driver = GameManager::Instance.get();
  // A touch during a reload is dropped without sound or event, and the stay timer runs on.
  if (driver && driver->IsPlayerReloadWeapon()) return;
  if (pickUpClip && audioSource) audioSource->PlayOneShot(*pickUpClip);
  Events().TriggerEvent(EventStringEnum::OnPickUpWeaponItem, &gameObject(), targetWeaponItem->Name(),
                        targetWeaponItem->weaponIndex);
}

}  // namespace korvadine
