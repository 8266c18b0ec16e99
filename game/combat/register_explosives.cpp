/*
 * Registers the explosives, shells, tracers and hit effects by name. The three explosion types
 * share one helper that binds the fields of their common Explosion base, and the remaining types
 * bind their own members directly.
 */
#include "engine/types.h"
#include "game/combat/bomb_explosion.h"
#include "game/combat/bullet_track.h"
#include "game/combat/c4_explosion.h"
#include "game/combat/c4_explosion_competitive.h"
#include "game/combat/c4_explosion_defuse_trigger.h"
#include "game/combat/howitzer_bullet_script.h"
#include "game/combat/knife_script.h"
#include "game/combat/register_combat.h"
#include "game/combat/rpg_bullet_deal.h"
#include "game/combat/shoot_effect_script.h"

namespace korvadine {

namespace {

// The kernel's authored fields, the same on every explosive.
template <class T>
engine::TypeBuilder<T>& ExplosionFields(engine::TypeBuilder<T>& b) {
  // The pointers are to members of Explosion, so T has to derive from it. Field returns the
  // builder, which is passed on so that a caller can chain further fields.
  return b.Field("Radius", &Explosion::Radius)
      .Field("FXPrefabs", &Explosion::FXPrefabs)
      .Field("AllowCover", &Explosion::AllowCover)
      .Field("AllowMultiDamage", &Explosion::AllowMultiDamage);
}

}  // namespace

void RegisterExplosiveTypes(engine::TypeRegistry& r) {
  // Kept in a named variable because ExplosionFields takes a non-const reference, which a
  // temporary cannot bind to.
  auto competitive = r.Component<C4Explosion_Competitive>("C4Explosion_Competitive");
  ExplosionFields(competitive);
  auto charge = r.Component<C4Explosion>("C4Explosion");
  // The helper hands back the same builder, so c4StayTime is added to the shared fields of
  // C4Explosion alone.
  ExplosionFields(charge).Field("c4StayTime", &C4Explosion::c4StayTime);
  auto boom = r.Component<BombExplosion>("BombExplosion");
  ExplosionFields(boom);
  r.Component<C4Explosion_DefuseTrigger>("C4Explosion_DefuseTrigger")
      .Field("_localPlayerTag", &C4Explosion_DefuseTrigger::_localPlayerTag);
  r.Component<HowitzerBulletScript>("HowitzerBulletScript")
      .Field("boomObj", &HowitzerBulletScript::boomObj)
      .Field("speed", &HowitzerBulletScript::speed)
      .Field("ignoreLayers", &HowitzerBulletScript::ignoreLayers);
  r.Component<BulletTrack>("BulletTrack")
      .Field("moveSpeed", &BulletTrack::moveSpeed)
      .Field("destryTime", &BulletTrack::destryTime);
  r.Component<ShootEffectScript>("ShootEffectScript")
      .Field("hitParticleDuration", &ShootEffectScript::hitParticleDuration);
  r.Component<RPGBulletDeal>("RPGBulletDeal").Field("bullet", &RPGBulletDeal::bullet);
  r.Component<KnifeScript>("KnifeScript");
}

}  // namespace korvadine
