#include "game/combat/bullet_track.h"

#include <glm/geometric.hpp>

#include "engine/routine.h"
#include "engine/runtime.h"

namespace korvadine {

void BulletTrack::DoMove(const engine::Vec3& start, const engine::Vec3& end) {
  _startPositon = start;
  _endPosition = end;
  transform().SetLocalScale(engine::Vec3(1));
  transform().SetPosition(start);
  isCanDoMove = true;
  // No trail renderer headless: the moving transform is the trail.
  engine::Delay(*this, destryTime, [this] { DestroyObj(); });
}

void BulletTrack::DestroyObj() {
  isCanDoMove = false;
  runtime().Destroy(&gameObject());
}

void BulletTrack::Update() {
  if (!isCanDoMove) return;
  const engine::Vec3 position = transform().position();
  const engine::Vec3 toEnd = _endPosition - position;
  const float left = glm::length(toEnd);
  // Steps by the physics step, as the tracer was tuned, not by the frame.
  const float step = moveSpeed * static_cast<float>(runtime().time().fixedDeltaTime());
  transform().SetPosition(left <= step ? _endPosition : position + toEnd / left * step);
  if (glm::distance(transform().position(), _endPosition) < kArriveDistance) DestroyObj();
}

}  // namespace korvadine
