#pragma once

#include "engine/object.h"

namespace korvadine {

// Store links for scene buttons: the game's own page and the makers' other apps.
struct OpenGoogleStore {
  static void OpenSelfGame();
  static void OpenGameCompany();
};

// A button that opens the makers' page on the store, bound when it first runs.
class MoreGameBtn : public engine::Component {
 public:
  void Start() override;
  void OnClickMoreGameBtn();
};

}  // namespace korvadine
