#pragma once

#include <unordered_set>
#include <vector>

#include "engine/object.h"
#include "engine/physics/physics.h"

namespace engine {
class AudioSource;
class Template;
}  // namespace engine

namespace korvadine {

class AIPlayer;

// The blast the game's explosives share: effects, then every body within Radius, each root once
// unless AllowMultiDamage, bodies behind cover spared when AllowCover. Damage is flat: any AI
// combatant reached takes an explosion hit; the player takes 10 where the explosive hurts players.
class Explosion : public engine::Component {
 public:
  // The controller kit's walk-through-ignoring mask: every layer but 2, 4, 24, 26, 27 and 29.
  static constexpr engine::LayerMask kBlastMask = 0xD2FFFFEB;
  static constexpr float kPlayerDamage = 10;
  static constexpr float kPlayerShake = 0.5f;
  static constexpr std::size_t kRootCapacity = 50;

  float Radius = 15;
  bool m_HaveExploded = false;
  std::vector<const engine::Template*> FXPrefabs;
  bool AllowCover = false;
  bool AllowMultiDamage = false;

  void DoExplode();
  // False when AllowCover is off; else true unless a ray towards the centre of the candidate's
  // bounds, or towards the top of them, reaches the candidate's body first.
  bool TargetInCover(const engine::Collider& candidate) const;
  // Destroys the own object at the end of the frame.
  void DelayOneFrameDestroy();

 protected:
  explicit Explosion(bool hurtsPlayer) : hurtsPlayer_(hurtsPlayer) {}
  // The explosive's own audio source (the looping beep of a bomb), found on first use.
  engine::AudioSource* Audio();
  // Stops the beep for good.
  void SilenceAudio();

 private:
  void TryDamage(engine::GameObject& root);
  bool RayReaches(const engine::Vec3& from, const engine::Vec3& to, const engine::GameObject& candidateRoot) const;

  bool hurtsPlayer_;
  engine::Ref<engine::AudioSource> m_Audio;
  float m_DistanceModifier = 0;  // damage does not fall off; kept per candidate
  std::unordered_set<const engine::GameObject*> m_RootTransformsHitByThisExplosion;
};

// The explosion hit every explosive deals to an AI combatant.
void BlastAIPlayer(AIPlayer& target, const engine::Vec3& direction);

}  // namespace korvadine
