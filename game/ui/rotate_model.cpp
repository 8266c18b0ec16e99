/*
 * Shows one weapon model at a time by switching cached models on and off. A model is instantiated
 * on the first request for its name and reused afterwards.
 */
#include "game/ui/rotate_model.h"

#include "engine/runtime.h"
#include "engine/template.h"
#include "game/core/resource_manager.h"

namespace korvadine {

void RotateModel::SetTargetTransform(std::string_view weaponName) {
  engine::GameObject* model = nullptr;
  if (auto it = _targetDictionary.find(weaponName); it != _targetDictionary.end()) model = it->second.get();
  // Also reached when a cached model has since been destroyed; the new one then replaces the dead
  // entry.
  if (!model) {
    if (const engine::Template* tmpl = ResourceManager::GetInstance()->GetUIWeaponItem(weaponName)) {
      model = runtime().Instantiate(*tmpl, &transform());
      model->transform().SetLocalPosition({0, 0, 0});
      model->SetName(std::string(weaponName));
      _targetDictionary.insert_or_assign(std::string(weaponName), engine::Ref<engine::GameObject>(model));
    }
  }
  // Asking for the weapon already shown must not switch it off and on again.
  if (engine::GameObject* old = _target.get(); old && old != model) old->SetActive(false);
  if (model) model->SetActive(true);
  _target = model;
  _targetName = weaponName;
}

void RotateModel::OnDisable() {
  if (engine::GameObject* old = _target.get()) old->SetActive(false);
  _target = nullptr;
  _targetName.clear();
}

}  // namespace korvadine
