#pragma once

#include "engine/listeners.h"
#include "engine/object.h"

namespace kits {

// An on-screen control driven by one finger. The game finds each control by its object's name.
// Drivers (tests, the autopilot) call TouchDown / TouchMove / TouchUp as a finger would.
class TouchControl : public engine::Component {
 public:
  // True: a finger that slides out keeps driving the control. False: sliding out releases it.
  bool keepTrackingOutside = false;

  void Activate();
  // Hides the control; a held finger is released (onUp runs).
  void Deactivate();
  bool isHeld() const { return held_; }

  // Ignored while the control is inactive or already held.
  void TouchDown();
  void TouchMove(bool insideControl);
  void TouchUp();

  engine::Listeners<> onDown;
  engine::Listeners<> onUp;

  // However the control goes away (object or component), the finger is let go.
  void OnDisable() override;

 protected:
  virtual void OnPressed() {}
  virtual void OnReleased() {}

 private:
  void Release();

  bool held_ = false;
};

}  // namespace kits
