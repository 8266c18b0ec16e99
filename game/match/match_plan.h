#pragma once

#include <string>

#include "game/core/game_types.h"

namespace korvadine {

class GameConst;

// The archive's switches on how many enemies may be alive at once.
struct EnemyNumberFlags {
  bool high = false;  // five at once from level 10
  bool low = false;   // two at once, except against human zombies
};

// What one match plays, fixed when the match starts: the selection may change while it runs (the
// results window moves it on to the next level), the match does not.
struct MatchPlan {
  GameType mode = GameType::Unknown;
  std::string mapName;  // the map's button name, which keys its stored level
  int level = 1;
  std::string sceneName;
  GameSceneType sceneKind = GameSceneType::Common;
  int arena = 0;           // the big random scene's arena of the level; 0 in other scenes
  int clockSeconds = 600;  // on the clock at the start
  int enemyCount = 2;      // enemies of the level, over the whole match
  int enemiesAtOnce = 3;   // most enemies alive at the same time
  float enemyHealth = 6;   // of each enemy and each teammate
  int bombCount = 0;       // bombs planted at the start; 0 where the mode has none
  int waves = 0;           // zombie waves to clear; 0 where the mode has none

  // Built from the selection as it is now; `enemyMaxCount` is the selection's rule.
  static MatchPlan FromSelection(const GameConst& selection, EnemyNumberFlags flags);
  // The selection with the archive's switches.
  static MatchPlan FromCurrentSelection();
  // The running match's plan; without a match driver (a screen or a rig shown on its own), the
  // current selection's.
  static MatchPlan Running();
  // Running().mode, without building a plan: the running match's mode, else the selection's.
  static GameType RunningMode();

  // The rules the plan is built from, by level.
  static int EnemyCountAt(int level, int enemyMaxCount);
  static float EnemyHealthAt(int level);
  static int BombCountAt(int level);

  friend bool operator==(const MatchPlan&, const MatchPlan&) = default;
};

}  // namespace korvadine
