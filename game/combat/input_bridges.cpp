/*
 * Connects the on-screen touch controls to the controller kit. Two bridges install themselves as
 * axis sources while enabled and answer each query from the stick or pad they find by object name.
 * The button bridge works the other way, pushing presses and drags into the look pad. Found
 * controls are cached, and a missing one yields 0 or no action.
 */
#include "game/combat/input_bridges.h"

#include "engine/runtime.h"
#include "game/match/game_manager.h"
#include "kits/touch/joystick.h"
#include "kits/touch/touch_button.h"
#include "kits/touch/touch_pad.h"

namespace korvadine {

namespace {

// Frames between lookups of a control that is missing: a name search is too dear for each frame.
constexpr std::uint64_t kLookupEvery = 30;

// Returns the cached control or searches by name at a limited rate. A search in frame 100 stores
// 101, so queries return null until frame 131, when the next search runs.
template <class Control>
Control* FindControl(engine::Component& by, engine::Ref<Control>& cached, std::uint64_t& lookedUpAt) {
  if (cached) return cached.get();
  const std::uint64_t frame = by.runtime().time().frameCount();
  if (lookedUpAt != 0 && frame < lookedUpAt + kLookupEvery) return nullptr;
  // Stored one higher than the frame, so that a search in frame 0 is not mistaken for never.
  lookedUpAt = frame + 1;
  if (engine::GameObject* o = by.runtime().Find(Control::kObjectName)) cached = o->template GetComponent<Control>();
  return cached.get();
}

// Which component of a control's axis an axis name reads: 0 for x, 1 for y, -1 for none.
int AxisIndex(std::string_view name, std::string_view xName, std::string_view yName) {
  if (name == xName) return 0;
  if (name == yName) return 1;
  return -1;
}

// Zero stands for a missing control, an unknown axis name and a released control alike, so a
// caller can't tell them from a centred stick.
template <class Control>
float AxisValue(const Control* control, int index) {
  if (!control || index < 0 || !control->isHeld()) return 0;
  return index == 0 ? control->axis.x : control->axis.y;
}

}  // namespace

// ---- InputController ----

void InputController::OnEnable() { kits::InstallMoveAxisSource(*this, *this); }

void InputController::OnDisable() { kits::UninstallMoveAxisSource(*this); }

float InputController::GetMove(std::string_view axisName) {
  return AxisValue(FindControl(*this, stick_, lookedUpAt_),
                   AxisIndex(axisName, kits::MotorAxis::kHorizontal, kits::MotorAxis::kVertical));
}

// ---- LookController ----

void LookController::OnEnable() { kits::InstallLookAxisSource(*this, *this); }

void LookController::OnDisable() { kits::UninstallLookAxisSource(*this); }

float LookController::GetLook(std::string_view axisName) {
  return AxisValue(FindControl(*this, pad_, lookedUpAt_),
                   AxisIndex(axisName, kits::MotorAxis::kLookX, kits::MotorAxis::kLookY));
}

// ---- ETCButtonIntoLookPad ----

void ETCButtonIntoLookPad::OnEnable() {
  // The kit's buttons are pressed by touch, not by pointer events: follow those too.
  if (auto* button = GetComponent<kits::TouchButton>()) {
    // Registered under this component as owner, which is how OnDisable removes them. Without that
    // removal each re-enable would add a second pair.
    button->onDown.Add(*this, [this] { Press(); });
    button->onUp.Add(*this, [this] { Release(); });
  }
}

void ETCButtonIntoLookPad::OnDisable() {
  if (auto* button = GetComponent<kits::TouchButton>()) {
    button->onDown.RemoveAll(*this);
    button->onUp.RemoveAll(*this);
  }
}

kits::TouchPad* ETCButtonIntoLookPad::LookPad() {
  // Tested before the cache, so a pad found earlier is withheld too once the driver is gone.
  if (!GameManager::Instance) return nullptr;
  if (!pad_) {
    // Not rate-limited like FindControl, since it runs on touch events rather than on axis
    // queries.
    if (engine::GameObject* o = runtime().Find(kits::TouchPad::kObjectName)) pad_ = o->GetComponent<kits::TouchPad>();
  }
  return pad_.get();
}

// One touch can arrive here more than once, from the kit's button, from pointer down and from the
// start of a drag.
void ETCButtonIntoLookPad::Press() {
  if (kits::TouchPad* pad = LookPad()) pad->TouchDown();
}

void ETCButtonIntoLookPad::Release() {
  if (kits::TouchPad* pad = LookPad()) pad->TouchUp();
}

void ETCButtonIntoLookPad::OnBeginDrag(engine::ui::PointerEventData&) { Press(); }

void ETCButtonIntoLookPad::OnDrag(engine::ui::PointerEventData& data) {
  if (kits::TouchPad* pad = LookPad()) pad->Drag(data.delta);
}

void ETCButtonIntoLookPad::OnPointerDown(engine::ui::PointerEventData&) { Press(); }

void ETCButtonIntoLookPad::OnPointerUp(engine::ui::PointerEventData&) { Release(); }

void ETCButtonIntoLookPad::OnPointerExit(engine::ui::PointerEventData&) {
  // Sliding off the button only reports that movement stopped; the pad stays pressed until
  // Release, so a drag can go on outside the button.
  if (kits::TouchPad* pad = LookPad()) pad->TouchMove(false);
}

}  // namespace korvadine
