/*
 * Turns walk and look axes into movement of a capsule body. Update passes the gate, death and
 * zero-time checks, reads the current angles back from the transforms, applies look input and then
 * walks along the new yaw, so a turn already steers the same frame's step. Axes come from an
 * installed source or, without one, from touch controls looked up by object name. Move advances by
 * repeated sphere sweeps, stopping just short of a contact and sliding the leftover along it.
 */
#include "kits/fpc/player_motor.h"

#include <algorithm>
#include <cmath>

#include "engine/installed_hooks.h"
#include "engine/runtime.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/player_input.h"
#include "kits/fpc/weapon_handler.h"
#include "kits/touch/joystick.h"
#include "kits/touch/touch_pad.h"

namespace kits {

namespace {
constexpr float kSkin = 0.02f;  // kept from walls so the next sweep does not start inside them
// Bounds the sweeps per move; in a corner, what is left after the last one is dropped.
constexpr int kSlides = 3;
using MoveSource = engine::InstalledHooks<MoveAxisSource>;
using LookSource = engine::InstalledHooks<LookAxisSource>;

// The installed source's pair of axes (in use when either is off zero), else the touch control's
// while a finger holds it.
template <class Source, class Control>
bool ReadAxes(engine::Runtime& rt, std::string_view x, std::string_view y, const Control* control, engine::Vec2& axes) {
  // An installed source shuts out the touch control even while both of its axes are zero.
  if (Source::Installed(rt)) {
    auto& source = Source::Of(rt);
    axes = {source.GetAxis(x), source.GetAxis(y)};
    return axes.x != 0 || axes.y != 0;
  }
  if (!control || !control->isHeld()) return false;
  axes = control->axis;
  return true;
}
}  // namespace

void InstallMoveAxisSource(engine::Component& owner, MoveAxisSource& source) { MoveSource::Install(owner, source); }
void UninstallMoveAxisSource(const engine::Component& owner) { MoveSource::Uninstall(owner); }
void InstallLookAxisSource(engine::Component& owner, LookAxisSource& source) { LookSource::Install(owner, source); }
void UninstallLookAxisSource(const engine::Component& owner) { LookSource::Uninstall(owner); }

engine::Transform* PlayerMotor::Camera() {
  // Looked up again once the held one is gone or has left the body.
  WeaponHandler* handler = camera_.get();
  if (!handler || !handler->transform().IsChildOf(transform())) {
    handler = gameObject().GetComponentInChildren<WeaponHandler>(true);
    camera_ = handler;
  }
  return handler ? &handler->transform() : nullptr;
}

const PlayerInput* PlayerMotor::Input() {
  if (!input_) input_ = GetComponent<PlayerInput>();
  return input_.get();
}

const PlayerEventHub* PlayerMotor::Hub() {
  if (!hub_) hub_ = GetComponent<PlayerEventHub>();
  return hub_.get();
}

void PlayerMotor::SyncLook() {
  // Read back each frame: spawning and cut-ins turn the body without asking the motor.
  yaw_ = transform().eulerAngles().y;
  if (engine::Transform* cam = Camera()) {
    const float p = cam->localEulerAngles().x;
    // Angles above 180 become negative so the pitch clamp works on a range around zero: 350
    // becomes -10.
    pitch_ = p > 180 ? p - 360 : p;
  }
}

void PlayerMotor::SetLook(float yawDegrees, float pitchDegrees) {
  yaw_ = std::fmod(yawDegrees, 360.0f);
  pitch_ = std::clamp(pitchDegrees, -maxPitch, maxPitch);
  ApplyLook();
}

void PlayerMotor::ApplyLook() {
  transform().SetRotation(engine::AngleAxis(yaw_, engine::kUp));
  if (engine::Transform* cam = Camera()) cam->SetLocalRotation(engine::AngleAxis(pitch_, engine::kRight));
}

void PlayerMotor::FindControls() {
  const std::uint64_t frame = runtime().time().frameCount();
  if ((stick_ && pad_) || (controlsLookedUpAt_ != 0 && frame < controlsLookedUpAt_ + kLookupEvery)) return;
  // Plus one keeps a lookup on frame 0 distinct from never.
  controlsLookedUpAt_ = frame + 1;
  if (!stick_) {
    if (engine::GameObject* o = runtime().Find(Joystick::kObjectName)) stick_ = o->GetComponent<Joystick>();
  }
  if (!pad_) {
    if (engine::GameObject* o = runtime().Find(TouchPad::kObjectName)) pad_ = o->GetComponent<TouchPad>();
  }
}

float PlayerMotor::Sweep(const engine::Vec3& from, const engine::Vec3& direction, float distance,
                         engine::Vec3& normal) const {
  engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(runtime());
  // Two spheres span the capsule above the step height; the lower one starts at the step.
  const float bottom = from.y - height / 2 + std::max(stepHeight + radius, radius);
  // With the pivot at y 1, height 2, radius 0.4 and stepHeight 0.35, the sphere centres are at
  // 0.75 and 1.6, so the lower sphere's underside is 0.35 above the floor.
  const float top = from.y + height / 2 - radius;
  float best = distance;
  for (float y : {bottom, std::max(bottom, top)}) {
    if (auto hit = physics.SphereCast({from.x, y, from.z}, radius, direction, distance, collisionMask,
                                      engine::QueryTriggers::Ignore)) {
      // The nearer of the two hits wins; without a hit, `normal` keeps the caller's value.
      if (hit->distance < best) {
        best = hit->distance;
        normal = hit->normal;
      }
    }
    // A capsule too short for two separate centres is swept with one sphere.
    if (top <= bottom) break;
  }
  return best;
}

engine::Vec3 PlayerMotor::Move(const engine::Vec3& displacement) {
  engine::Vec3 pos = transform().position();
  engine::Vec3 remaining{displacement.x, 0, displacement.z};
  for (int i = 0; i < kSlides; ++i) {
    const float length = glm::length(remaining);
    if (length < 1e-5f) break;
    const engine::Vec3 dir = remaining / length;
    engine::Vec3 normal{0, 0, 0};
    // Looks kSkin beyond the step, so a move that would end too close to a wall counts as blocked.
    const float free = Sweep(pos, dir, length + kSkin, normal);
    if (free >= length + kSkin) {
      pos += remaining;
      break;
    }
    // For a move of 0.1 with a hit at 0.07, the body advances 0.05 and 0.05 is left to slide. The
    // floor of 0 prevents a backward step when it is already inside the skin.
    const float step = std::max(0.0f, free - kSkin);
    pos += dir * step;
    remaining -= dir * step;
    // Slide: keep only the part of what is left that runs along the wall.
    normal.y = 0;
    const float n = glm::length(normal);
    // A vertical normal gives no horizontal wall to slide along, so the move ends here.
    if (n < 1e-4f) break;
    normal /= n;
    // Only motion into the wall is removed: a remainder of (0.05, 0, 0.05) against normal (-1, 0,
    // 0) has dot product -0.05 and becomes (0, 0, 0.05).
    remaining -= normal * std::min(0.0f, glm::dot(remaining, normal));
  }
  transform().SetPosition(pos);
  return pos;
}

void PlayerMotor::Update() {
  FindControls();
  const PlayerInput* input = Input();
  if (input && !input->AllowGameplayInput()) return;
  if (const PlayerEventHub* hub = Hub(); hub && hub->Dead.Active()) return;
  const float dt = static_cast<float>(runtime().time().deltaTime());
  if (dt <= 0) return;
  SyncLook();

  engine::Runtime& rt = runtime();
  engine::Vec2 look{0, 0};
  if (ReadAxes<LookSource>(rt, MotorAxis::kLookX, MotorAxis::kLookY, pad_.get(), look)) {
    const engine::Vec2 sensitivity = input ? input->mouseLookSensitivity : engine::Vec2{1, 1};
    // At lookRate 36, a full axis with sensitivity 5 over 0.02 s turns 3.6 degrees.
    yaw_ = std::fmod(yaw_ + look.x * sensitivity.x * lookRate * dt, 360.0f);
    // Pad up (positive y) looks up; the camera pitches down for a positive x angle.
    pitch_ = std::clamp(pitch_ - look.y * sensitivity.y * lookRate * dt, -maxPitch, maxPitch);
    ApplyLook();
  }
  engine::Vec2 walk{0, 0};
  if (ReadAxes<MoveSource>(rt, MotorAxis::kHorizontal, MotorAxis::kVertical, stick_.get(), walk)) {
    const float rad = glm::radians(yaw_);
    // Yaw 0 faces +z; at yaw 90 forward is +x and right is -z.
    const engine::Vec3 forward{std::sin(rad), 0, std::cos(rad)};
    const engine::Vec3 right{forward.z, 0, -forward.x};
    Move((forward * walk.y + right * walk.x) * walkSpeed * dt);
  }
}

}  // namespace kits
