#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui/pointer_events.h"

namespace engine {
class RenderTexture;
}
namespace engine::ui {
class Camera;
class RawImage;
class Text;
}  // namespace engine::ui

namespace korvadine {

// The weapon preview: one weapon's model at a time, under a camera rig placed far from the
// scene's own objects and drawn into the shared render picture. It turns slowly and follows a
// horizontal drag. Each model is made once from its UI model template and kept for the scene; a
// weapon without a template is still the one shown and turned, with nothing drawn. An optional
// "Text_UIWeaponName" label carries the shown weapon's name.
class RotateModel : public engine::Component, public engine::ui::PointerHandler {
 public:
  static constexpr std::string_view kRawImageName = "RawImage_UIWeapon";
  static constexpr std::string_view kCameraName = "Camera_UIWeapon";
  static constexpr std::string_view kNameLabel = "Text_UIWeaponName";
  // Where the rig stands: in a match, and anywhere else.
  static constexpr engine::Vec3 kMatchRigPosition{0, 10, 10};
  static constexpr engine::Vec3 kMenuRigPosition{3000, 0, 0};
  // Degrees per pixel of horizontal drag, before _dragRotateSpeed.
  static constexpr float kDragDegreesPerPixel = -0.5f;

  float _dragRotateSpeed = 1;
  float _selfRotateSpeed = 10;  // degrees per second; the sign is the direction
  bool _isCanSelfRotate = true;
  engine::Vec3 _targetScale{1, 1, 1};
  engine::Vec3 _targetEulerAngles{0, 0, 0};

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  // Hides and forgets the model shown, hides the rig.
  void OnDisable() override;
  void OnDestroy() override;

  void OnBeginDrag(engine::ui::PointerEventData&) override { _isCanSelfRotate = false; }
  void OnDrag(engine::ui::PointerEventData& data) override;
  void OnEndDrag(engine::ui::PointerEventData&) override { _isCanSelfRotate = true; }

  // Shows that weapon's model in place of the one shown.
  void SetTargetTransform(std::string_view weaponName);
  // The weapon shown; empty while none is.
  const std::string& TargetName() const { return _targetName; }
  engine::GameObject* Target() const { return _target.get(); }
  engine::GameObject* Rig() const { return _targetTransParent.get(); }
  // The shown weapon's turn about the vertical axis, degrees in [0, 360), kept with or without
  // a model to turn.
  float Angle() const { return _angle; }

 private:
  // The widgets are found on first need: the window may show a weapon before this Awake.
  void LookUp();
  // The camera rig, made on first need; null without its template.
  engine::GameObject* MakeRig();
  void Turn(float degrees);

  std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> _targetDictionary;
  engine::Ref<engine::GameObject> _target;
  std::string _targetName;
  float _angle = 0;
  engine::Ref<engine::ui::RawImage> _targetShowRawImg;
  engine::Ref<engine::ui::Text> _nameLabel;
  const engine::RenderTexture* _cameraRenderTexture = nullptr;
  engine::Ref<engine::GameObject> _targetTransParent;
  engine::Ref<engine::ui::Camera> _targetCamera;
  bool _isRestPosition = false;
  bool _lookedUp = false;
};

}  // namespace korvadine
