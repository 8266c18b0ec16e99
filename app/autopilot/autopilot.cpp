#include "app/autopilot/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/navigation/navigation_system.h"
#include "engine/physics/physics.h"
#include "engine/runtime.h"
#include "game/combat/pick_up_weapon_item.h"
#include "game/combat/weapon_handle_control.h"
#include "game/core/game_const.h"
#include "game/core/mode_table.h"
#include "game/core/weapon_item.h"
#include "game/match/game_manager.h"
#include "game/match/spawn_markers.h"
#include "kits/creature_ai/creature_registry.h"
#include "kits/creature_ai/zombie_body.h"
#include "kits/fpc/inventory.h"
#include "kits/fpc/item_type.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/player_input.h"
#include "kits/fpc/player_motor.h"
#include "kits/fpc/weapon.h"
#include "kits/fpc/weapon_handler.h"
#include "kits/minimap/minimap.h"
#include "kits/pool/spawn_pool.h"
#include "kits/tactical_ai/soldier_brain.h"
#include "kits/tactical_ai/soldier_registry.h"
#include "kits/touch/joystick.h"
#include "kits/touch/touch_pad.h"

namespace korvadine::app {

namespace {
constexpr float kAimHeight = 1.25f;    // chest height above a body's feet
constexpr int kLooksPerFrame = 4;      // sight rays a frame, spread over the known bodies
constexpr double kSightMemory = 0.35;  // seconds a body counts as in sight after a clear look
constexpr double kStuckSeconds = 1.0;
constexpr float kCornerReach = 0.6f;
constexpr float kLookGain = 0.4f;  // of the error per frame: the pad's effect shows a frame late

float Wrap(float degrees) {
  degrees = std::fmod(degrees + 180.0f, 360.0f);
  if (degrees < 0) degrees += 360.0f;
  return degrees - 180.0f;
}
float Flat(const engine::Vec3& a, const engine::Vec3& b) { return glm::length(engine::Vec2{a.x - b.x, a.z - b.z}); }
}  // namespace

Autopilot* Autopilot::Join(engine::Runtime& runtime) {
  return runtime.CreateGameObject("Autopilot")->AddComponent<Autopilot>();
}

bool Autopilot::SetSkill(std::string_view name) {
  for (const Skill& skill : kSkills) {
    if (name != skill.name) continue;
    reactionMin = skill.reactionMin;
    reactionMax = skill.reactionMax;
    aimError = skill.aimError;
    maxTurnRate = skill.maxTurnRate;
    return true;
  }
  return false;
}

bool Autopilot::Bind() {
  if (input_ && hub_ && stick_ && pad_ && camera_) return true;
  engine::Runtime& rt = runtime();
  engine::GameObject* player = rt.Find(kits::PlayerInput::kObjectName);
  if (!player) return false;
  input_ = player->GetComponent<kits::PlayerInput>();
  hub_ = player->GetComponent<kits::PlayerEventHub>();
  motor_ = player->GetComponent<kits::PlayerMotor>();
  if (auto* handler = player->GetComponentInChildren<kits::WeaponHandler>(true)) {
    camera_ = &handler->gameObject();
    weapons_.clear();
    for (kits::Weapon* w : handler->Weapons()) {
      weapons_.emplace_back(w);
      if (w->itemType && !w->unitType) knife_ = w;
    }
  }
  if (engine::GameObject* o = rt.Find(kits::SpawnPool::kObjectName)) pool_ = o;
  if (engine::GameObject* o = rt.Find(kits::Joystick::kObjectName)) stick_ = o->GetComponent<kits::Joystick>();
  if (engine::GameObject* o = rt.Find(kits::TouchPad::kObjectName)) pad_ = o->GetComponent<kits::TouchPad>();
  known_.reserve(64);
  bodies_.reserve(64);
  return input_ && hub_ && stick_ && pad_ && camera_;
}

Autopilot::Sighting* Autopilot::Track(engine::GameObject& body) {
  for (Sighting& s : known_) {
    if (s.body.get() == &body) return &s;
  }
  // Slots of the dead are reused, so the list stays as long as the most bodies alive at once.
  for (Sighting& s : known_) {
    if (!s.body) {
      s = Sighting{};
      s.body = &body;
      return &s;
    }
  }
  known_.push_back(Sighting{});
  known_.back().body = &body;
  return &known_.back();
}

bool Autopilot::Visible(const Sighting& s, double now) const {
  return s.body && s.seenAt >= 0 && now - s.seenAt <= kSightMemory;
}

void Autopilot::Look(double now) {
  engine::Runtime& rt = runtime();
  bodies_.clear();
  for (kits::SoldierBrain* brain : kits::SoldierRegistry::Of(rt).brains()) {
    if (brain->side == kits::SoldierSide::Enemy) bodies_.push_back(&brain->gameObject());
  }
  soldiers_ = bodies_.size();
  for (kits::ZombieBody* zombie : kits::CreatureRegistry::Of(rt).bodies()) {
    if (!zombie->dead()) bodies_.push_back(&zombie->gameObject());
  }
  for (Sighting& s : known_) {
    // A body that left the lists died (or was switched off): forget it.
    if (s.body && std::find(bodies_.begin(), bodies_.end(), s.body.get()) == bodies_.end()) s.body = {};
  }
  if (bodies_.empty()) return;
  const engine::Vec3 eye = camera_->transform().position();
  const engine::LayerMask level = motor_ ? motor_->collisionMask : 1u;
  engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(rt);
  for (int i = 0; i < kLooksPerFrame && i < static_cast<int>(bodies_.size()); ++i) {
    const std::size_t index = lookCursor_++ % bodies_.size();
    engine::GameObject& body = *bodies_[index];
    const engine::Vec3 at = body.transform().position() + engine::Vec3{0, kAimHeight, 0};
    const float distance = glm::distance(at, eye);
    if (distance > sightRange) continue;
    if (physics.Linecast(eye, at, level, engine::QueryTriggers::Ignore)) continue;
    Sighting* s = Track(body);
    if (!Visible(*s, now)) {
      s->firstSeenAt = now;
      s->reaction = rt.random().Range(reactionMin, reactionMax);
    }
    s->at = at;
    s->seenAt = now;
    s->searched = false;
    s->zombie = index >= soldiers_;
  }
}

Autopilot::Sighting* Autopilot::ChooseTarget(double now, const engine::Vec3& eye) {
  Sighting* best = nullptr;
  float bestScore = 1e30f;
  for (Sighting& s : known_) {
    if (!s.body || s.seenAt < 0 || s.searched) continue;
    // Whoever is in sight comes before any memory; then the nearest.
    const float score = glm::distance(s.at, eye) + (Visible(s, now) ? 0.0f : 1000.0f);
    if (score < bestScore) {
      bestScore = score;
      best = &s;
    }
  }
  return best;
}

engine::Vec3 Autopilot::Explore() {
  engine::Runtime& rt = runtime();
  const engine::Vec3 here = input_->transform().position();
  if (!sitesRead_) {
    sitesRead_ = true;
    for (engine::GameObject* site : rt.FindGameObjectsWithTag(kC4DefusePointTag)) sitesLeft_.emplace_back(site);
  }
  // Bomb sites first, each once; then wandering about.
  while (!sitesLeft_.empty()) {
    engine::GameObject* site = sitesLeft_.front().get();
    if (site && Flat(site->transform().position(), here) > 1.5f) return site->transform().position();
    sitesLeft_.erase(sitesLeft_.begin());
  }
  if (!hasWander_ || Flat(wander_, here) < 1.5f) {
    auto& nav = rt.GetOrCreate<engine::NavigationSystem>();
    if (auto p = nav.RandomPointNear(here, 25)) {
      wander_ = *p;
      hasWander_ = true;
    }
  }
  return hasWander_ ? wander_ : here;
}

void Autopilot::Steer(const engine::Vec3& goal, double now) {
  const engine::Vec3 here = input_->transform().position();
  if (now - pathAt_ >= repathInterval || Flat(goal, pathGoal_) > 2.0f || corner_ >= path_.size()) {
    engine::NavPath path = runtime().GetOrCreate<engine::NavigationSystem>().FindPath(here, goal);
    path_ = std::move(path.corners);
    corner_ = 0;
    pathGoal_ = goal;
    pathAt_ = now;
  }
  while (corner_ < path_.size() && Flat(path_[corner_], here) < kCornerReach) ++corner_;
  engine::Vec3 to = corner_ < path_.size() ? path_[corner_] - here : goal - here;
  to.y = 0;
  const float length = glm::length(to);
  engine::Vec2 axis{0, 0};
  if (length > 0.2f) {
    const engine::Vec3 dir = to / length;
    const engine::Vec3 fwd = input_->transform().forward();
    const engine::Vec3 right{fwd.z, 0, -fwd.x};
    axis = {glm::dot(dir, right), glm::dot(dir, engine::Vec3{fwd.x, 0, fwd.z})};
    const float n = glm::length(axis);
    if (n > 1e-4f) axis /= n;
  }
  stick_->Push(axis);
}

void Autopilot::Aim(const engine::Vec3& point, float dt) {
  const engine::Vec3 eye = camera_->transform().position();
  const engine::Vec3 d = point - eye;
  const float wantYaw = glm::degrees(std::atan2(d.x, d.z));
  const float wantPitch = -glm::degrees(std::atan2(d.y, glm::length(engine::Vec2{d.x, d.z})));
  const engine::Vec3 view = camera_->transform().forward();
  const float yaw = glm::degrees(std::atan2(view.x, view.z));
  const float pitch = -glm::degrees(std::atan2(view.y, glm::length(engine::Vec2{view.x, view.z})));
  const engine::Vec2 sensitivity = input_->mouseLookSensitivity;
  const float rate = motor_ ? motor_->lookRate : 36.0f;
  // The pad's axis turns the view by sensitivity x rate degrees a second per unit, so the cap on
  // the thumb's speed is a turn rate whatever the sensitivity slider says.
  const auto axisFor = [&](float error, float sens) {
    const float perSecond = std::max(1e-3f, sens * rate);
    const float cap = maxTurnRate / perSecond;
    return std::clamp(kLookGain * error / (perSecond * std::max(dt, 1e-4f)), -cap, cap);
  };
  pad_->Drag({axisFor(Wrap(wantYaw - yaw), sensitivity.x), -axisFor(wantPitch - pitch, sensitivity.y)});
}

void Autopilot::Fire(bool want) {
  if (want == pressing_) return;
  pressing_ = want;
  if (want) {
    input_->PressAttack();
  } else {
    input_->ReleaseAttack();
  }
}

bool Autopilot::IsGun(const kits::Weapon& w) const {
  if (!w.unitType || !w.itemType) return false;
  WeaponHandleControl* control = WeaponHandleControl::Instance.get();
  const WeaponItem* grenade = control ? control->GrenadeWeaponItem() : nullptr;
  return !grenade || grenade->type != w.itemType;
}

bool Autopilot::KnifeInHand() const {
  kits::WeaponHandler* handler = hub_->weaponHandler();
  return knife_ && handler && handler->CurrentWeapon() == knife_.get();
}

kits::Weapon* Autopilot::BestGun(int* rounds) const {
  kits::Inventory* inventory = hub_->inventory();
  kits::Weapon* best = nullptr;
  int bestRounds = 0;
  bool bestMagazine = false;
  for (const engine::Ref<kits::Weapon>& ref : weapons_) {
    kits::Weapon* w = ref.get();
    if (!w || !inventory || !IsGun(*w) || !inventory->HaveItem(*w->itemType)) continue;
    const int n = w->roundsLoaded + inventory->GetUnitCount(*w->unitType);
    // The launcher's few rockets are kept for when nothing else is left.
    const bool magazine = w->magazineSize > 1;
    if (n <= 0 || (bestMagazine && !magazine) || (magazine == bestMagazine && n <= bestRounds)) continue;
    best = w;
    bestRounds = n;
    bestMagazine = magazine;
  }
  if (rounds) *rounds = bestRounds;
  return best;
}

void Autopilot::Supply(bool fighting) {
  kits::WeaponHandler* handler = hub_->weaponHandler();
  kits::Inventory* inventory = hub_->inventory();
  WeaponHandleControl* control = WeaponHandleControl::Instance.get();
  if (!handler || !inventory || !control) return;
  kits::Weapon* current = handler->CurrentWeapon();
  // The kit's names: "ammo" is what the magazine holds, "clip" the spare units behind it.
  const int loaded = hub_->CurrentWeaponAmmoCount();
  const int spare = hub_->CurrentWeaponClipCount();
  const bool gun = current && IsGun(*current);
  // Out of rounds (or holding a grenade or the knife): the fullest gun, or the knife when all are dry.
  if ((!gun || (loaded == 0 && spare == 0)) && !hub_->Reload.Active()) {
    kits::Weapon* want = BestGun(nullptr);
    if (!want && knife_ && inventory->HaveItem(*knife_->itemType)) want = knife_.get();
    if (want && want != current) {
      control->SetWeaponByName(want->itemType->name);
      return;
    }
  }
  // A reload would make the pick-up refuse the hand.
  if (hub_->Reload.Active() || !gun || spare <= 0 || current->MagazineFull() || pickUp_) return;
  // Between fights and out of sight a person tops the magazine up; in a fight only when empty.
  if (loaded == 0 || !fighting || (hiding_ && loaded < current->magazineSize / 2)) handler->TryReload();
}

void Autopilot::SeekPickUp(const engine::Vec3& eye, double now) {
  kits::Inventory* inventory = hub_->inventory();
  if (!inventory || !pool_) return;
  const auto wanted = [&](const engine::GameObject& o) -> const PickUpWeaponItem* {
    const PickUpWeaponItem* item = o.activeInHierarchy() ? o.GetComponent<PickUpWeaponItem>() : nullptr;
    if (!item || !item->targetWeaponItem || !item->targetWeaponItem->type) return nullptr;
    // One already carried gives nothing; a new one comes with a full magazine.
    return inventory->HaveItem(*item->targetWeaponItem->type) ? nullptr : item;
  };
  if (pickUp_ && !wanted(*pickUp_)) pickUp_ = {};
  int rounds = 0;
  kits::Weapon* best = BestGun(&rounds);
  const bool low = !best || rounds <= best->magazineSize;
  if (!low) {
    pickUp_ = {};
    return;
  }
  if (pickUp_ || now < nextPickUpLook_) return;
  nextPickUpLook_ = now + 0.4;
  // The nearest drop in the open, one sight ray a look.
  engine::GameObject* nearest = nullptr;
  float nearestDistance = sightRange;
  for (const engine::Transform* child : pool_->transform().children()) {
    engine::GameObject& o = child->gameObject();
    if (!wanted(o)) continue;
    const float distance = glm::distance(o.transform().position(), eye);
    if (distance < nearestDistance) {
      nearestDistance = distance;
      nearest = &o;
    }
  }
  if (!nearest) return;
  const engine::LayerMask level = motor_ ? motor_->collisionMask : 1u;
  if (!engine::PhysicsWorld::Of(runtime()).Linecast(eye, nearest->transform().position(), level,
                                                    engine::QueryTriggers::Ignore))
    pickUp_ = nearest;
}

void Autopilot::PushStick(const engine::Vec3& direction) {
  const engine::Vec3 fwd = input_->transform().forward();
  const engine::Vec3 right{fwd.z, 0, -fwd.x};
  engine::Vec2 axis{glm::dot(direction, right), glm::dot(direction, engine::Vec3{fwd.x, 0, fwd.z})};
  const float n = glm::length(axis);
  if (n > 1e-4f) axis /= n;
  stick_->Push(axis);
}

bool Autopilot::BackOff(const engine::Vec3& here, double now, float keepAway) {
  // Away from every zombie near, the nearest counting most.
  engine::Vec3 away{0, 0, 0};
  float nearest = 1e9f;
  for (std::size_t i = soldiers_; i < bodies_.size(); ++i) {
    const engine::Vec3 d = here - bodies_[i]->transform().position();
    const float distance = glm::length(engine::Vec2{d.x, d.z});
    nearest = std::min(nearest, distance);
    if (distance < keepAway && distance > 1e-3f) away += engine::Vec3{d.x, 0, d.z} / (distance * distance);
  }
  if (nearest >= keepAway || glm::length(away) < 1e-6f) return false;
  if (now >= awayUntil_) {
    // The straightest walkable way out, turning further aside until one is found.
    auto& nav = runtime().GetOrCreate<engine::NavigationSystem>();
    const engine::Vec3 base = glm::normalize(away);
    constexpr float kTurns[] = {0, 35, -35, 70, -70, 105, -105, 140, -140};
    away_ = base;
    for (float turn : kTurns) {
      const float r = glm::radians(turn);
      const engine::Vec3 dir{base.x * std::cos(r) + base.z * std::sin(r), 0,
                             -base.x * std::sin(r) + base.z * std::cos(r)};
      if (nav.LineWalkable(here, here + dir * 2.5f)) {
        away_ = dir;
        break;
      }
    }
    awayUntil_ = now + 0.25;
  }
  PushStick(away_);
  return true;
}

int Autopilot::ZombiesNear(const engine::Vec3& here, float radius) const {
  int n = 0;
  for (std::size_t i = soldiers_; i < bodies_.size(); ++i) {
    if (Flat(bodies_[i]->transform().position(), here) <= radius) ++n;
  }
  return n;
}

void Autopilot::CloseIn(const Sighting& target, const engine::Vec3& here, double now) {
  // Just outside a zombie's reach but inside the knife's: it walks into the blade.
  if (BackOff(here, now, tooClose)) return;
  if (Flat(target.body->transform().position(), here) > strikeReach - 0.1f) {
    Steer(target.body->transform().position(), now);
  } else {
    stick_->Push({0, 0});
  }
}

bool Autopilot::Heal(double now) {
  // The kit count is hidden at zero.
  const std::optional<int> health = hud_.Number(HudWidget::kTextHealth);
  const std::optional<int> kits = hud_.Number(HudWidget::kTextMedicalKitNum);
  if (!health || !kits || *kits < 1 || static_cast<float>(*health) >= healBelow || now < nextHealTap_) return false;
  nextHealTap_ = now + 0.5;
  return hud_.Tap(HudWidget::kButtonAddMedicalKit);
}

bool Autopilot::Grenade(const engine::Vec3& here, double now) {
  WeaponHandleControl* control = WeaponHandleControl::Instance.get();
  kits::WeaponHandler* handler = hub_->weaponHandler();
  if (!control || !handler) return false;
  // The count is hidden at zero.
  const int grenades = hud_.Number(HudWidget::kTextGrenadeNum).value_or(0);
  if (grenadeUntil_ > 0) {
    // Held until it has left the hand (the stock drops) or the moment has passed.
    const bool thrown = grenades < grenadesBefore_;
    if (!thrown && now < grenadeUntil_) {
      Fire(true);
      return true;
    }
    Fire(false);
    grenadeUntil_ = 0;
    nextGrenade_ = now + 6;
    if (!gunBeforeGrenade_.empty()) control->SetWeaponByName(gunBeforeGrenade_);
    return false;
  }
  if (now < nextGrenade_ || grenades < 1 || hub_->Reload.Active()) return false;
  int crowd = 0;
  for (const engine::GameObject* body : bodies_) {
    const engine::Vec3 d = body->transform().position() - here;
    if (glm::length(engine::Vec2{d.x, d.z}) <= grenadeRadius) ++crowd;
  }
  if (crowd < grenadeCrowd) return false;
  kits::Weapon* current = handler->CurrentWeapon();
  gunBeforeGrenade_ = current && current->itemType ? current->itemType->name : std::string();
  grenadesBefore_ = grenades;
  Fire(false);
  if (!hud_.Tap(HudWidget::kButtonGrenadeBtn)) {
    nextGrenade_ = now + 2;
    return false;
  }
  grenadeUntil_ = now + 1.5;
  return true;
}

void Autopilot::ChooseAutoAttack(double now) {
  WeaponHandleControl* control = WeaponHandleControl::Instance.get();
  // The scope suspends the aid and greys the button: nothing to switch then.
  if (!control || !hud_.Shown(HudWidget::kButtonAutoFire) || hud_.Shown(HudWidget::kImageCanNotUseAutoFire) ||
      now < nextAutoFireTap_)
    return;
  const WeaponItem* weapon = control->GetCurrentWeaponItem();
  // A player lets the aid fire a gun that sprays, not a rifle that wants the scope, a launcher
  // whose rounds are few or the knife, swung only at a body within reach.
  const bool want = weapon && weapon->weaponType != WeaponType::Sniper && weapon->weaponType != WeaponType::Howitzer &&
                    weapon->weaponType != WeaponType::Knife;
  if (want == hud_.LooksOn(HudWidget::kImageAutoFire)) return;
  nextAutoFireTap_ = now + 0.5;
  hud_.Tap(HudWidget::kButtonAutoFire);
}

void Autopilot::Revive(double now) {
  if (!takeRevival || !hud_.Shown(HudWidget::kRevivalPlane) || now < nextRevivalTap_) return;
  nextRevivalTap_ = now + 0.5;
  hud_.Tap(HudWidget::kButtonRevival);
}

int Autopilot::ClockSeconds() const {
  const std::string clock = hud_.Text(HudWidget::kTextTime);
  const std::size_t colon = clock.find(':');
  if (colon == std::string::npos) return -1;
  return std::atoi(clock.c_str()) * 60 + std::atoi(clock.c_str() + colon + 1);
}

void Autopilot::ReadBombs(double now) {
  if (now < nextBombLook_) return;
  nextBombLook_ = now + 0.5;
  bombs_.clear();
  for (const kits::MinimapMarkerView& marker : kits::Minimap::GetInstance().Markers()) {
    if (marker.kind == kits::MinimapMarkerKind::Bomb && marker.target) bombs_.emplace_back(marker.target);
  }
}

bool Autopilot::Defuse(double now, bool enemyInSight) {
  if (!ModeOf(GameConst::GetInstance()->currentGameType).bombs || !hud_.bound()) return false;
  ReadBombs(now);
  // A drop of the counter is the bar's work done: that bomb is gone.
  if (const std::optional<int> left = hud_.Number(HudWidget::kTextC4BombNum)) {
    if (bombsLeft_ >= 0 && *left < bombsLeft_) bomb_ = {};
    bombsLeft_ = *left;
  }
  const bool defusing = hud_.Shown(HudWidget::kC4SliderDefuse);
  if (defusing) {
    stick_->Push({0, 0});
    return true;
  }
  const engine::Vec3 here = input_->transform().position();
  if (!bomb_ || std::find(bombs_.begin(), bombs_.end(), bomb_) == bombs_.end()) {
    bomb_ = {};
    float nearest = 1e30f;
    for (const engine::Ref<engine::GameObject>& bomb : bombs_) {
      if (!bomb) continue;
      const float distance = Flat(bomb->transform().position(), here);
      if (distance < nearest) {
        nearest = distance;
        bomb_ = bomb;
      }
    }
  }
  if (!bomb_) return false;
  // Enemies first, unless the clock leaves only the time to walk over and stand at each bomb.
  const int clock = ClockSeconds();
  const bool hurry = clock >= 0 && clock < 30 + 25 * static_cast<int>(bombs_.size());
  if (enemyInSight && !hurry) return false;
  Steer(bomb_->transform().position(), now);
  return true;
}

void Autopilot::Update() {
  if (!Bind()) return;
  engine::Runtime& rt = runtime();
  const double now = rt.time().time();
  hud_.Bind(rt);
  Revive(now);
  if (!input_->AllowGameplayInput() || hub_->Dead.Active()) {
    Fire(false);
    return;
  }
  const float dt = static_cast<float>(rt.time().deltaTime());
  if (!stick_->isHeld()) stick_->TouchDown();
  if (!pad_->isHeld()) pad_->TouchDown();

  Look(now);
  const engine::Vec3 here = input_->transform().position();
  const engine::Vec3 eye = camera_->transform().position();
  Sighting* target = ChooseTarget(now, eye);
  const bool inSight = target && Visible(*target, now);

  // Hurt lately: the damage of the last few seconds, fading.
  const float health = hub_->Health;
  if (lastHealth_ >= 0 && health < lastHealth_) recentDamage_ += lastHealth_ - health;
  recentDamage_ *= std::exp(-dt / 2.0f);
  lastHealth_ = health;
  Heal(now);

  // Standing in a bomb's zone it reloads where it stands and leaves only when hurt badly.
  const bool defusing = hud_.Shown(HudWidget::kC4SliderDefuse);
  // Cover from soldiers: the last spot no soldier could see.
  bool soldierInSight = false;
  for (const Sighting& s : known_) soldierInSight = soldierInSight || (!s.zombie && Visible(s, now));
  if (!soldierInSight) {
    cover_ = here;
    hasCover_ = true;
  }
  if (hiding_ && now >= hideUntil_ && !hub_->Reload.Active()) {
    hiding_ = false;
    nextHide_ = now + 4;
  }
  if (!hiding_ && soldierInSight && hasCover_ && now >= nextHide_ && Flat(cover_, here) < 15.0f &&
      (defusing ? recentDamage_ >= defuseLeaveDamage : hub_->Reload.Active() || recentDamage_ >= coverDamage)) {
    hiding_ = true;
    hideUntil_ = now + rt.random().Range(1.5f, 3.0f);
    recentDamage_ = 0;
  }

  // Walking: away from zombies first; into cover; over a weapon worth having; toward the enemy
  // until within fighting range (the knife's for the knife), strafing once there.
  const bool grenadeInHand = Grenade(here, now);
  const bool knife = KnifeInHand();
  // With the knife, one zombie near is the one to strike; two are the time to back off.
  const bool crowded = !knife || ZombiesNear(here, meleeCrowd) >= 2;
  if (inSight) {
    pickUp_ = {};
  } else {
    SeekPickUp(eye, now);
  }
  if (crowded && BackOff(here, now, zombieKeepAway)) {
    // the stick is set
  } else if (hiding_) {
    Steer(cover_, now);
  } else if (Defuse(now, inSight)) {
    // the stick is set
  } else if (pickUp_) {
    Steer(pickUp_->transform().position(), now);
  } else if (knife && inSight) {
    CloseIn(*target, here, now);
  } else if (inSight && glm::distance(target->at, eye) <= fightRange) {
    if (now >= strafeUntil_) {
      strafe_ = rt.random().Value() < 0.5 ? -1.0f : 1.0f;
      strafeUntil_ = now + rt.random().Range(0.8f, 2.0f);
    }
    const engine::Vec3 to = glm::normalize(engine::Vec3{target->at.x - here.x, 0, target->at.z - here.z});
    const engine::Vec3 side{to.z, 0, -to.x};
    auto& nav = rt.GetOrCreate<engine::NavigationSystem>();
    if (!nav.LineWalkable(here, here + side * (1.5f * strafe_))) strafe_ = -strafe_;
    // Zombies are met standing off; a soldier in range is circled.
    if (target->zombie) {
      stick_->Push({0, 0});
    } else {
      Steer(here + side * (1.5f * strafe_), now);
    }
  } else if (target) {
    Steer(target->at, now);
    if (!inSight && Flat(target->at, here) < 1.5f) target->searched = true;
  } else {
    Steer(Explore(), now);
  }

  // Looking: at the enemy in sight (followed as it moves), else where the feet go.
  if (inSight) {
    target->at = target->body->transform().position() + engine::Vec3{0, kAimHeight, 0};
    if (now >= wobbleUntil_) {
      engine::Random& random = rt.random();
      wobble_ =
          engine::Vec3{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)} * aimError;
      wobbleUntil_ = now + random.Range(0.3f, 0.7f);
    }
    // Within arm's length the thumb's unsteadiness matters little.
    Aim(target->at + wobble_ * (knife ? 0.25f : 1.0f), dt);
  } else if (hiding_ && target) {
    Aim(target->at, dt);  // watching the corner it will come round
  } else {
    const engine::Vec3 ahead = corner_ < path_.size() ? path_[corner_] : here + input_->transform().forward();
    Aim(engine::Vec3{ahead.x, eye.y, ahead.z}, dt);
  }
  if (grenadeInHand) return;

  bool fire = false;
  if (inSight && now - target->firstSeenAt >= target->reaction &&
      (!knife || Flat(target->body->transform().position(), here) <= strikeReach)) {
    const engine::Vec3 view = camera_->transform().forward();
    const engine::Vec3 to = target->at + wobble_ * (knife ? 0.25f : 1.0f) - eye;
    const float distance = glm::length(to);
    const float off = glm::degrees(std::acos(std::clamp(glm::dot(view, to / distance), -1.0f, 1.0f)));
    fire = off <= std::max(1.5f, glm::degrees(std::atan2(0.3f, distance)));
  }
  Fire(fire);
  Supply(inSight);
  ChooseAutoAttack(now);

  // Walked into something the path did not foresee: find a new way.
  if (now >= stuckCheckAt_ + kStuckSeconds) {
    if (Flat(here, stuckFrom_) < 0.3f) {
      pathAt_ = -1e9;
      hasWander_ = false;
    }
    stuckFrom_ = here;
    stuckCheckAt_ = now;
  }
}

}  // namespace korvadine::app
