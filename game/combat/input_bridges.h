#pragma once

#include <cstdint>
#include <string_view>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui/pointer_events.h"
#include "kits/fpc/player_motor.h"

namespace kits {
class Joystick;
class TouchPad;
}  // namespace kits

namespace korvadine {

// While enabled, the controller kit walks by the walk stick's axes through this bridge.
class InputController : public engine::Component, public kits::MoveAxisSource {
 public:
  // The walk stick's value for a move axis name; 0 while it is not held or the name is unknown.
  float GetMove(std::string_view axisName);
  float GetAxis(std::string_view axisName) override { return GetMove(axisName); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<kits::Joystick> stick_;
  std::uint64_t lookedUpAt_ = 0;  // frame of the last lookup, 0 for never
};

// While enabled, the controller kit turns by the look pad's axes through this bridge.
class LookController : public engine::Component, public kits::LookAxisSource {
 public:
  // The look pad's value for a look axis name; 0 while it is not held or the name is unknown.
  float GetLook(std::string_view axisName);
  float GetAxis(std::string_view axisName) override { return GetLook(axisName); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<kits::TouchPad> pad_;
  std::uint64_t lookedUpAt_ = 0;
};

// On a fire button: a finger that presses or drags it also drives the match's look pad, so
// dragging from the button turns the view. Does nothing without the match driver.
class ETCButtonIntoLookPad : public engine::Component, public engine::ui::PointerHandler {
 public:
  void OnEnable() override;
  void OnDisable() override;

  void OnBeginDrag(engine::ui::PointerEventData& data) override;
  void OnDrag(engine::ui::PointerEventData& data) override;
  void OnPointerDown(engine::ui::PointerEventData& data) override;
  void OnPointerUp(engine::ui::PointerEventData& data) override;
  void OnPointerExit(engine::ui::PointerEventData& data) override;

 private:
  // The driver's look pad, or nullptr while there is no driver.
  kits::TouchPad* LookPad();
  void Press();
  void Release();

  engine::Ref<kits::TouchPad> pad_;
};

}  // namespace korvadine
