#pragma once

#include <string>
#include <vector>

#include "game/match/game_enums.h"

namespace korvadine {

// The current selection: written by the menu, read by the match. Lives as long as the runtime,
// so it outlives scene changes.
class GameConst {
 public:
  static GameConst* GetInstance();

  std::string currentMapName;
  int currentMapLevel = 1;
  GameType currentGameType = GameType::Unknown;
  std::string currentTargetSceneName = "Scene32";
  GameSceneType _currentSceneType = GameSceneType::Unknown;

  const std::string& GetSceneName() const { return currentTargetSceneName; }
  // BigRandomScene for "Scene1", Common otherwise; remembered in _currentSceneType.
  GameSceneType GetCurrentSceneType();
  std::vector<int> GetSceneSpecialLevels(GameSceneType sceneType) const;

  // The reminder that every bomb must be defused, in the current language.
  std::string GetDefuseModeWinTips() const;
};

}  // namespace korvadine
