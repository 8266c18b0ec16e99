#pragma once

#include "engine/object.h"

namespace korvadine {

// On the knife: drawing it closes the sniper scope overlay.
class KnifeScript : public engine::Component {
 public:
  void OnEnable() override;
};

}  // namespace korvadine
