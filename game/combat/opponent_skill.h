#pragma once

#include "engine/object.h"

namespace korvadine {

// How an opponent's (or a teammate's) skill grows with the match's level. The body's own parts
// hold its skill at level 1; each factor here is what that value is multiplied by at `topLevel`,
// the levels between following (share of the way from level 1 to the top)^curvePower, so a
// power above 1 keeps the early levels, whose enemy counts climb fastest, gentle. Applied once,
// when the body wakes: the soldier's reaction time, aim error, burst length and sight, the
// walking speed, the zombie's blow, and the damage of the soldier's shots (read by the firing
// hook through DamageScale()).
class OpponentSkill : public engine::Component {
 public:
  int topLevel = 40;
  float curvePower = 1;
  float reactionAtTop = 1;
  float aimErrorAtTop = 1;
  float burstAtTop = 1;
  float sightAtTop = 1;
  float damageAtTop = 1;
  float speedAtTop = 1;

  // The factor `atTop` comes to at `level` (levels past the top keep its value).
  float Scale(float atTop, int level) const;
  float DamageScale() const { return damageScale_; }
  int level() const { return level_; }

  void Awake() override;

 private:
  int level_ = 1;
  float damageScale_ = 1;
};

}  // namespace korvadine
