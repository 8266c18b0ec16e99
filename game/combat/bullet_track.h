#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace korvadine {

// A tracer: flies from the muzzle towards the hit point and goes when it arrives or after
// destryTime, whichever is first.
class BulletTrack : public engine::Component {
 public:
  static constexpr float kArriveDistance = 0.3f;

  engine::Vec3 _startPositon{0, 0, 0};
  engine::Vec3 _endPosition{0, 0, 0};
  float moveSpeed = 10;
  float destryTime = 1;
  bool _isCreate = false;
  engine::Vec3 direction{0, 0, 0};
  bool isCanDoMove = false;

  void DoMove(const engine::Vec3& start, const engine::Vec3& end);
  void DestroyObj();

  void Update() override;
};

}  // namespace korvadine
