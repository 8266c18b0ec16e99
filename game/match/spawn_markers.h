#pragma once

#include <string_view>

namespace korvadine {

// Tags of the markers a level designer places in a match scene. The player's start markers and
// the bomb sites are the defaults of their users' tag fields (RandomPlayerPosition, DefuseBombs).
inline constexpr std::string_view kSpawnTag = "Spawn";              // enemy entry points
inline constexpr std::string_view kTeamerSpawnTag = "TeamerSpawn";  // teammate entry points
inline constexpr std::string_view kZombieAreaTag = "NPC";           // wave areas; children are the points
inline constexpr std::string_view kZombieBossTag = "Fire";          // boss entry points
inline constexpr std::string_view kC4DefusePointTag = "C4DefusePoint";
inline constexpr std::string_view kPlayerPositionTag = "PlayerPosition";

}  // namespace korvadine
