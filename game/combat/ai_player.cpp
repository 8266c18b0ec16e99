/*
 * Ties a fighter's body, which the AI kit drives, to the rules of the match. ApplyDamage passes a
 * hit to the body's soldier or zombie health, chosen by the running mode's enemy set, and mirrors
 * what is left in _enemyHealth. SetIsAIDead then turns the first true into the death sequence:
 * sound, weapon drop, report to GameManager and release of the body. It reads isTeamer and
 * isHeadShot, so both must be set before it is called. ApplyRigidoll plays flinches and falls, at
 * once or gathered into a batch.
 */
#include "game/combat/ai_player.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "game/combat/zombie_health.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "game/core/mode_table.h"
#include "game/core/resource_manager.h"
#include "game/match/game_manager.h"
#include "game/match/match_plan.h"
#include "kits/creature_ai/zombie_body.h"
#include "kits/minimap/minimap.h"
#include "kits/ragdoll/hit_box.h"
#include "kits/ragdoll/ragdoll_manager.h"
#include "kits/tactical_ai/aim_rotation.h"
#include "kits/tactical_ai/soldier_health.h"

namespace korvadine {

namespace {
kits::SoldierHealth* BodyHealth(engine::GameObject* body) {
  return body ? body->GetComponentInChildren<kits::SoldierHealth>(true) : nullptr;
}
ZombieHealth* BodyZombie(engine::GameObject* body) {
  return body ? body->GetComponentInChildren<ZombieHealth>(true) : nullptr;
}
kits::RagdollManager* BodyRagdoll(engine::GameObject* body) {
  return body ? body->GetComponentInChildren<kits::RagdollManager>(true) : nullptr;
}
}  // namespace

void AIPlayer::Awake() {
  if (!_audioSource) _audioSource = GetComponent<engine::AudioSource>();
}

void AIPlayer::Start() {
  engine::GameObject* body = AI_Player.get();
  if (!body) return;
  if (auto* aim = body->GetComponentInChildren<kits::AimRotation>(true)) {
    aim->highQuality = ArchiveData::GetInstance()->GetIsUseHighAIQuality();
  }
  if (ModeOf(MatchPlan::RunningMode()).enemies != EnemySet::HumanZombies) return;
  DelayTimeCallBack(kBoneColliderDelay, [this] {
    // The body is looked up again when the timer fires, since a death within the delay has cleared
    // AI_Player by then.
    if (kits::RagdollManager* ragdoll = BodyRagdoll(AI_Player.get())) ragdoll->EnableBoneColliders();
  });
  // A zombie can die by a blow that bypasses this component (a grenade hits its health directly).
  if (ZombieHealth* zombie = BodyZombie(body)) {
    if (kits::ZombieBody* kit = zombie->EmeraldComponent()) {
      kit->died.Add(*this, [this](kits::ZombieBody&) { ZombieBodyGone(); });
    }
  }
}

void AIPlayer::OnEnable() { Events().AddEventListener(EventStringEnum::OnGameEnd, this, &AIPlayer::OnGameEnd); }

void AIPlayer::OnDisable() { Events().RemoveEventListener(EventStringEnum::OnGameEnd, this, &AIPlayer::OnGameEnd); }

void AIPlayer::SetAIPlayerHp(float targetHp) {
  _maxAIHp = targetHp;
  _enemyHealth = targetHp;
  if (ModeOf(MatchPlan::RunningMode()).enemies == EnemySet::HumanZombies) {
    // Zombie health is a whole number, so a target of 99.9 gives the body 99 while _maxAIHp keeps
    // 99.9.
    if (ZombieHealth* zombie = BodyZombie(AI_Player.get())) zombie->SetZombieHpNum(static_cast<int>(targetHp));
  } else if (kits::SoldierHealth* health = BodyHealth(AI_Player.get())) {
    health->SetHealth(targetHp);
  }
}

float AIPlayer::GetHealthPrecent() const {
  // Guards the division while no health has been set. With 30 left of 120 the result is 25; an
  // overkill to -10 gives 0.
  if (_maxAIHp <= 0) return 0;
  return std::max(0.0f, _enemyHealth / _maxAIHp * 100.0f);
}

float AIPlayer::ApplyDamage(float damage) {
  if (engine::GameObject* body = AI_Player.get()) {
    // Damage can raise the zombie's died signal before it returns. The flag makes ZombieBodyGone
    // ignore that signal, so the death is not run in the middle of this call.
    applyingDamage_ = true;
    if (ModeOf(MatchPlan::RunningMode()).enemies == EnemySet::HumanZombies) {
      if (ZombieHealth* zombie = BodyZombie(body)) {
        zombie->Damage(damage, false);
        _enemyHealth = static_cast<float>(zombie->CurrentHealth());
      }
    } else if (kits::SoldierHealth* health = BodyHealth(body)) {
      health->Damage(damage);
      _enemyHealth = health->GetHealth();
    }
    applyingDamage_ = false;
  }
  // A killing hit plays no hurt sound, and a sound still playing is not restarted by rapid hits.
  if (_enemyHealth > 0 && _hurtClip && _audioSource && !_audioSource->isPlaying()) {
    _audioSource->clip = _hurtClip;
    _audioSource->Play();
  }
  return _enemyHealth;
}

void AIPlayer::ApplyDamageGrenade(const engine::Vec3& direction) {
  // The death state must be settled first, because the reaction below chooses fall or flinch by
  // IsAIDead(). Anything under 1 counts as dead here: 100.5 health leaves 0.5 and dies.
  SetIsAIDead(ApplyDamage(100) < 1);
  kits::HitBox* hitbox = _grenadeHitbox.get();
  const std::vector<int> parts{hitbox ? hitbox->boneIndex : 0};
  ApplyRigidoll(parts, direction * 15.0f, hitbox, IsAIDead(), true);
}

void AIPlayer::ApplyRigidoll(const std::vector<int>& parts, const engine::Vec3& addForce, kits::HitBox* hitbox,
                             bool isdead, bool isShotGun) {
  // Held as a Ref and tested before use, because the batched callbacks run after this call has
  // returned. Without a hit box it is empty and no batched reaction or fall plays.
  const engine::Ref<kits::RagdollManager> manager(hitbox ? hitbox->manager() : nullptr);
  if (isShotGun) {
    if (isdead) {
      shottedCallBack_Dead = [manager, parts, addForce] {
        if (manager) manager->StartRagdoll(parts, addForce);
      };
    } else {
      shottedCallBack = [manager, parts, addForce] {
        if (manager) manager->StartHitReaction(parts, addForce);
      };
    }
    // Only the first pellet starts the wait. Later ones replace the stored callback of their kind,
    // so eight pellets make one reaction, with the parts and force of the last.
    if (!isPlayingShotGun) {
      isPlayingShotGun = true;
      StartCoroutine(ShotGunCoroutine(kShotGunBatch));
    }
    return;
  }
  if (isdead) {
    if (manager) manager->StartRagdoll(parts, addForce);
    return;
  }
  // A soldier flinches where its explosion box is, whatever bone the bullet met.
  if (kits::HitBox* grenade = _grenadeHitbox.get()) {
    if (kits::RagdollManager* own = grenade->manager()) own->StartHitReaction({grenade->boneIndex}, addForce);
    return;
  }
  if (manager) manager->StartHitReaction(parts, addForce);
}

engine::Routine AIPlayer::ShotGunCoroutine(double seconds) {
  co_await engine::Wait(seconds);
  // A fall wins over a flinch.
  if (shottedCallBack_Dead) {
    shottedCallBack_Dead();
  } else if (shottedCallBack) {
    shottedCallBack();
  }
  // Both are cleared, including a flinch that lost to a fall, so that nothing stale plays after
  // the next blast.
  shottedCallBack = nullptr;
  shottedCallBack_Dead = nullptr;
  isPlayingShotGun = false;
}

void AIPlayer::SetIsAIDead(bool value) {
  if (value && !isAIDead) {
    // Set before anything is reported, so a nested call with true cannot count the same death
    // twice.
    isAIDead = true;
    if (_deathClip && _audioSource) {
      _audioSource->clip = _deathClip;
      _audioSource->Play();
    }
    const bool zombieMatch = ModeOf(MatchPlan::RunningMode()).enemies == EnemySet::HumanZombies;
    if (zombieMatch) {
      DelayTimeCallBack(kZombieDropDelay, [this] {
        // The position is read when the delay ends, not at the moment of death. Destroying the
        // object comes last because the effect and the drop still use its members.
        deathPosition = transform().position();
        if (const engine::Template* effect = ResourceManager::GetInstance()->ZombieDeathEffect()) {
          runtime().Instantiate(*effect, deathPosition, engine::Quat(1, 0, 0, 0));
        }
        if (GameManager* driver = GameManager::Instance.get())
          driver->CreatePickUpWeaponItem(deathPosition, usedWeaponName);
        runtime().Destroy(&gameObject());
      });
      // Has to happen before AI_Player is cleared below, since the body is the key to its marker.
      kits::Minimap::GetInstance().RemoveMarker(AI_Player.get());
    }
    if (GameManager* driver = GameManager::Instance.get()) {
      // A teammate's death is only reported: it adds no kill or headshot, and outside zombie
      // matches it drops no weapon.
      if (isTeamer) {
        driver->OnTeamerDeath();
      } else {
        if (isHeadShot) {
          ++driver->headshotNum;
          Events().TriggerEvent(EventStringEnum::OnHeadshotEnemy);
        }
        if (!zombieMatch) DelayTimeCallBack(kDropDelay, [this] { DropWeapon(); });
        ++driver->killEnemyNum;
        driver->OnEnemyDeath();
      }
    }
    // From here on ApplyDamage finds no body and returns the last health unchanged.
    AI_Player = {};
  }
  isAIDead = value;
}

void AIPlayer::DropWeapon() {
  deathPosition = transform().position();
  if (GameManager* driver = GameManager::Instance.get()) driver->CreatePickUpWeaponItem(deathPosition, usedWeaponName);
}

// Handles only deaths that came from outside ApplyDamage. Health is set to 0 by hand because no
// damage call has mirrored it.
void AIPlayer::ZombieBodyGone() {
  if (applyingDamage_ || isAIDead) return;
  _enemyHealth = 0;
  SetIsAIDead(true);
}

void AIPlayer::OnGameEnd() {
  // A body already released at death is not touched here.
  if (AI_Player) AI_Player->SetActive(false);
  gameObject().SetActive(false);
}

engine::RoutineHandle AIPlayer::DelayTimeCallBack(double seconds, std::function<void()> callback) {
  return engine::Delay(*this, seconds, std::move(callback));
}

}  // namespace korvadine
