/*
 * Answers rule questions about maps, modes and waves, and fills the description tables. Progress
 * is read from ArchiveData under the button names built here, while the differences between modes
 * come from the mode table. Nothing here writes to the archive.
 */
#include <algorithm>
#include <string>
#include <string_view>

#include "engine/runtime.h"
#include "game/core/archive_data.h"
#include "game/core/game_const.h"
#include "game/core/mode_table.h"

namespace korvadine {

namespace {
constexpr std::string_view kMapButtonPrefix = "ChooseMapBtn";
}  // namespace

std::string MapButtonName(int mapIndex) { return std::string(kMapButtonPrefix) + std::to_string(mapIndex); }

std::string ModeMapButtonName(GameType mode, int mapIndex) {
  return std::string(kMapButtonPrefix) + "_" + ToString(mode) + std::to_string(mapIndex);
}

bool GameConst::CheckIsLocked(int mapIndex) const {
  // The count is still read so a later lock rule has it at hand; today no map is locked.
  (void)ArchiveData::GetInstance()->GetIsUnLockedNum(MapButtonName(mapIndex));
  return false;
}

int GameConst::DownMapIndexUnlockLevelNum(int mapIndex) const {
  if (mapIndex < 2) return 0;
  const ArchiveData* archive = ArchiveData::GetInstance();
  int sum = 0;
  // For mapIndex 4 this adds maps 1, 2 and 3. The key is the name without a mode, since the mode
  // goes in as its own argument.
  for (int i = 1; i < mapIndex; ++i) sum += archive->GetMapLevel(MapButtonName(i), currentGameType);
  return sum;
}

bool GameConst::GetIsNeedShowModeTips() const { return GetIsNeedShowModeTips(currentGameType, currentMapName); }

bool GameConst::GetIsNeedShowModeTips(GameType mode, const std::string& mapName) const {
  if (!ModeOf(mode).showsModeTips) return false;
  const ArchiveData* archive = ArchiveData::GetInstance();
  // Shown counts 0 and 1 pass, 2 does not. The count is only read here, so asking twice does not
  // use up a showing.
  return archive->GetMapLevel(mapName, mode) <= 2 && archive->GetShowModeTipsNum(mode) < 2;
}

std::vector<std::pair<int, int>> GameConst::GetZombieLevel(int wave) const {
  switch (wave) {
    case 1: return {{1, 4}};
    case 2: return {{1, 2}, {2, 3}, {3, 1}};
    case 3: return {{1, 2}, {2, 2}, {3, 2}, {4, 1}};
    case 4: return {{1, 2}, {2, 2}, {3, 2}, {4, 2}};
    case 5: return {{2, 4}, {3, 2}, {4, 2}};
    case 6: return {{1, 3}, {2, 4}, {4, 2}};
    case 7: return {{1, 4}, {2, 3}, {3, 3}, {4, 2}};
    case 8: return {{1, 4}, {2, 3}, {3, 2}, {4, 2}};
    case 9: return {{1, 3}, {2, 4}, {3, 5}, {4, 4}};
    case 10: return {{1, 3}, {2, 4}, {3, 3}, {4, 3}, {5, 1}};  // type 5 is the boss
    // Any wave outside 1 to 10, zero and negatives included, gets six zombies of type 1.
    default: return {{1, 6}};
  }
}

void GameConst::AddWeaponMessageDeci(const WeaponMessage& wm) { weaponMessageDeci.try_emplace(wm.weaponName, wm); }

void GameConst::AddTipsMessage(const TipsMessage& tip) {
  // Compares whole tips, not just one language, and keeps the order of first arrival.
  if (std::find(_listTips.begin(), _listTips.end(), tip) == _listTips.end()) _listTips.push_back(tip);
}

}  // namespace korvadine
