/*
 * Spawns the blast effects, then gathers the colliders within Radius and works from each one up to
 * its root object, which is what takes the damage. A collider must pass the static, own-body,
 * cover and already-hit tests, in that order, before TryDamage picks the AI or the player path.
 * The set of roots already hit is cleared at the start of each blast. Audio and removal helpers
 * for derived explosives sit beside it; DoExplode calls neither.
 */
#include "game/combat/explosion.h"

#include <glm/geometric.hpp>

#include "engine/audio/audio_source.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "game/combat/ai_player.h"
#include "game/match/game_manager.h"
#include "kits/fpc/camera_shake.h"
#include "kits/fpc/player_damage_handler.h"

namespace korvadine {

void BlastAIPlayer(AIPlayer& target, const engine::Vec3& direction) { target.ApplyDamageGrenade(direction); }

void Explosion::DoExplode() {
  // Set before effects and damage run, but not tested here: a second call would blast again, so a
  // once-only rule is the caller's to keep.
  m_HaveExploded = true;
  engine::Runtime& rt = runtime();
  const engine::Vec3 position = transform().position();
  const engine::Quat rotation = transform().rotation();
  for (const engine::Template* fx : FXPrefabs) {
    if (fx) rt.Instantiate(*fx, position, rotation);
  }

  const engine::GameObject* ownRoot = &transform().root().gameObject();
  m_RootTransformsHitByThisExplosion.clear();
  m_RootTransformsHitByThisExplosion.reserve(kRootCapacity);
  // Damage may destroy bodies, but only at the end of the frame: the gathered colliders stay valid.
  for (engine::Collider* collider : engine::Physics::OverlapSphere(position, Radius, kBlastMask)) {
    if (collider->gameObject().isStatic()) continue;
    m_DistanceModifier = 0;
    engine::GameObject& root = collider->transform().root().gameObject();
    if (&root == ownRoot) continue;
    if (TargetInCover(*collider)) continue;
    // Comes after the cover test so that a body with one hidden collider can still be hit through
    // a later, exposed one. With AllowMultiDamage on, a body with three exposed colliders takes
    // three hits.
    if (!AllowMultiDamage && !m_RootTransformsHitByThisExplosion.insert(&root).second) continue;
    TryDamage(root);
  }
}

bool Explosion::TargetInCover(const engine::Collider& candidate) const {
  if (!AllowCover) return false;
  const engine::Vec3 from = transform().position();
  const engine::Bounds bounds = candidate.bounds();
  const engine::GameObject& candidateRoot = candidate.transform().root().gameObject();
  if (RayReaches(from, bounds.center, candidateRoot)) return false;
  const engine::Vec3 top{bounds.center.x, bounds.max().y, bounds.center.z};
  return !RayReaches(from, top, candidateRoot);
}

bool Explosion::RayReaches(const engine::Vec3& from, const engine::Vec3& to,
                           const engine::GameObject& candidateRoot) const {
  const engine::Vec3 delta = to - from;
  const float length = glm::length(delta);
  // A candidate at the blast's very centre has nothing between it and the blast.
  if (length < 1e-4f) return true;
  // The ray goes one unit past Radius, 16 for the default 15, because a collider that only touches
  // the sphere can have its centre outside it. No hit at all counts as not reached.
  const auto hit = engine::Physics::Raycast(from, delta / length, Radius + 1);
  // Any collider of the candidate's body counts: its hit boxes stand for it.
  return hit && &hit->collider->transform().root().gameObject() == &candidateRoot;
}

void Explosion::TryDamage(engine::GameObject& root) {
  if (auto* ai = root.GetComponentInChildren<AIPlayer>(true)) {
    // The push follows the explosive's own forward axis, not the line from the blast to the body.
    BlastAIPlayer(*ai, transform().forward());
    return;
  }
  if (!hurtsPlayer_ || !root.GetComponent<kits::PlayerDamageHandler>()) return;
  // The damage handler only marks the root as the player; the health loss goes through the match
  // driver. Without a driver no health is lost, yet the camera still shakes.
  if (GameManager* driver = GameManager::Instance.get()) driver->DamagePlayerHealth(kPlayerDamage);
  if (auto* shake = root.GetComponentInChildren<kits::CameraShake>()) shake->Shake(kPlayerShake);
}

void Explosion::DelayOneFrameDestroy() { runtime().Destroy(&gameObject()); }

engine::AudioSource* Explosion::Audio() {
  if (!m_Audio) m_Audio = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
  return m_Audio.get();
}

void Explosion::SilenceAudio() {
  if (engine::AudioSource* audio = Audio()) {
    audio->Stop();
    // Dropping the clip leaves a later play request on this source with nothing to sound.
    audio->clip = nullptr;
  }
}

}  // namespace korvadine
