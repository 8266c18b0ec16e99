#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "game/core/game_config.h"

namespace korvadine {

// How an opponent's (or a teammate's) skill grows with the match's level. The body's own parts
// hold its skill at level 1; each factor here is what that value is multiplied by at the top of
// the curve. `levelCurve` says how far along the way from level 1 to the top a level is: points
// (level, share 0..1) joined by straight lines, held flat before the first and after the last,
// so a designer can ease the levels where the level rules already climb fast and press where
// they stand still. Applied once, when the body wakes: the soldier's reaction time, aim error,
// burst length and sight, the walking speed, the zombie's blow, and the damage of the soldier's
// shots (read by the firing hook through DamageScale()).
class OpponentSkill : public engine::Component {
 public:
  std::vector<engine::Vec2> levelCurve = {{1, 0}, {GameConfig::eachMapLevelCount, 1}};
  float reactionAtTop = 1;
  float aimErrorAtTop = 1;
  float burstAtTop = 1;
  float sightAtTop = 1;
  float damageAtTop = 1;
  float speedAtTop = 1;

  // The curve's share at `level`.
  float ShareAt(int level) const;
  // The factor `atTop` comes to at `level`.
  float Scale(float atTop, int level) const { return 1 + (atTop - 1) * ShareAt(level); }
  float DamageScale() const { return damageScale_; }
  int level() const { return level_; }

  void Awake() override;

 private:
  int level_ = 1;
  float damageScale_ = 1;
};

}  // namespace korvadine
