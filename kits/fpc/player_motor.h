#pragma once

#include <cstdint>
#include <string_view>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/ref.h"

namespace kits {

class Joystick;
class PlayerEventHub;
class PlayerInput;
class TouchPad;
class WeaponHandler;

// The axis names the motor asks an installed source for.
struct MotorAxis {
  static constexpr std::string_view kHorizontal = "Horizontal";  // walk right
  static constexpr std::string_view kVertical = "Vertical";      // walk forward
  static constexpr std::string_view kLookX = "Mouse X";          // yaw
  static constexpr std::string_view kLookY = "Mouse Y";          // pitch up
};

// Where the motor reads its walk (or look) axes while the game installs one; the motor asks it
// only while its owner exists. Without one the motor reads the walk stick (the look pad) itself.
class MoveAxisSource {
 public:
  virtual ~MoveAxisSource() = default;
  virtual float GetAxis(std::string_view /*axisName*/) { return 0; }
};
class LookAxisSource {
 public:
  virtual ~LookAxisSource() = default;
  virtual float GetAxis(std::string_view /*axisName*/) { return 0; }
};
// Each replaces an earlier source of its kind; uninstalling is left to the owner that installed.
void InstallMoveAxisSource(engine::Component& owner, MoveAxisSource& source);
void UninstallMoveAxisSource(const engine::Component& owner);
void InstallLookAxisSource(engine::Component& owner, LookAxisSource& source);
void UninstallLookAxisSource(const engine::Component& owner);

// Walks and turns the player from the touch controls. The walk stick's axis (x right, y
// forward) moves the body at up to `walkSpeed` in the body's horizontal plane; the look pad's
// axis turns it: x yaws the body, y pitches the camera (the weapon handler's object), each at
// `lookRate` degrees per second per unit of axis and of the input's look sensitivity. The body
// is a capsule of `radius` and `height` standing on its pivot's floor; it slides along anything
// on `collisionMask` and keeps its height, so obstacles lower than `stepHeight` are walked over.
// Nothing moves while the input's gate is closed or the player is dead.
class PlayerMotor : public engine::Component {
 public:
  float walkSpeed = 4;  // metres per second at full stick
  float lookRate = 36;  // degrees per second per unit of axis and sensitivity
  float maxPitch = 80;  // degrees up or down
  float radius = 0.4f;
  float height = 2;  // centred on the pivot
  float stepHeight = 0.35f;
  engine::LayerMask collisionMask = 1;  // the level's geometry

  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }
  // The camera's yaw and pitch are set directly (a spawn point or a cut-in facing).
  void SetLook(float yawDegrees, float pitchDegrees);

  // Moves the body by `displacement` (horizontal part only), sliding along what it meets.
  // Returns where it ended.
  engine::Vec3 Move(const engine::Vec3& displacement);

  void Update() override;

 private:
  void FindControls();
  // The camera (the weapon handler's object), input and event hub, held once found: the motor
  // runs every frame and searching the body's hierarchy is not free.
  engine::Transform* Camera();
  const PlayerInput* Input();
  const PlayerEventHub* Hub();
  // How far the capsule can go along `direction` (unit, horizontal) before it touches, and the
  // normal of what it touched.
  float Sweep(const engine::Vec3& from, const engine::Vec3& direction, float distance, engine::Vec3& normal) const;
  void ApplyLook();
  void SyncLook();

  float yaw_ = 0;
  float pitch_ = 0;
  engine::Ref<Joystick> stick_;
  engine::Ref<TouchPad> pad_;
  engine::Ref<WeaponHandler> camera_;
  engine::Ref<PlayerInput> input_;
  engine::Ref<PlayerEventHub> hub_;
  std::uint64_t controlsLookedUpAt_ = 0;  // frame of the last lookup, 0 for never
  static constexpr std::uint64_t kLookupEvery = 30;
};

}  // namespace kits
