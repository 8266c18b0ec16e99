// The player's health, supplies, pick-ups and the auto-attack aid. Until they land the aid never
// fires and pick-ups are ignored.
#include "game/match/game_manager.h"

namespace korvadine {

void GameManager::TryAutoAttack() {}
void GameManager::PickUpWeapon(engine::GameObject*, const std::string&, int) {}

}  // namespace korvadine
