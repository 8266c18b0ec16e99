#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/core/game_types.h"

namespace korvadine {

// Names of the level-select map buttons; a button's name keys every per-map archive value.
std::string MapButtonName(int mapIndex);                     // "ChooseMapBtn3"
std::string ModeMapButtonName(GameType mode, int mapIndex);  // "ChooseMapBtn_Team2"

// The current selection: written by the menu, read by the match. Lives as long as the runtime,
// so it outlives scene changes. Also holds the game's rule tables and the description tables
// loaded at start.
class GameConst {
 public:
  static GameConst* GetInstance();

  std::string currentMapName;
  int currentMapLevel = 1;
  GameType currentGameType = GameType::Unknown;
  std::string currentTargetSceneName = "Scene32";
  GameSceneType _currentSceneType = GameSceneType::Unknown;

  int defuseRewardNum = 800;                                            // coins per defused bomb
  int enemyMaxCount = 12;                                               // cap on enemies per level
  std::map<std::string, WeaponMessage, std::less<>> weaponMessageDeci;  // by weapon name
  std::vector<TipsMessage> _listTips;

  const std::string& GetSceneName() const { return currentTargetSceneName; }
  // BigRandomScene for "Scene1", Common otherwise.
  static GameSceneType SceneTypeOf(std::string_view sceneName);
  // SceneTypeOf the target scene, remembered in _currentSceneType.
  GameSceneType GetCurrentSceneType();
  std::vector<int> GetSceneSpecialLevels(GameSceneType sceneType) const;

  const std::map<std::string, WeaponMessage, std::less<>>& WeaponMessageDeci() const { return weaponMessageDeci; }

  // Every map is open: the stored unlock count is read and then ignored.
  bool CheckIsLocked(int mapIndex) const;
  // Sum of the stored levels of maps 1 .. mapIndex - 1; 0 below map 2.
  int DownMapIndexUnlockLevelNum(int mapIndex) const;
  // Whether the HUD shows the mode tip at match start: not in Challenge, only on the map's first
  // two levels, and only the first two times per mode. Without arguments, for the selection.
  bool GetIsNeedShowModeTips() const;
  bool GetIsNeedShowModeTips(GameType mode, const std::string& mapName) const;

  // Texts in the current language; without a mode, the selection's.
  std::string GetModeTips() const;
  std::string GetModeTips(GameType mode) const;
  std::string GetGameModeName() const;
  std::string GetGameModeName(GameType mode) const;
  // The reminder that every bomb must be defused, in the current language.
  std::string GetDefuseModeWinTips() const;

  // (zombie type 1..5, count) of one Challenge wave, in the order the spawner walks them.
  std::vector<std::pair<int, int>> GetZombieLevel(int wave) const;

  // The first description of a name stays.
  void AddWeaponMessageDeci(const WeaponMessage& wm);
  // Appends unless an equal tip is already listed.
  void AddTipsMessage(const TipsMessage& tip);
  // A uniformly random tip in the current language; "" when there are none.
  std::string GetTipMessage() const;
};

}  // namespace korvadine
