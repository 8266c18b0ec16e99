#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Template;
}

namespace korvadine {

// A launcher shell in flight: blows up on arrival, on its first contact outside ignoreLayers, or,
// fired at nothing, after a fixed fuse. It blows up once, however many contacts one frame brings.
class HowitzerBulletScript : public engine::Component {
 public:
  static constexpr double kMissFuse = 4.5;

  const engine::Template* boomObj = nullptr;  // a BombExplosion template
  engine::Vec3 pointA{0, 0, 0};
  engine::Vec3 pointB{0, 0, 0};
  float speed = 10;
  std::vector<int> ignoreLayers;
  bool isBoom = false;  // set at launch already, so it cannot guard the blast
  engine::Vec3 moveDirection{0, 0, 0};
  bool _isTimeDoBomb = false;

  void DoMove(const engine::Vec3& start, const engine::Vec3& end, bool isTimeDoBomb);
  void InstantiateBoomObj();
  bool IsDoCollisionBomb(int layer) const;
  bool HasDetonated() const { return _hasDetonated; }

  void LateUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  bool _hasDetonated = false;
  engine::RoutineHandle _flight;
};

}  // namespace korvadine
