/*
 * Shows the health of fighters on screen and keeps bars and labels turned toward the player.
 * CrossHairHp is given a target through SetTracked and rewrites its label every frame;
 * EnemyBloodSlider fills a bar from an AIPlayer or, failing that, a zombie body. The bar and
 * LookAt turn in Update and are straightened in LateUpdate, so the correction has to run after the
 * turn. WeaponZoomSelected sends an event when its object is switched on or off.
 */
#include "game/combat/aim_controls.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/combat/ai_player.h"
#include "game/core/event_dispatcher.h"
#include "game/core/mode_table.h"
#include "game/match/match_plan.h"
#include "kits/creature_ai/zombie_body.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/ragdoll/hit_box.h"
#include "kits/ragdoll/ragdoll_manager.h"
#include "kits/tactical_ai/soldier_registry.h"

namespace korvadine {

namespace {

constexpr engine::Color kTeammateGreen{0, 1, 0, 1};
constexpr engine::Color kEnemyRed{1, 0, 0, 1};

// Gives null when no object carries the player tag. The bar and LookAt ask only in Start, so
// without a player at that point they do not turn.
engine::Transform* Player(engine::Runtime& rt) {
  engine::GameObject* player = rt.FindWithTag(kits::kPlayerTag);
  return player ? &player->transform() : nullptr;
}

// Keeps the yaw (and, when asked, the roll) of a turn toward the player.
void KeepUpright(engine::Transform& t, bool keepRoll) {
  engine::Vec3 euler = t.eulerAngles();
  euler.x = 0;
  if (!keepRoll) euler.z = 0;
  t.SetEulerAngles(euler);
}

}  // namespace

std::string HealthLabelText(float percent) {
  const float rounded = std::round(percent);  // half away from zero
  // Written as a negation so that NaN also gives an empty text. 0.4 rounds to 0 and shows nothing,
  // while 0.5 shows "HP: 1%".
  if (!(rounded > 0)) return "";
  return fmt::format("HP: {}%", static_cast<long>(rounded));
}

// ---- CrossHairHp ----

engine::Ref<CrossHairHp> CrossHairHp::instance;

void CrossHairHp::Awake() {
  instance = this;
  if (!Player) {
    if (engine::GameObject* player = runtime().FindWithTag(kits::kPlayerTag))
      Player = player->GetComponent<kits::PlayerEventHub>();
  }
}

// A hit box knows its ragdoll manager, so the search begins under that object. The search from the
// root serves targets without a hit box, a manager or an AIPlayer beneath it.
AIPlayer* CrossHairHp::CombatantOf(engine::Transform& target) {
  if (auto* box = target.gameObject().GetComponent<kits::HitBox>()) {
    if (kits::RagdollManager* manager = box->manager()) {
      if (auto* ai = manager->gameObject().GetComponentInChildren<AIPlayer>(true)) return ai;
    }
  }
  return target.root().gameObject().GetComponentInChildren<AIPlayer>(true);
}

AIPlayer* CrossHairHp::TrackedCombatant(engine::Transform& target) {
  // Searches again when the target changes or the remembered fighter is gone. A target without a
  // fighter is searched on each call, because an empty result does not count as remembered.
  if (combatantFor_.get() != &target || !combatant_) {
    combatantFor_ = &target;
    combatant_ = CombatantOf(target);
  }
  return combatant_.get();
}

kits::ZombieBody* CrossHairHp::TrackedZombie(engine::Transform& target) {
  // Keeps its own target beside the one in TrackedCombatant; with a shared one, either lookup
  // would make the other's result seem current.
  if (zombieFor_.get() != &target || !zombie_) {
    zombieFor_ = &target;
    zombie_ = target.root().gameObject().GetComponentInChildren<kits::ZombieBody>(true);
  }
  return zombie_.get();
}

void CrossHairHp::SetTracked(engine::Transform* target) {
  m_CurrentTrackedEnemy = target;
  const AIPlayer* ai = target ? TrackedCombatant(*target) : nullptr;
  // The side is read once per call and Update colours the label from it. No target, or one without
  // a fighter, counts as not a teammate.
  isTeamer = ai && ai->isTeamer;
}

void CrossHairHp::Update() {
  engine::ui::Text* label = nameLable.get();
  if (!label) return;
  engine::Transform* target = m_CurrentTrackedEnemy.get();
  label->SetEnabled(target != nullptr);
  if (!target) return;
  if (ModeOf(MatchPlan::RunningMode()).enemies == EnemySet::HumanZombies) {
    const kits::ZombieBody* body = TrackedZombie(*target);
    // Both counts must be above 0, which also guards the division. They are whole numbers, so they
    // are converted first: 45 of 60 gives 75, not 0.
    label->text = body && body->currentHealth > 0 && body->startingHealth > 0
                      ? HealthLabelText(100.0f * static_cast<float>(body->currentHealth) /
                                        static_cast<float>(body->startingHealth))
                      : "";
    return;
  }
  label->color = isTeamer ? kTeammateGreen : kEnemyRed;
  const AIPlayer* ai = TrackedCombatant(*target);
  label->text = ai ? HealthLabelText(ai->GetHealthPrecent()) : "";
}

// ---- EnemyBloodSlider ----

void EnemyBloodSlider::Start() {
  if (!_bloodSlideImg && transform().childCount() > 0) {
    _bloodSlideImg = transform().GetChild(0)->gameObject().GetComponent<engine::ui::Image>();
  }
  if (!_tartgetPlayer) _tartgetPlayer = Player(runtime());
  // The zombie body is only a substitute, looked up when no AIPlayer was assigned; HealthPercent
  // asks in the same order.
  if (!_targetAIPlayer) _zombieBody = transform().root().gameObject().GetComponent<kits::ZombieBody>();
}

float EnemyBloodSlider::HealthPercent() const {
  if (const AIPlayer* ai = _targetAIPlayer.get()) return ai->GetHealthPrecent();
  const kits::ZombieBody* body = _zombieBody.get();
  if (!body || body->startingHealth <= 0) return 0;
  return std::max(0.0f, 100.0f * static_cast<float>(body->currentHealth) / static_cast<float>(body->startingHealth));
}

void EnemyBloodSlider::Update() {
  if (_tartgetPlayer) transform().LookAt(*_tartgetPlayer);
  const float percent = HealthPercent();
  // Without any source of health the percentage is 0 as well, so such a bar is hidden like that of
  // a dead fighter.
  if (engine::Transform* parent = transform().parent()) parent->gameObject().SetActive(percent > 0);
  if (_bloodSlideImg) _bloodSlideImg->SetFillAmount(percent / 100.0f);
}

// LookAt also tilts the bar up or down; this removes the tilt after Update and leaves yaw and
// roll.
void EnemyBloodSlider::LateUpdate() { KeepUpright(transform(), true); }

// ---- LookAt ----

void LookAt::Start() {
  if (!_tartgetPlayer) _tartgetPlayer = Player(runtime());
}

void LookAt::Update() {
  if (_tartgetPlayer) transform().LookAt(*_tartgetPlayer);
}

void LookAt::LateUpdate() { KeepUpright(transform(), false); }

// ---- WeaponZoomSelected ----

void WeaponZoomSelected::OnEnable() {
  announce_ = engine::Delay(
      *this, 0.05, [this] { Events().TriggerEvent(EventStringEnum::OnAWMSelected, true, gameObject().name()); });
}

void WeaponZoomSelected::OnDisable() {
  // Cancels an announcement still waiting. If the object is switched off within 0.05 seconds, the
  // late "true" would otherwise arrive after the "false" and be the last word listeners hear.
  StopCoroutine(announce_);
  Events().TriggerEvent(EventStringEnum::OnAWMSelected, false, gameObject().name());
}

}  // namespace korvadine
