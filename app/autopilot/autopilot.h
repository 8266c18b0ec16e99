#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/autopilot/hud_view.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace kits {
class Joystick;
class PlayerEventHub;
class PlayerInput;
class PlayerMotor;
class TouchPad;
class Weapon;
}  // namespace kits

namespace korvadine::app {

// A player for headless matches. It plays only through what a person touches (the walk stick,
// the look pad, the fire press, the reload and weapon buttons) and knows only what a person
// would: an enemy's position when the camera has a clear line to it, where it was last seen,
// and the bomb sites marked on the map. It walks navigation paths toward enemies, turns to
// them, fires once it has reacted and is on target, strafes while fighting and reloads between
// fights. Zombies are kept at a distance (it backs off along walkable ground while firing);
// against soldiers it steps back to the last place out of their sight when hurt or reloading.
// It heals below half health, drops a grenade among enemies crowding it and switches the
// auto-attack aid to suit the weapon in hand, each by tapping its HUD button and reading the
// HUD's counts and looks (without a HUD it does none of these). In a Defuse match it walks to a
// bomb marked on the map once nobody is in sight (at once when the clock runs short) and stands in
// its zone until the HUD's bar has run and the bomb counter drops, leaving only when hurt badly.
// Offered a revival, it takes it unless told not to. Low on rounds with nobody in sight, it walks over
// a dropped weapon it does not carry (which comes loaded); with every gun dry it draws the knife,
// closes in on a lone zombie, strikes from just outside its reach and backs off when several
// are near. Every random choice comes from the runtime's generator, so a seed replays a match.
class Autopilot : public engine::Component {
 public:
  float sightRange = 60;
  float reactionMin = 0.35f;  // seconds an enemy is in sight before the first shot
  float reactionMax = 0.7f;
  float maxTurnRate = 180;  // degrees a second: how fast a thumb drags the look pad
  float aimError = 0.4f;    // metres: how far off the thumb settles, drawn afresh now and then
  float fightRange = 12;    // stops closing in this near to a seen enemy
  float repathInterval = 0.75f;
  float zombieKeepAway = 7;    // backs off from a zombie nearer than this
  float healBelow = 50;        // health at which a medical kit is used
  float coverDamage = 20;      // recent damage that sends it back into cover
  float grenadeRadius = 4.5f;  // enemies this near count as crowding it
  int grenadeCrowd = 2;
  float strikeReach = 2.2f;      // metres between feet within which the knife is swung
  float tooClose = 1.9f;         // steps back from a zombie nearer than this while striking
  float meleeCrowd = 2.0f;       // with the knife, two zombies this near send it back
  float defuseLeaveDamage = 45;  // recent damage that drives it out of a bomb's zone
  bool takeRevival = true;

  // Presses of HUD buttons, and those the tap driver refused.
  int hudTaps() const { return hud_.taps(); }
  int hudTapsRefused() const { return hud_.refusedTaps(); }

  // Puts an autopilot into the active scene (it ends with the match scene).
  static Autopilot* Join(engine::Runtime& runtime);

  // How quick and steady the thumbs are. The first is the default the balance tables are read at.
  struct Skill {
    const char* name;
    float reactionMin, reactionMax, aimError, maxTurnRate;
  };
  static constexpr Skill kSkills[] = {
      {"expert", 0.35f, 0.7f, 0.4f, 180},
      {"casual", 0.7f, 1.4f, 1.0f, 120},
      {"novice", 0.9f, 1.8f, 1.5f, 90},
  };
  // False for a name not in kSkills (nothing changes).
  bool SetSkill(std::string_view name);

  void Update() override;

 private:
  struct Sighting {
    engine::Ref<engine::GameObject> body;
    engine::Vec3 at{0, 0, 0};  // aim point when last seen
    double seenAt = -1;        // game time of the last clear look
    double firstSeenAt = -1;   // start of the current spell in sight
    float reaction = 0;
    bool searched = false;  // its last known place was visited without finding it
    bool zombie = false;    // fights hand to hand: kept at a distance
  };

  bool Bind();
  void Look(double now);
  Sighting* Track(engine::GameObject& body);
  Sighting* ChooseTarget(double now, const engine::Vec3& eye);
  void Steer(const engine::Vec3& goal, double now);
  void Aim(const engine::Vec3& point, float dt);
  void Fire(bool want);
  void Supply(bool fighting);
  void PushStick(const engine::Vec3& direction);
  // Away from the zombies when the nearest is within `keepAway`; false (stick untouched) otherwise.
  bool BackOff(const engine::Vec3& here, double now, float keepAway);
  void CloseIn(const Sighting& target, const engine::Vec3& here, double now);
  int ZombiesNear(const engine::Vec3& here, float radius) const;
  bool IsGun(const kits::Weapon& w) const;
  bool KnifeInHand() const;
  // The held gun with rounds to fire, magazine guns before the one-shot launcher; null when dry.
  kits::Weapon* BestGun(int* rounds) const;
  void SeekPickUp(const engine::Vec3& eye, double now);
  bool Heal(double now);
  bool Grenade(const engine::Vec3& here, double now);
  void ChooseAutoAttack(double now);
  void Revive(double now);
  // Walks to a bomb or stands in its zone; false (stick untouched) when it is not the time.
  bool Defuse(double now, bool enemyInSight);
  void ReadBombs(double now);
  // Seconds on the HUD clock; -1 without one.
  int ClockSeconds() const;
  bool Visible(const Sighting& s, double now) const;
  engine::Vec3 Explore();

  engine::Ref<kits::PlayerInput> input_;
  engine::Ref<kits::PlayerEventHub> hub_;
  engine::Ref<kits::PlayerMotor> motor_;
  engine::Ref<kits::Joystick> stick_;
  engine::Ref<kits::TouchPad> pad_;
  engine::Ref<engine::GameObject> camera_;
  std::vector<engine::Ref<kits::Weapon>> weapons_;  // the rig's weapons, held or not
  engine::Ref<kits::Weapon> knife_;
  engine::Ref<engine::GameObject> pool_;  // dropped weapons lie among its children
  engine::Ref<engine::GameObject> pickUp_;
  double nextPickUpLook_ = 0;

  std::vector<Sighting> known_;
  std::vector<engine::GameObject*> bodies_;  // scratch of one look
  std::size_t soldiers_ = 0;                 // bodies_ before this index are soldiers
  std::size_t lookCursor_ = 0;

  std::vector<engine::Vec3> path_;
  std::size_t corner_ = 0;
  engine::Vec3 pathGoal_{0, 0, 0};
  double pathAt_ = -1e9;

  engine::Vec3 wander_{0, 0, 0};
  bool hasWander_ = false;
  std::vector<engine::Ref<engine::GameObject>> sitesLeft_;
  bool sitesRead_ = false;

  engine::Vec3 stuckFrom_{0, 0, 0};
  double stuckCheckAt_ = 0;
  float strafe_ = 1;
  double strafeUntil_ = 0;
  bool pressing_ = false;

  engine::Vec3 away_{0, 0, 0};  // the current way back from zombies
  double awayUntil_ = 0;
  engine::Vec3 wobble_{0, 0, 0};
  double wobbleUntil_ = 0;
  engine::Vec3 cover_{0, 0, 0};  // where it last stood out of every soldier's sight
  bool hasCover_ = false;
  bool hiding_ = false;
  double hideUntil_ = 0;
  double nextHide_ = 0;
  float lastHealth_ = -1;
  float recentDamage_ = 0;
  double grenadeUntil_ = 0;  // a grenade is in hand until then
  double nextGrenade_ = 0;
  int grenadesBefore_ = 0;
  std::string gunBeforeGrenade_;
  double nextAutoFireTap_ = 0;
  double nextHealTap_ = 0;
  double nextRevivalTap_ = 0;

  HudView hud_;
  std::vector<engine::Ref<engine::GameObject>> bombs_;  // bombs marked on the map
  engine::Ref<engine::GameObject> bomb_;                // the one it is going to
  double nextBombLook_ = 0;
  int bombsLeft_ = -1;  // the HUD counter when last read
};

}  // namespace korvadine::app
