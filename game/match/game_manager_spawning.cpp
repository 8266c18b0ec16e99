// Spawning of enemies, teammates, zombie waves and bombs. Until it lands no combatant enters, so
// a match can only end by the clock or the player's death.
#include "game/match/game_manager.h"

namespace korvadine {

void GameManager::EnemyCountDeal() {}
void GameManager::LoadAIRoleInstantiateInfos() {}
void GameManager::SpawnEnemy() {}
void GameManager::LoadZombieWaveTemplates() {}
void GameManager::SpawnZombies() {}
void GameManager::LoadTeamerPrefabAndPosionInfos() {}
void GameManager::SpawnTeamPlayer() {}
void GameManager::DefuseModeGame() {}
void GameManager::OnPlayerEnterC4Area(bool, C4Explosion_Competitive*) {}

}  // namespace korvadine
