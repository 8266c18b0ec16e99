#pragma once

#include "engine/object.h"
#include "engine/ref.h"

namespace engine {
class Collider;
}

namespace korvadine {

class ZombieHealth;

// A hit volume of a zombie: switched on shortly after the body appears, off for good once the
// zombie is dead (even while its ragdoll still moves).
class ZombieBox : public engine::Component {
 public:
  enum class ZombieBodyType : int { Head = 0, Body = 1 };

  ZombieBodyType zbt = ZombieBodyType::Body;
  int headShotSpace = 3;
  engine::Ref<ZombieHealth> _zh;
  bool isDead = false;

  void Awake() override;
  void Start() override;
  void Update() override;

  // A head volume multiplies the blow by headShotSpace.
  void Damga(float num);
  void OnAIDeath();

 private:
  engine::Collider* OwnCollider();
};

}  // namespace korvadine
