#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/ref.h"
#include "game/core/game_types.h"
#include "game/ui/widget_table.h"

namespace engine::ui {
class Image;
}

namespace korvadine {

// One map button of the level select's map grids. Its object's name is the map's name, the key
// of every per-map archive value; a tap announces it, and the announced button becomes the
// selection's target scene.
class MapChooseBtn : public engine::Component {
 public:
  enum Widget : std::size_t { kMapName, kImageSelected, kWidgetCount };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{"MapName", "Image_Selected"};

  int mapIndex = 1;
  std::string targetSceneName = "Scene1";
  // The mode this button plays; Unknown plays the mode of the grid it sits in (the Challenge
  // button sits in another mode's grid).
  GameType gameType = GameType::Unknown;
  engine::Ref<engine::ui::Image> lockedImg;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // The object's name: known before the button first wakes (its grid may be hidden).
  const std::string& Mapname() const { return gameObject().name(); }
  bool IsSelected() const { return _isSelected; }
  bool IsLocked() const { return _isLocked; }
  // The grid the panel found this button in.
  void SetGridMode(GameType mode) { _gridMode = mode; }
  GameType PlayedMode() const { return gameType != GameType::Unknown ? gameType : _gridMode; }

  void OnClickBtn();
  void OnSelectedMapChanged(std::string mapName);

 private:
  void CheckLocked();

  WidgetTable<kWidgetCount> _widgets;
  bool _isSelected = false;
  bool _isLocked = false;
  GameType _gridMode = GameType::Normal;
};

}  // namespace korvadine
