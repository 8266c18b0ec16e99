/*
 * Resolves one shot. DoTryHit starts the lifetime timer and the Shot routine, which waits for the
 * end of the frame, casts a single ray and either sends a tracer or shell along the view or hands
 * the hit to TrySpawnFX. There the player, a launcher shell, a body and a plain surface are tried
 * in that order. These steps share m_Hit, which Shot clears at its end, so they must not be called
 * outside it. The isFromEnemy and isFromTeamer flags must be set before the ray is cast, as they
 * decide its mask, its origin and whom it may hurt.
 */
#include "game/combat/player_bullet_script.h"

#include "engine/audio/audio_source.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "engine/ui/camera.h"
#include "game/combat/ai_player.h"
#include "game/combat/bullet_track.h"
#include "game/combat/howitzer_bullet_script.h"
#include "game/combat/shoot_effect_script.h"
#include "game/combat/zombie_box.h"
#include "game/core/archive_data.h"
#include "game/core/mode_table.h"
#include "game/core/resource_manager.h"
#include "game/match/game_manager.h"
#include "game/match/match_plan.h"
#include "kits/fpc/camera_shake.h"
#include "kits/fpc/player_damage_handler.h"
#include "kits/ragdoll/hit_box.h"

namespace korvadine {

namespace {
constexpr float kPlayerHitShake = 0.01f;
// Both pushes multiply a direction, so a killing hit throws the body five times as hard as one it
// survives.
constexpr float kFlinchPush = 2;
constexpr float kFallPush = 10;
}  // namespace

// The resource manager must exist before a bullet wakes, as it is used unchecked. A missing effect
// or audio source is tolerated, because the later steps test for null.
void PlayerBulletScript::Awake() {
  ResourceManager* resources = ResourceManager::GetInstance();
  _woodEffect = resources->WoodEffect();
  _ironEffect = resources->IronEffect();
  _bloodEffect = resources->BloodEffect();
  _bloodEffect_Zombie = resources->BloodEffect_Zombie();
  _groundEffect = resources->GroundEffect();
  _iceWallEffect = resources->IceWallEffect();
  audio_ = GetComponent<engine::AudioSource>();
}

void PlayerBulletScript::DoTryHit() {
  engine::Delay(*this, _lifeTime, [this] {
    // A bullet that was already put away is not returned to the pool a second time.
    if (gameObject().activeSelf()) {
      if (GameManager* driver = GameManager::Instance.get()) driver->SpawnPool_DesSPawn(&gameObject());
    }
  });
  // Kept now for the tracer, because the ray starts from wherever the bullet is at the end of the
  // frame.
  _startPositon = transform().position();
  shot_ = StartCoroutine(Shot());
}

engine::Routine PlayerBulletScript::Shot() {
  // After the frame's movement, so the ray meets the bodies where they ended up.
  co_await engine::EndOfFrame();
  if (TryHit()) {
    TrySpawnFX();
  } else if (const engine::ui::Camera* camera = engine::ui::Camera::Main(runtime())) {
    // A miss runs along the view.
    const engine::Vec3 far = transform().position() + camera->transform().forward() * kMissDistance;
    // The true flag tells the shell it was fired at nothing, so it goes by its fuse. Other bullets
    // only draw a tracer to the far point.
    if (isHowitzer && howitzerBulletObj) {
      HowitzerDoCreate(far, true);
    } else {
      _endPosition = far;
      CreateBulletTrack();
    }
  }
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
  _endPosition = m_Hit->point;
  // Drawn before the kind of target is known, so player, body and surface hits all get a tracer;
  // launcher shots are skipped inside the call.
  CreateBulletTrack();
  engine::GameObject& hitObject = m_Hit->collider->gameObject();
  engine::GameObject& root = hitObject.transform().root().gameObject();

  // With damage 10, a shooter scale of 1.5 and a damageSpace of 2 the player loses 30. A
  // teammate's bullet does not stop here and goes on to the checks below.
  if (root.GetComponent<kits::PlayerDamageHandler>() && !isFromTeamer) {
    if (GameManager* driver = GameManager::Instance.get())
      driver->DamagePlayerHealth(damage * shooterDamageScale * static_cast<float>(damageSpace));
    if (auto* shake = root.GetComponentInChildren<kits::CameraShake>(true)) shake->Shake(kPlayerHitShake);
    return;
  }
  // The shell does the damage.
  if (isHowitzer && howitzerBulletObj) {
    HowitzerDoCreate(m_Hit->point, false);
    return;
  }
  if (hitObject.GetComponent<kits::HitBox>() || hitObject.GetComponent<ZombieBox>()) {
    HitBody(hitObject);
    return;
  }
  HitSurface(hitObject);
}

// Returns true once the target has taken damage and false when the hit is refused, be it for a
// missing AIPlayer, the wrong side or a target already dead.
bool PlayerBulletScript::HitBody(engine::GameObject& hitObject) {
  const engine::RaycastHit hit = *m_Hit;
  const engine::Template* blood =
      ModeOf(MatchPlan::RunningMode()).enemies == EnemySet::HumanZombies && _bloodEffect_Zombie ? _bloodEffect_Zombie
                                                                                                : _bloodEffect;
  // A wave zombie's volume: the bullet is the blow the creature kit feels.
  if (auto* box = hitObject.GetComponent<ZombieBox>(); box && !hitObject.GetComponent<kits::HitBox>()) {
    // Enemy bullets do not hurt wave zombies, and a dead one takes no further blows.
    if (isFromEnemy || box->isDead) return false;
    box->Damga(damage * shooterDamageScale * static_cast<float>(damageSpace));
    if (const engine::Template* zombieBlood = _bloodEffect_Zombie ? _bloodEffect_Zombie : _bloodEffect) {
      SpawnObj(hit.point, zombieBlood, hit);
    }
    return true;
  }
  auto* hitBox = hitObject.GetComponent<kits::HitBox>();
  const bool head = hitBox->isHead();
  // A head hit not fired by a teammate deals the fixed kHeadShotDamage, whatever the shooter's
  // scale. Otherwise a multiplier of 0.5, damage 20, a scale of 1.5 and a damageSpace of 1 make
  // 15.
  const float amount = head && !isFromTeamer
                           ? kHeadShotDamage
                           : hitBox->damageMultiplier * damage * shooterDamageScale * static_cast<float>(damageSpace);
  // Written before the side and death checks below, so a line in the log does not prove that
  // damage was dealt.
  runtime().log().Infof("{} hit for {}", hitObject.name(), amount);
  const std::vector<int> parts{hitBox->boneIndex};
  auto* target = hitBox->transform().root().gameObject().GetComponentInChildren<AIPlayer>(true);
  if (!target) return false;
  if (isFromEnemy && !target->isTeamer) return false;
  if (!isFromEnemy && target->isTeamer && ModeOf(MatchPlan::RunningMode()).teammates &&
      !ArchiveData::GetInstance()->GetTeamHurtIsOn()) {
    return false;
  }
  if (target->IsAIDead()) return false;
  const float remaining = target->ApplyDamage(amount);
  // Health left means a flinch, and health gone on a body not yet marked dead means the fall. If
  // ApplyDamage itself marked the target dead, neither branch runs and the death is not set twice.
  if (remaining > 0 && !target->IsAIDead()) {
    target->ApplyRigidoll(parts, m_RayDirection * kFlinchPush, hitBox, false, isShotGun);
  } else if (!target->IsAIDead()) {
    // Set before the death, so that it is already in place for whatever SetIsAIDead sets off.
    target->isHeadShot = head;
    target->SetIsAIDead(true);
    target->ApplyRigidoll(parts, transform().forward() * kFallPush, hitBox, true, isShotGun);
  }
  if (!blood) return true;
  SpawnObj(hit.point, blood, hit);
  return true;
}

// An unknown tag gets the ground effect with the wall sound. Ice walls change only the effect and
// keep that sound.
void PlayerBulletScript::HitSurface(const engine::GameObject& hitObject) {
  const std::string& tag = hitObject.tag();
  const engine::Template* effect = _groundEffect;
  const engine::AudioClip* clip = _wallClip;
  if (tag == _woodTag) {
    effect = _woodEffect;
    clip = _woodClip;
  } else if (tag == _ironTag) {
    effect = _ironEffect;
    clip = _ironClip;
  } else if (tag == _iceWallTag) {
    effect = _iceWallEffect;
  }
  if (effect) SpawnObj(m_Hit->point, effect, *m_Hit);
  if (clip && audio_) audio_->PlayOneShot(*clip);
}

void PlayerBulletScript::SpawnObj(const engine::Vec3& position, const engine::Template* tmpl,
                                  const engine::RaycastHit& hit) {
  GameManager* driver = GameManager::Instance.get();
  if (!driver || !tmpl) return;
  engine::GameObject* effect = driver->SpawnPool_Spawn(*tmpl, position, engine::Quat(1, 0, 0, 0));
  if (!effect) return;
  // Turns the effect to face into the surface: a hit at (0, 0, 5) with normal (0, 0, -1) looks at
  // (0, 0, 6).
  effect->transform().LookAt(position - hit.normal);
  if (auto* fx = effect->GetComponent<ShootEffectScript>()) fx->DesSpawn();
}

void PlayerBulletScript::CreateBulletTrack() {
  if (!_bulletTrack || isHowitzer) return;
  engine::GameObject* copy = runtime().Instantiate(*_bulletTrack);
  if (auto* track = copy->GetComponent<BulletTrack>()) {
    track->DoMove(_startPositon, _endPosition);
  } else {
    // Tracers are not pooled: BulletTrack destroys its own object, so a copy without that
    // component has to be destroyed here or it would stay in the scene.
    runtime().Destroy(copy);
  }
}

void PlayerBulletScript::HowitzerDoCreate(const engine::Vec3& target, bool timeDoBomb) {
  engine::Runtime& rt = runtime();
  engine::Vec3 start = transform().position();
  // The ray started at the bullet, but the shell leaves from the tagged object when the scene has
  // one, so its path to the target can differ from the ray's.
  if (engine::GameObject* fire = rt.FindWithTag("RPGFirePosition")) start = fire->transform().position();
  engine::GameObject* shell = rt.Instantiate(*howitzerBulletObj, start, transform().rotation());
  shell->SetActive(true);
  if (auto* script = shell->GetComponent<HowitzerBulletScript>()) script->DoMove(start, target, timeDoBomb);
}

}  // namespace korvadine
