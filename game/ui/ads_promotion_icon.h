#pragma once

#include <memory>
#include <optional>

#include "engine/object.h"
#include "engine/ref.h"
#include "game/ads/promotion_list.h"

namespace engine {
class Sprite;
class TweenAnimation;
namespace ui {
class Button;
class Image;
}  // namespace ui
}  // namespace engine

namespace korvadine {

// A menu icon that shows the apps of the ordinary list one after another, each for
// _updateSpakeTime seconds; a tap opens the app shown on the store.
class AdsPromotionIcon : public engine::Component {
 public:
  static constexpr const char* kBadgeName = "Image_Ads";
  static constexpr float kPopScale = 0.3f;
  static constexpr double kSparkleDelay = 0.1;

  float _updateSpakeTime = 15;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnClickIconBtn();
  // Runs UpdateShowMessage while nothing is shown.
  void OnIconDownLoad();
  void UpdateShowMessage();
  void ChangeSprite();

  const std::optional<PromotionGameInfo>& Shown() const { return _adsMessageItem; }

 private:
  engine::Ref<engine::ui::Image> _image;
  engine::Ref<engine::ui::Button> _button;
  engine::Ref<engine::TweenAnimation> _animation;
  engine::Ref<engine::GameObject> _badge;
  std::optional<PromotionGameInfo> _adsMessageItem;
  std::shared_ptr<engine::Sprite> _sprite;  // kept while shown
  double _nextUpdateTime = 0;
  bool _isStartTiming = false;
};

}  // namespace korvadine
