#include "game/combat/player_bullet_script.h"

#include "engine/runtime.h"
#include "game/combat/ai_player.h"
#include "game/core/archive_data.h"
#include "game/core/game_const.h"
#include "game/match/game_manager.h"
#include "kits/fpc/player_damage_handler.h"
#include "kits/ragdoll/hit_box.h"

namespace korvadine {

void PlayerBulletScript::DoTryHit() {
  engine::Delay(*this, _lifeTime, [this] {
    if (gameObject().activeSelf()) {
      if (GameManager* driver = GameManager::Instance.get()) driver->SpawnPool_DesSPawn(&gameObject());
    }
  });
  _currentGameType = GameConst::GetInstance()->currentGameType;
  shot_ = StartCoroutine(Shot());
}

engine::Routine PlayerBulletScript::Shot() {
  // After the frame's movement, so the ray meets the bodies where they ended up.
  co_await engine::EndOfFrame();
  if (TryHit()) TrySpawnFX();
  m_Hit.reset();  // its collider pointer is good for this frame only
}

bool PlayerBulletScript::TryHit() {
  const engine::Transform& t = transform();
  m_RayDirection = t.forward();
  // A teammate's ray starts clear of its own body.
  m_RayOrigin = isFromTeamer ? t.position() + m_RayDirection * 0.3f : t.position();
  LayerMask = isFromEnemy ? IgnoreWalkThru_EnemyTeam : ExternalBlockers;
  m_Hit = engine::Physics::Raycast(m_RayOrigin, m_RayDirection, Range, LayerMask);
  return m_Hit.has_value();
}

void PlayerBulletScript::TrySpawnFX() {
  if (!m_Hit || !m_Hit->collider) return;
  engine::GameObject& hitObject = m_Hit->collider->gameObject();
  engine::GameObject& root = hitObject.transform().root().gameObject();
  GameManager* driver = GameManager::Instance.get();

  if (root.GetComponent<kits::PlayerDamageHandler>() && !isFromTeamer) {
    if (driver) driver->DamagePlayerHealth(damage * static_cast<float>(damageSpace));
    return;
  }
  auto* hitBox = hitObject.GetComponent<kits::HitBox>();
  if (!hitBox) return;
  const bool head = hitBox->isHead();
  const float amount =
      head && !isFromTeamer ? 100.0f : hitBox->damageMultiplier * damage * static_cast<float>(damageSpace);
  runtime().log().Infof("{} hit for {}", hitObject.name(), amount);
  auto* target = hitBox->transform().root().gameObject().GetComponentInChildren<AIPlayer>(true);
  if (!target) return;
  if (isFromEnemy && !target->isTeamer) return;
  if (!isFromEnemy && target->isTeamer && _currentGameType == GameType::Team &&
      !ArchiveData::GetInstance()->GetTeamHurtIsOn()) {
    return;
  }
  if (target->IsAIDead()) return;
  const float remaining = target->ApplyDamage(amount);
  if (remaining <= 0 && !target->IsAIDead()) {
    target->isHeadShot = head;
    target->SetIsAIDead(true);
  }
}

}  // namespace korvadine
