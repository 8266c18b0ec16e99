#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/random.h"
#include "engine/ref.h"
#include "engine/tween/tween.h"
#include "game/ads/promotion_list.h"
#include "game/ui/widget_table.h"

namespace korvadine {

// The lobby's featured pop-up: one app of the featured list, picked at random by weight, with
// a pulsing picture; the picture and the download button open its store page.
class AdHighlyRecommented : public engine::Component {
 public:
  enum Widget : std::size_t {
    kRecommentedSonTrans,
    kAnimationLayerTrans,
    kImageApp,
    kButtonClose,
    kButtonDownLoad,
    kWidgetCount
  };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{
      "RecommentedSonTrans", "AnimationLayerTrans", "Image_App", "Button_Close", "Button_DownLoad",
  };
  // At most this many entries take part in the pick.
  static constexpr std::size_t kMaxPickedEntries = 8;
  static constexpr float kPulseScale = 0.97f;
  static constexpr double kPulseSeconds = 0.5;

  void Awake() override;
  void OnDisable() override;

  // Shows the panel when at least the featured list's interval of matches was played since the
  // last showing (the count then starts again), or at once with isNoCheckPlayTimes; hides it
  // otherwise. Nothing happens while the featured list is empty.
  void CheckIsShowAdHighlyRecommented(bool isNoCheckPlayTimes);
  void ShowAdHighlyRecommented();
  void HideAdHighlyRecommented();
  // The index of the entry whose running weight first reaches a uniform draw from 1 to the total,
  // among the first kMaxPickedEntries; -1 when none does (a total of 0 draws nothing).
  static int GetShowIndex(const std::vector<PromotionGameInfo>& list, engine::Random& random);
  void UpdateRecommentedMessage(const PromotionGameInfo& entry);
  void OnClickOpenBtn();
  void DoAnimations();

  const std::optional<PromotionGameInfo>& Shown() const { return adhrm; }
  engine::GameObject* WidgetObject(Widget widget) const { return _widgets[widget]; }

 private:
  WidgetTable<kWidgetCount> _widgets;
  std::optional<PromotionGameInfo> adhrm;
  engine::Tween _pulse;
};

}  // namespace korvadine
