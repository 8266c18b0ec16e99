#pragma once

#include <string>

#include "engine/object.h"
#include "engine/ref.h"

namespace korvadine {

class C4Explosion_Competitive;

// The defuse zone under a bomb: tells the match when the player steps in and out.
class C4Explosion_DefuseTrigger : public engine::Component {
 public:
  static constexpr const char* kDefaultPlayerTag = "Player";

  engine::Ref<C4Explosion_Competitive> _c4Explosion_Competitive;  // the bomb above, found when created
  std::string _localPlayerTag = kDefaultPlayerTag;

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void Raise(engine::Collider& other, bool isEnter);
};

}  // namespace korvadine
