/*
 * Flies a shell along its forward axis and turns the first of several triggers into a single
 * blast. DoMove aims it and starts the timers, LateUpdate moves it, and contacts outside
 * ignoreLayers or a timer lead to InstantiateBoomObj, which spawns the blast and destroys the
 * shell.
 */
#include "game/combat/howitzer_bullet_script.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "game/combat/bomb_explosion.h"

namespace korvadine {

void HowitzerBulletScript::DoMove(const engine::Vec3& start, const engine::Vec3& end, bool isTimeDoBomb) {
  pointA = start;
  pointB = end;
  _isTimeDoBomb = isTimeDoBomb;
  // Runs beside the arrival timer below, and the earlier one wins. At speed 10 a target 60 away
  // needs 6 s, so the 4.5 s fuse fires first, after about 45 units.
  if (isTimeDoBomb) engine::Delay(*this, kMissFuse, [this] { InstantiateBoomObj(); });
  isBoom = true;
  // A speed of zero or less gives a flight time of 0 instead of a division by zero.
  const double flightTime = speed > 0 ? glm::distance(start, end) / speed : 0.0;
  _flight = engine::Delay(*this, flightTime, [this] { InstantiateBoomObj(); });
  // LateUpdate follows the forward axis, so this turn is what steers the shell; a target at its
  // own position gives no direction and is skipped.
  if (glm::distance(transform().position(), end) > 1e-4f) transform().LookAt(end);
}

bool HowitzerBulletScript::IsDoCollisionBomb(int layer) const {
  // With an empty list, contact with any layer sets the shell off.
  return std::find(ignoreLayers.begin(), ignoreLayers.end(), layer) == ignoreLayers.end();
}

void HowitzerBulletScript::LateUpdate() {
  transform().Translate(transform().forward() * (speed * static_cast<float>(runtime().time().deltaTime())),
                        engine::Transform::Space::World);
}

void HowitzerBulletScript::OnTriggerEnter(engine::Collider& other) {
  const int layer = other.gameObject().layer();
  if (!IsDoCollisionBomb(layer)) return;
  runtime().log().Infof("Trigger Boom layer  {}", layer);
  runtime().log().Infof("{}   Collision Boom name", other.gameObject().name());
  InstantiateBoomObj();
}

void HowitzerBulletScript::OnCollisionEnter(const engine::Collision& collision) {
  const int layer = collision.gameObject().layer();
  if (!IsDoCollisionBomb(layer)) return;
  runtime().log().Infof("Collision Boom layer  {}", layer);
  runtime().log().Infof("{}   Collision Boom name", collision.gameObject().name());
  InstantiateBoomObj();
}

void HowitzerBulletScript::InstantiateBoomObj() {
  // Contacts of one step arrive together, and the shell is only destroyed at the frame's end.
  if (_hasDetonated) return;
  _hasDetonated = true;
  isBoom = true;
  // Only the arrival timer has a handle to stop; a miss fuse still pending is caught by the flag
  // above.
  StopCoroutine(_flight);
  if (boomObj) {
    engine::GameObject* blast = runtime().Instantiate(*boomObj, transform().position(), transform().rotation());
    if (auto* boom = blast->GetComponent<BombExplosion>()) boom->DoBoom();
    blast->transform().SetParent(nullptr, true);
  }
  runtime().Destroy(&gameObject());
}

}  // namespace korvadine
