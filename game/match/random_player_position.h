#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "game/core/game_types.h"
#include "game/match/spawn_markers.h"

namespace korvadine {

// The big random scene holds 20 arenas; a level plays arena level mod 20, 0 read as 20.
int BigSceneArena(int level);
// Arena of a marker named "<anything>-<n>"; a name without '-' or with no number counts as 5.
int MarkerArena(std::string_view markerName);

// Puts the player's rig at one of the scene's start markers when the rig is created.
class RandomPlayerPosition : public engine::Component {
 public:
  static engine::Ref<RandomPlayerPosition> instance;

  void Awake() override;

  std::vector<engine::Ref<engine::GameObject>> _playerTargetPositonList;
  std::string _playerPositionTag{kPlayerPositionTag};
  GameSceneType _currentGameSceneType = GameSceneType::Common;
};

}  // namespace korvadine
