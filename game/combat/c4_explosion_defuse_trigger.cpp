/*
 * Turns trigger contacts with the tagged player object into one event that carries an enter flag
 * and the bomb found among the parents in Awake. Other colliders are dropped, so passing
 * combatants raise nothing.
 */
#include "game/combat/c4_explosion_defuse_trigger.h"

#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "game/combat/c4_explosion_competitive.h"
#include "game/core/event_dispatcher.h"

namespace korvadine {

void C4Explosion_DefuseTrigger::Awake() { _c4Explosion_Competitive = GetComponentInParent<C4Explosion_Competitive>(); }

void C4Explosion_DefuseTrigger::OnTriggerEnter(engine::Collider& other) { Raise(other, true); }

void C4Explosion_DefuseTrigger::OnTriggerExit(engine::Collider& other) { Raise(other, false); }

void C4Explosion_DefuseTrigger::Raise(engine::Collider& other, bool isEnter) {
  if (!other.gameObject().CompareTag(_localPlayerTag)) return;
  runtime().log().Info(isEnter ? "On Player Trigger Enter" : "On Player Trigger Exit");
  // The bomb goes out as a raw pointer and is null when no parent carried one; DefuseBombObject
  // passes such a null on.
  Events().TriggerEvent(EventStringEnum::OnPlayerEnterC4Area, isEnter, _c4Explosion_Competitive.get());
}

}  // namespace korvadine
