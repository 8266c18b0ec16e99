#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "game/ui/ui_base_window.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace korvadine {

// The loading window: loads a match scene in the background behind a progress bar and a tip,
// showing a banner while one is ready, and switches to the match once loading is done.
class LoadingGame : public UIBaseWindow {
 public:
  enum Widget : std::size_t { kImageSliderContent, kImageBigImg, kTextTips, kWidgetCount };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{
      "Image_SliderContent",
      "Image_BigImg",
      "Text_Tips",
  };
  static constexpr std::string_view kTipsPrefix = "Tips:";
  // A tip of this many characters or fewer is not shown.
  static constexpr std::size_t kShortestTip = 3;
  static constexpr double kStepDelay = 0.1;
  // Where the engine's background load stops until activation is allowed.
  static constexpr float kLoadedProgress = 0.9f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // The loading routine; run it on a component of the menu scene (it ends with that scene).
  engine::Routine LoadScene(std::string sceneName);
  // The progress bar's fill, 0 to 1.
  void SetBulletPosition(float asyncValue);

  bool IsShowBanner() const { return _isShowBanner; }

  // Minimum loading time while a banner is shown, seconds.
  float _showRectangleBannerDelayTime = 5;

 private:
  engine::Ref<engine::ui::Image> _image_SliderContent;
  engine::Ref<engine::ui::Image> _image_BigBg;
  engine::Ref<engine::ui::Text> _tipsTxt;
  bool _isShowBanner = false;
  bool _isBannerReady_IronSource_Rectangle = false;
  bool _isBanner_Ready = false;
  double _onEnableTime = 0;
  std::shared_ptr<engine::AsyncOperation> async;
};

}  // namespace korvadine
