/*
 * Builds a match trace by comparing the soldier and creature lists from one frame to the next.
 * Sample finds a listed body's entry through Track, and an entry that is dead or has left the
 * lists is closed at the last position seen alive, which becomes a kill point if it was an enemy.
 * Entries carry over between calls, so one recorder has to follow the match frame by frame.
 */
#include "app/match_recorder.h"

#include "engine/runtime.h"
#include "game/match/game_manager.h"
#include "kits/creature_ai/creature_registry.h"
#include "kits/creature_ai/zombie_body.h"
#include "kits/fpc/player_input.h"
#include "kits/tactical_ai/soldier_brain.h"
#include "kits/tactical_ai/soldier_health.h"
#include "kits/tactical_ai/soldier_registry.h"

namespace korvadine::app {

namespace {

engine::Vec2 Ground(const engine::GameObject& o) {
  const engine::Vec3 p = o.transform().position();
  return {p.x, p.z};
}

}  // namespace

MatchRecorder::Body* MatchRecorder::Track(engine::GameObject& object, bool enemy, bool dead) {
  for (Body& b : bodies_) {
    // A closed entry is skipped, so a corpse that stays listed finds none and cannot count as a
    // second kill.
    if (b.object.get() == &object && !b.down) return &b;
  }
  // A pooled body comes back as a new one; a body first seen dead fell unseen.
  if (dead) return nullptr;
  Body b;
  b.object = &object;
  b.enemy = enemy;
  // Read before the push, so it is the index of the path about to be added: with three paths
  // stored, it is 3.
  b.path = trace_.paths.size();
  trace_.paths.push_back({object.name(), false, {}});
  bodies_.push_back(b);
  return &bodies_.back();
}

void MatchRecorder::Sample(engine::Runtime& rt) {
  const double now = rt.time().time();
  const bool point = now >= nextPointAt_;
  // Counted from this frame, not from the old due time: a point taken at 0.30 puts the next at
  // 0.55 or later.
  if (point) nextPointAt_ = now + kPathStep;
  for (Body& b : bodies_) b.seen = false;
  const auto follow = [&](engine::GameObject& o, bool enemy, bool dead) {
    Body* b = Track(o, enemy, dead);
    if (!b) return;
    b->seen = true;
    if (dead) {
      b->down = true;
      if (b->enemy) trace_.kills.push_back(b->last);
      return;
    }
    b->last = Ground(o);
    if (point) trace_.paths[b->path].points.push_back(b->last);
  };
  for (kits::SoldierBrain* brain : kits::SoldierRegistry::Of(rt).brains()) {
    const auto* health = brain->GetComponent<kits::SoldierHealth>();
    follow(brain->gameObject(), brain->side == kits::SoldierSide::Enemy, health && health->dead());
  }
  for (kits::ZombieBody* zombie : kits::CreatureRegistry::Of(rt).bodies())
    follow(zombie->gameObject(), true, zombie->dead());
  // A soldier's brain leaves the list as it dies, and a body may go with its object.
  for (Body& b : bodies_) {
    if (b.seen || b.down) continue;
    b.down = true;
    if (b.enemy) trace_.kills.push_back(b.last);
  }

  engine::GameObject* player = rt.Find(kits::PlayerInput::kObjectName);
  if (!player) return;
  if (!hasPlayer_) {
    hasPlayer_ = true;
    playerPath_ = trace_.paths.size();
    trace_.paths.push_back({player->name(), true, {}});
  }
  if (point) trace_.paths[playerPath_].points.push_back(Ground(*player));
  const GameManager* driver = GameManager::Instance.get();
  const bool down = driver && driver->GetPlayerHealth() <= 0;
  // Only the change to down adds a death; health back above zero rearms it for the next fall.
  if (down && !playerDown_) trace_.deaths.push_back(Ground(*player));
  playerDown_ = down;
}

}  // namespace korvadine::app
