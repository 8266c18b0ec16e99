/*
 * Chooses where the player starts. Awake gathers the tagged markers, takes the scene kind and
 * arena from the match plan, then moves the rig to the arena's marker in the big random scene or
 * to a random one elsewhere.
 */
#include "game/match/random_player_position.h"

#include <charconv>

#include "engine/runtime.h"
#include "game/match/match_plan.h"

namespace korvadine {

engine::Ref<RandomPlayerPosition> RandomPlayerPosition::instance;

// Level 21 gives 1; level 40 leaves 0 and so gives 20.
int BigSceneArena(int level) {
  const int arena = level % 20;
  return arena == 0 ? 20 : arena;
}

int MarkerArena(std::string_view markerName) {
  constexpr int kUnnumbered = 5;
  const auto dash = markerName.find('-');
  if (dash == std::string_view::npos) return kUnnumbered;
  // The second part of the name split at '-': up to the next '-', if any.
  std::string_view part = markerName.substr(dash + 1);
  part = part.substr(0, part.find('-'));
  int n = 0;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
  // The whole part must be a number: "A-7-x" gives 7, while "A-7b" stops short of the end and
  // gives 5, as does the empty part of "A-".
  if (ec != std::errc() || end != part.data() + part.size()) return kUnnumbered;
  return n;
}

void RandomPlayerPosition::Awake() {
  instance = this;
  engine::Runtime& rt = runtime();
  _playerTargetPositonList.clear();
  for (engine::GameObject* marker : rt.FindGameObjectsWithTag(_playerPositionTag)) {
    _playerTargetPositonList.emplace_back(marker);
  }
  const MatchPlan plan = MatchPlan::Running();
  _currentGameSceneType = plan.sceneKind;
  if (_playerTargetPositonList.empty()) {
    rt.log().Error("Player Random Position List is Null");
    return;
  }
  engine::Transform& rig = transform();
  if (_currentGameSceneType == GameSceneType::BigRandomScene) {
    const int target = plan.arena;
    // The loop runs on after a match, so the last of several matching markers decides. Markers
    // without a number answer to arena 5, and with no match the rig stays where it is.
    for (const auto& marker : _playerTargetPositonList) {
      if (MarkerArena(marker->name()) != target) continue;
      rt.log().Infof("Random Position Level {}", target);
      rig.SetPosition(marker->transform().position());
      rig.SetRotation(marker->transform().rotation());
    }
    return;
  }
  const auto& marker = rt.random().Pick(_playerTargetPositonList);
  rig.SetPosition(marker->transform().position());
  rig.SetRotation(marker->transform().rotation());
}

}  // namespace korvadine
