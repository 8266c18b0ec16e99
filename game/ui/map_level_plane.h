#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/tween/tween.h"
#include "game/core/game_types.h"
#include "game/ui/widget_table.h"

namespace engine {
class Sprite;
}

namespace korvadine {

class MapChooseBtn;
class MapLevelToggle;

// The level select inside the lobby: four mode buttons, one grid of map buttons per mode, the
// level grid of the map shown, the first-visit pulse of the mode buttons and the more-games
// button. What it leaves behind is the selection: mode, map with its scene, and level.
class MapLevelPlane : public engine::Component {
 public:
  static engine::Ref<MapLevelPlane> instance;

  enum Widget : std::size_t {
    kMapLevelGrid,
    kMapGrid,
    kMapGridTeam,
    kMapGridDefuse,
    kMapGridZombie,
    kMapScrollect,
    kMapLevelContent,
    kMapLevelScrollect,
    kLeftContent,
    kButtonMoreGame,
    kModeBtnLinePlane,
    kButtonNormalMode,
    kButtonTeamMode,
    kButtonDefuseMode,
    kButtonZombieMode,
    kNeedDoAnimation,
    kImageModeBg,
    kLevelLockedTips,
    kImageSilderFillAmount,
    kTextFillAmount,
    kButtonUnlockMap,
    kButtonWatchAds,
    kWidgetCount
  };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{
      "MapLevelGrid",     "MapGrid",           "MapGrid_Team",           "MapGrid_Defuse",
      "MapGrid_Zombie",   "MapScrollect",      "MapLevelContent",        "MapLevelScrollect",
      "LeftContent",      "Button_MoreGame",   "ModeBtnLinePlane",       "Button_NormalMode",
      "Button_TeamMode",  "Button_DefuseMode", "Button_ZombieMode",      "NeedDoAnimation",
      "Image_ModeBg",     "LevelLockedTips",   "Image_SilderFillAmount", "Text_FillAmount",
      "Button_UnlockMap", "Button_WatchAds",
  };
  static constexpr std::string_view kModeStarName = "Image_Star";

  static constexpr engine::Color kSelectedStarColor{0.99607843f, 0.81960785f, 0.2901961f, 1};
  static constexpr double kShowDelay = 0.02;
  static constexpr double kLevelScrollDelay = 0.01;
  static constexpr double kMapScrollDelay = 0.02;

  int _eachMapLevel = 20;
  float screenWidth = 1334;
  float _initScreenWidth = 1334;
  engine::Color _selectedStateColor{0.9647059f, 0.9647059f, 0.35686275f, 1};
  engine::Color _unSelectedStateColor{1, 1, 1, 1};

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void Update() override;

  // A map button announced itself through the lobby.
  void OnChooseMap(const std::string& mapName, int chooseMapIndex, bool isLocked);
  void OnClickNormalBtn() { SwitchMode(GameType::Normal); }
  void OnClickTeamBtn() { SwitchMode(GameType::Team); }
  void OnClickDefuseBtn() { SwitchMode(GameType::Defuse); }
  void OnClickZombieBtn() { SwitchMode(GameType::Zombie); }
  void OnclickMoreGameBtn();

  GameType CurrentGameType() const { return _currentGameType; }
  const std::string& ShownMapName() const { return _mapName; }
  int ChoosedMapBtnIndex() const { return _choosedMapBtnIndex; }
  // The map buttons of a mode's grid, in child order (none for a mode without a grid).
  std::vector<MapChooseBtn*> MapList(GameType mode) const;
  std::vector<MapLevelToggle*> LevelToggles() const;
  engine::GameObject* WidgetObject(Widget widget) const { return _widgets[widget]; }
  // The level grid's position after scrolling to `level`, and the map grid's after scrolling to
  // map `map` (its current position when it does not overflow).
  engine::Vec2 LevelGridPositionFor(int level) const;
  engine::Vec2 MapGridPositionFor(int map) const;

  // Runs the first-visit pulse; with `show` false it replays even after the first visit.
  void DoModeAnimation(bool show);

  // Each mode the panel offers, with its button and its map grid (named in kWidgetNames).
  struct ModeGrid {
    GameType mode;
    Widget button;
    Widget grid;
  };
  static constexpr std::array<ModeGrid, 4> kModeGrids{{
      {GameType::Normal, kButtonNormalMode, kMapGrid},
      {GameType::Team, kButtonTeamMode, kMapGridTeam},
      {GameType::Zombie, kButtonZombieMode, kMapGridZombie},
      {GameType::Defuse, kButtonDefuseMode, kMapGridDefuse},
  }};

 private:
  const ModeGrid& GridOf(GameType mode) const;
  std::vector<engine::Ref<MapChooseBtn>>& ListOf(GameType mode);
  void SwitchMode(GameType mode);
  void ChangeModeBtnLook();
  void UpdateMapGrid();
  void AdaptWideScreen();
  void ScrollLevelGrid(int level);
  void ScrollMapGrid(int map);
  // The stored mode, or Normal (logged once) when the stored value is none of the grids' modes.
  GameType StoredGameType();
  // The stored level of a map; a stored value that is not a number reads as level 1, logged once.
  int StoredMapLevel(const std::string& mapName);

  WidgetTable<kWidgetCount> _widgets;
  std::vector<engine::Ref<MapChooseBtn>> _mapList_Normal;
  std::vector<engine::Ref<MapChooseBtn>> _mapList_Team;
  std::vector<engine::Ref<MapChooseBtn>> _mapList_Defuse;
  std::vector<engine::Ref<MapChooseBtn>> _mapList_Zombie;
  std::vector<engine::Ref<MapChooseBtn>>* _currentMapChooseBtnList = &_mapList_Normal;
  std::vector<engine::Ref<MapLevelToggle>> _mapLevelList;
  GameType _currentGameType = GameType::Normal;
  std::string _oldChooseMapName = "null";
  std::string _mapName;
  int _choosedMapBtnIndex = 40;
  bool _isLocked = false;
  bool _isChangedWidth = false;
  const engine::Sprite* _selectedStateModeSprite = nullptr;
  const engine::Sprite* _unSelectedStateModeSprite = nullptr;
  engine::Sequence _modeAnimation;
};

}  // namespace korvadine
