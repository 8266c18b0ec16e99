/*
 * Hands out the GameConst held by the current runtime and derives the scene type, and from it the
 * special levels, from the scene name.
 */
#include "game/core/game_const.h"

#include "engine/runtime.h"

namespace korvadine {

GameConst* GameConst::GetInstance() { return &engine::Runtime::Current().Singleton<GameConst>(); }

GameSceneType GameConst::SceneTypeOf(std::string_view sceneName) {
  return sceneName == "Scene1" ? GameSceneType::BigRandomScene : GameSceneType::Common;
}

GameSceneType GameConst::GetCurrentSceneType() {
  // Worked out anew on each call; the field itself keeps the previous answer when
  // currentTargetSceneName changes.
  _currentSceneType = SceneTypeOf(currentTargetSceneName);
  return _currentSceneType;
}

std::vector<int> GameConst::GetSceneSpecialLevels(GameSceneType sceneType) const {
  if (sceneType != GameSceneType::BigRandomScene) return {};
  return {9, 29, 49, 69, 15, 35, 55, 75, 18, 38, 58, 78};
}

}  // namespace korvadine
