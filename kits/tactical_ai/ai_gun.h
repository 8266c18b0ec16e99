#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace engine {
class Template;
}

namespace kits {

// A soldier's gun: fire rate, magazine and reload, and a random spread on two axes added to the
// aim of every shot. The brain asks it to fire; each shot goes to the game's firing hook. The
// game scales the two sound volumes with the player's sound switch.
class AIGun : public engine::Component {
 public:
  const engine::Template* bullet = nullptr;  // handed to the firing hook
  engine::Ref<engine::Transform> muzzle;     // when empty: muzzleOffset in the gun's own space
  engine::Vec3 muzzleOffset{0, 1.4f, 0.3f};
  float spreadX = 2;   // degrees either way, pitch
  float spreadY = 2;   // degrees either way, yaw
  float fireRate = 6;  // shots per second
  int magazineSize = 30;
  float reloadTime = 2;  // seconds
  float bulletSoundVolume = 1;
  float reloadSoundVolume = 1;

  // Fires one shot along `aim` (spread added) when the gun is on, loaded and its fire interval
  // has passed; an empty magazine starts the reload instead. True when a shot left.
  bool TryFire(const engine::Quat& aim);
  engine::Vec3 MuzzlePosition() const;
  // Whether TryFire would fire now (on, loaded, interval passed).
  bool ReadyToFire() const { return isActiveAndEnabled() && !reloading() && cooldown_ <= 0 && (ammo_ > 0 || !filled_); }

  int ammo() const { return filled_ ? ammo_ : magazineSize; }
  bool reloading() const { return reloadLeft_ > 0; }
  int shotsFired() const { return shotsFired_; }

  void Start() override;
  void Update() override;

 private:
  void StartReload();
  void Fill();

  // The magazine is filled on first use, so a size set after the gun was added still counts.
  bool filled_ = false;
  int ammo_ = 0;
  float cooldown_ = 0;    // seconds until the next shot may leave
  float reloadLeft_ = 0;  // seconds of reload still to run
  int shotsFired_ = 0;
};

}  // namespace kits
