#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/ref.h"

namespace korvadine {

// The weapon preview: shows one weapon's model at a time. Each model is made once from its UI
// model template, under this object, and kept for the scene; a weapon without a template is
// still the one shown, with nothing drawn.
class RotateModel : public engine::Component {
 public:
  // Shows that weapon's model in place of the one shown.
  void SetTargetTransform(std::string_view weaponName);
  // The weapon shown; empty while none is.
  const std::string& TargetName() const { return _targetName; }
  engine::GameObject* Target() const { return _target.get(); }

  // Hides and forgets the model shown.
  void OnDisable() override;

 private:
  std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> _targetDictionary;
  engine::Ref<engine::GameObject> _target;
  std::string _targetName;
};

}  // namespace korvadine
