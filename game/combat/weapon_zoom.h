#pragma once

#include <string>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/tween/tween.h"

namespace engine {
class TweenAnimation;
namespace ui {
class Button;
class Image;
}  // namespace ui
}  // namespace engine

namespace korvadine {

// The sniper scope overlay: the scope image and its four black frames, shown only while a
// sniper's zoom is up, with a small kick on each shot.
class WeaponZoom : public engine::Component {
 public:
  // Child names of the frames.
  static constexpr const char* kFrameNames[] = {"Image_Left", "Image_Right", "Image_Top", "Image_Bottom"};

  engine::Ref<engine::ui::Image> _zoomImg;  // the scope image; this object's own when not set
  engine::Ref<engine::ui::Image> _leftFrameImg;
  engine::Ref<engine::ui::Image> _rightFrameImg;
  engine::Ref<engine::ui::Image> _topFrameImg;
  engine::Ref<engine::ui::Image> _bottomFrameImg;
  bool _isZooming = false;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  // Listener of On_AWM_ZOOM_SELECTED.
  void OnZoom(bool isZoom);
  // Listener of On_Weapon_Fired.
  void OnWeaponFired();
  // The kick: up and taller in 0.1 s, back in 0.1 s.
  void DoAnimation();
  const engine::Tween& kick() const { return _doScaleY; }

 private:
  void ShowOverlay(bool show);

  engine::Tween _doScaleY;
};

// The scope button: shown while a scoped weapon is in hand, it toggles the kit's zoom.
class WeaponZoomBtn : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> _zoomBtn;
  engine::Ref<engine::ui::Image> _zoomImgIcon;
  engine::Ref<engine::TweenAnimation> _doScale;
  float animationDuration = 0.5f;
  bool _isCanZoom = false;
  std::string _usedName;  // the scoped weapon that showed the button

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Listener of On_AWM_SELECTED. A hide from another weapon than the one that showed the
  // button is ignored (weapon A coming out can precede weapon B's goodbye).
  void ShowZoomBtn(bool isShow, const std::string& name);
  void OnClikZoomBtn();

 private:
  engine::RoutineHandle _playLater;
};

}  // namespace korvadine
