#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "game/ui/widget_table.h"

namespace engine {
class Sprite;
}
namespace engine::ui {
class Toggle;
}

namespace korvadine {

// One level of the level select's level grid: shows the level as reached or not, and while
// reached a tap makes it the selection's level.
class MapLevelToggle : public engine::Component {
 public:
  enum Widget : std::size_t { kImageBG, kTextLevel, kImageStar, kWidgetCount };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{"Image_BG", "Text_Level", "Image_Star"};

  static constexpr engine::Color kReachedStarColor{0.99607843f, 0.81960785f, 0.2901961f, 1};
  static constexpr engine::Color kLockedStarColor{0.50980395f, 0.50980395f, 0.50980395f, 1};

  engine::Color _unlockLevelTxtColor{1, 1, 1, 1};
  engine::Color _lockedLevelTxtColor{0.5f, 0.5f, 0.5f, 1};
  const engine::Sprite* _unlockedBgSprite = nullptr;
  const engine::Sprite* _lockedBgSprite = nullptr;

  void Awake() override;

  int MapLevelIndex() const { return _mapLevelIndex; }
  void SetMapLevelIndex(int index) { _mapLevelIndex = index; }
  engine::ui::Toggle* GetToggle() const { return _mapToggle.get(); }
  bool isOn() const;
  // Makes this the selection's level, then turns the toggle on through its group.
  void SetIsOn(bool value);
  // Shows the toggle as level `_mapLevelIndex` of map `mapLevel`, reached when it is not above
  // `nowMapIndex`; only a reached one can be tapped.
  void SetMapNowLevel(int nowMapIndex, int mapLevel, int levelStars = 0);

  engine::GameObject* WidgetObject(Widget widget) const { return _widgets[widget]; }

 private:
  void OnValueChanged(bool isOn);

  WidgetTable<kWidgetCount> _widgets;
  engine::Ref<engine::ui::Toggle> _mapToggle;
  int _mapLevelIndex = 1;
};

}  // namespace korvadine
