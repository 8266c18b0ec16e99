#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "game/ui/widget_table.h"

namespace engine {
class Sprite;
}

namespace korvadine {

// One head icon of the chooser; its index counts from 1.
class HeadIconItem : public engine::Component {
 public:
  enum Widget : std::size_t { kHeadImg, kChooseImg, kChooseBtn, kWidgetCount };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{"Image_Head", "Image_Choose",
                                                                           "Button_Choose"};

  void Awake() override;
  void Init(int index, const engine::Sprite* sprite, int selectedIndex);
  // The selection mark shows exactly when this icon is the selected one.
  void SetChooseImgState(int selectedIndex);
  void OnClickChooseBtn();

  int ImageIndex() const { return _imageIndex; }
  engine::GameObject* WidgetObject(Widget widget) const { return _widgets[widget]; }

 private:
  int _imageIndex = -1;
  WidgetTable<kWidgetCount> _widgets;
};

// The profile's head-icon chooser: one icon per head sprite; leaving it keeps the icon picked.
class ChangeHeadPlane : public engine::Component {
 public:
  static engine::Ref<ChangeHeadPlane> instacne;

  enum Widget : std::size_t { kBackBtn, kHeadImageContainer, kWidgetCount };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{"Button_Back",
                                                                           "GridLayoutGroup_HeadImageContainer"};

  // The icon every shown one is copied from; part of the window's template.
  engine::Ref<engine::GameObject> _headIconItemPrefab;

  void Awake() override;
  void InitInfo();
  void CreateHeadIconSprite();
  void OnChooseHeadSprite(int index);
  void OnClickClose();

  int CurrentHeadIndex() const { return _currentHeadIndex; }
  int TargetHeadIndex() const { return _targetHeadIndex; }
  std::vector<HeadIconItem*> Icons() const;
  engine::GameObject* WidgetObject(Widget widget) const { return _widgets[widget]; }

 private:
  WidgetTable<kWidgetCount> _widgets;
  std::vector<engine::Ref<HeadIconItem>> _headIconItemList;
  std::vector<const engine::Sprite*> _headSpriteList;
  int _currentHeadIndex = -1;
  int _targetHeadIndex = -1;
};

}  // namespace korvadine
