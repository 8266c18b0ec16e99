#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/tween/tween.h"

namespace engine {
class Transform;
namespace ui {
class Image;
class RectTransform;
}  // namespace ui
}  // namespace engine

namespace korvadine {

// One segment of the reload indicator: fades in, later flies outwards and resets.
class WeaponReloadUIItem : public engine::Component {
 public:
  int index = 0;  // order among the segments
  engine::Ref<engine::ui::Image> _targetImg;
  engine::Ref<engine::ui::RectTransform> _targetRt;
  engine::Vec2 _startingPosition{0, 0};  // anchored position when created
  float _doFadeTime = 0.1f;
  float _doMoveTime = 0.1f;

  void Awake() override;

  // White at alpha 0, then to alpha 1 in fadeTime (linear); `callback` runs when it is lit.
  void StartFadeAnimation(float fadeTime, float moveTime, std::function<void()> callback);
  // To 3x the starting position in the move time (linear), then reset.
  void StartDoMoveAnimation();
  // Stops both tweens: alpha 0 at the starting position.
  void ReviewAnimation();

  const engine::Tween& fadeTween() const { return _dofadeTweemer; }

 private:
  engine::Tween _dofadeTweemer;
  engine::Tween _doMoveTweener;
};

// The segmented reload indicator: its segments light one by one over the reload's time, then
// fly outwards together. Driven by the HUD's reload bar.
class WeaponReloadUI : public engine::Component {
 public:
  // The fade and gap are shares of this many steps whatever the number of segments.
  static constexpr int kSteps = 12;
  static constexpr float kMoveTime = 0.15f;

  engine::Ref<engine::Transform> _tartReloadUIParent;
  float _doAnimationTime = 3;
  float _doFadeTime = 0.1f;
  float _doMoveTime = 0.1f;
  float _middleWaitTime = 0.1f;
  std::vector<engine::Ref<WeaponReloadUIItem>> _weaponReloadUIItemList;  // by index
  bool _isDoingAnimation = false;
  int _fadeIndex = 0;

  void Awake() override;
  void OnDestroy() override;

  // Ignored while running; the running mark holds until ReviewAnimation.
  void StartAnimation(float totalTime);
  void ReviewAnimation();
  void ItemAnimationStart(int index);

 private:
  // After a segment is lit: the gap, then the next segment or the closing move.
  void OnItemLit();

  engine::RoutineHandle _gap;
};

}  // namespace korvadine
