#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "game/ads/promotion_list.h"
#include "game/ui/ui_base_window.h"
#include "game/ui/widget_table.h"

namespace engine {
class Sprite;
}

namespace korvadine {

// One app of the more-games window.
class MoreGameItem : public engine::Component {
 public:
  enum Widget : std::size_t { kImageIcon, kButtonInstall, kTextGameName, kWidgetCount };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{"Image_Icon", "Button_Install",
                                                                           "Text_GameName"};

  void Awake() override;
  void UpdateMoreGameItem(const PromotionGameInfo& entry);
  void Clear();
  // The install button: the app's store page; nothing while the row has no entry.
  void OnClickInstallBtn();

  const std::optional<PromotionGameInfo>& Entry() const { return _ami; }
  engine::GameObject* WidgetObject(Widget widget) const { return _widgets[widget]; }

 private:
  WidgetTable<kWidgetCount> _widgets;
  std::optional<PromotionGameInfo> _ami;
  std::shared_ptr<engine::Sprite> _iconSprite;  // what the icon shows, kept while shown
};

// The list of the makers' other apps, a row per app of the ordinary list that is neither this
// game nor installed, in the list's order.
class MoreGamePlane : public UIBaseWindow {
 public:
  static engine::Ref<MoreGamePlane> Insatance;

  enum Widget : std::size_t {
    kMoreGameItem,
    kButtonClose,
    kImageLoading,
    kImageBGLeft,
    kImageBGRight,
    kAdsGridLayOut,
    kWidgetCount
  };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{
      "MoreGameItem", "Button_Close", "Image_Loading", "Image_BG_Left", "Image_BG_Right", "AdsGridLayOut",
  };

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void UpdateMoreGameItems();
  // Each side background takes half the width and the whole height.
  void UpdateMoreGameBgSize(float width, float height);
  void OnClickCloseBtn();

  // The rows made so far, shown or not.
  const std::vector<engine::Ref<MoreGameItem>>& Rows() const { return _moreGameItemList; }
  engine::GameObject* WidgetObject(Widget widget) const { return _widgets[widget]; }

 private:
  WidgetTable<kWidgetCount> _widgets;
  std::vector<engine::Ref<MoreGameItem>> _moreGameItemList;
};

}  // namespace korvadine
