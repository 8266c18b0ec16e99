/*
 * Finishing touches for a body that has just entered the match; each helper quietly does nothing
 * when the agent or the combat link is absent.
 */
#include "game/match/entry_points.h"

#include "engine/navigation/nav_mesh_agent.h"
#include "engine/object.h"
#include "game/match/combat_link.h"

namespace korvadine {

void SwitchOnAgent(engine::GameObject& body) {
  if (auto* agent = body.GetComponentInChildren<engine::NavMeshAgent>(true)) agent->SetEnabled(true);
}

void GiveCombatHealth(engine::GameObject& body, float health) {
  if (CombatLink* link = CombatLink::Installed()) link->SetAIPlayerHp(body, health);
}

}  // namespace korvadine
