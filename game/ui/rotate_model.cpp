/*
 * Shows one weapon model at a time by keeping every model it has made in a dictionary and
 * switching the objects on and off. SetTargetTransform picks the model, while Update and OnDrag
 * both turn it through Turn, which also keeps the angle. The camera rig and the models are made on
 * demand, and both paths start with LookUp because the render texture and the rig's position come
 * from there. Disabling forgets the current choice but keeps the rig and the models for the next
 * showing.
 */
#include "game/ui/rotate_model.h"

#include <cmath>

#include "engine/runtime.h"
#include "engine/template.h"
#include "engine/ui/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/core/game_utility.h"
#include "game/core/resource_manager.h"
#include "game/ui/ui_game_controller.h"

namespace korvadine {

void RotateModel::Awake() { LookUp(); }

void RotateModel::LookUp() {
  // The flag is set before the searches, so a widget that is not found stays null and is not
  // searched for again.
  if (_lookedUp) return;
  _lookedUp = true;
  _targetShowRawImg = GameUtility::FindDeepChild<engine::ui::RawImage>(&gameObject(), kRawImageName);
  _nameLabel = GameUtility::FindDeepChild<engine::ui::Text>(&gameObject(), kNameLabel);
  _cameraRenderTexture = ResourceManager::GetInstance()->GetUIWeaponRendertexture();
  if (engine::ui::RawImage* image = _targetShowRawImg.get(); image && _cameraRenderTexture)
    image->SetTexture(_cameraRenderTexture);
  // Read once: a UIGameController existing at the first lookup selects the match position for the
  // rig, otherwise the menu position is used.
  _isRestPosition = UIGameController::GetInstance() != nullptr;
}

engine::GameObject* RotateModel::MakeRig() {
  LookUp();
  if (engine::GameObject* rig = _targetTransParent.get()) return rig;
  const engine::Template* rigTemplate = ResourceManager::GetInstance()->Get3DModelCamera();
  if (!rigTemplate) return nullptr;
  engine::GameObject* rig = runtime().Instantiate(*rigTemplate);
  engine::Transform& t = rig->transform();
  t.SetLocalScale({1, 1, 1});
  t.SetLocalEulerAngles({0, 0, 0});
  t.SetLocalPosition(_isRestPosition ? kMatchRigPosition : kMenuRigPosition);
  _targetTransParent = rig;
  _targetCamera = GameUtility::FindDeepChild<engine::ui::Camera>(rig, kCameraName);
  if (engine::ui::Camera* camera = _targetCamera.get()) camera->targetTexture = _cameraRenderTexture;
  return rig;
}

// Only the rig comes back here. OnDisable cleared the weapon, so SetTargetTransform has to be
// called again before a model shows.
void RotateModel::OnEnable() {
  if (engine::GameObject* rig = MakeRig()) rig->SetActive(true);
}

void RotateModel::Update() {
  if (_isCanSelfRotate && !_targetName.empty())
    Turn(_selfRotateSpeed * static_cast<float>(runtime().time().deltaTime()));
}

void RotateModel::OnDrag(engine::ui::PointerEventData& data) {
  if (_targetName.empty()) return;
  // With a drag speed of 1, 10 pixels to the right turn the model by -5 degrees, and the slow turn
  // then becomes negative too.
  Turn(data.delta.x * kDragDegreesPerPixel * _dragRotateSpeed);
  // The slow turn carries on the way the finger went.
  _selfRotateSpeed = data.delta.x > 0 ? -std::abs(_selfRotateSpeed) : std::abs(_selfRotateSpeed);
}

void RotateModel::Turn(float degrees) {
  // fmod keeps the sign of its input, hence the second step: 350 + 20 gives 10, while 5 - 20 gives
  // -15 and then 345.
  _angle = std::fmod(_angle + degrees, 360.0f);
  if (_angle < 0) _angle += 360.0f;
  // The rig never turns, so its vertical axis is the model's own.
  if (engine::GameObject* model = _target.get()) model->transform().Rotate(engine::kUp, degrees);
}

void RotateModel::SetTargetTransform(std::string_view weaponName) {
  LookUp();
  engine::GameObject* model = nullptr;
  if (auto it = _targetDictionary.find(weaponName); it != _targetDictionary.end()) model = it->second.get();
  // A name whose stored reference yields no object is handled like a new one, and insert_or_assign
  // then replaces the old entry.
  if (!model) {
    if (const engine::Template* tmpl = ResourceManager::GetInstance()->GetUIWeaponItem(weaponName)) {
      engine::GameObject* rig = MakeRig();
      model = runtime().Instantiate(*tmpl, rig ? &rig->transform() : &transform());
      engine::Transform& t = model->transform();
      t.SetLocalPosition({0, 0, 0});
      t.SetLocalScale(_targetScale);
      t.SetLocalEulerAngles(_targetEulerAngles);
      model->SetName(std::string(weaponName));
      _targetDictionary.insert_or_assign(std::string(weaponName), engine::Ref<engine::GameObject>(model));
    }
  }
  if (_targetName != weaponName) _angle = 0;
  if (engine::GameObject* old = _target.get(); old && old != model) old->SetActive(false);
  if (model) model->SetActive(true);
  _target = model;
  _targetName = weaponName;
  if (engine::ui::Text* label = _nameLabel.get()) label->text = _targetName;
}

void RotateModel::OnDisable() {
  if (engine::GameObject* old = _target.get()) old->SetActive(false);
  _target = nullptr;
  _targetName.clear();
  _angle = 0;
  if (engine::ui::Text* label = _nameLabel.get()) label->text.clear();
  if (engine::GameObject* rig = _targetTransParent.get()) rig->SetActive(false);
}

void RotateModel::OnDestroy() {
  // The rig is a root of the scene: it goes with the preview that made it.
  if (engine::GameObject* rig = _targetTransParent.get()) runtime().Destroy(rig);
}

}  // namespace korvadine
