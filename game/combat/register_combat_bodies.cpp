/*
 * Binds the combat components to the type names, and their authored members to the field names,
 * under which data refers to them. The registry receives a class and a string for each component,
 * then a string and a member pointer for each field. Nothing here creates a component or sets a
 * value.
 */
#include "engine/audio/audio_source.h"
#include "engine/template.h"
#include "engine/types.h"
#include "game/combat/ai_player.h"
#include "game/combat/match_combat.h"
#include "game/combat/opponent_skill.h"
#include "game/combat/pick_up_weapon_item.h"
#include "game/combat/player_bullet_script.h"
#include "game/combat/register_combat.h"
#include "game/core/weapon_item.h"
#include "kits/ragdoll/hit_box.h"

namespace korvadine {

void RegisterCombatBodyTypes(engine::TypeRegistry& r) {
  // The compiler checks the member pointer of a field but not its text. Renaming a member is
  // therefore free as long as the string stays, while changing the string cuts off data written
  // under the old name.
  r.Component<PickUpWeaponItem>("PickUpWeaponItem")
      .Field("targetWeaponItem", &PickUpWeaponItem::targetWeaponItem)
      .Field("audioSource", &PickUpWeaponItem::audioSource)
      .Field("pickUpClip", &PickUpWeaponItem::pickUpClip);
  // Has no fields, so data can name this component but has no registered member to set on it.
  r.Component<MatchCombat>("MatchCombat");
  r.Component<OpponentSkill>("OpponentSkill")
      .Field("levelCurve", &OpponentSkill::levelCurve)
      .Field("reactionAtTop", &OpponentSkill::reactionAtTop)
      .Field("aimErrorAtTop", &OpponentSkill::aimErrorAtTop)
      .Field("burstAtTop", &OpponentSkill::burstAtTop)
      .Field("sightAtTop", &OpponentSkill::sightAtTop)
      .Field("damageAtTop", &OpponentSkill::damageAtTop)
      .Field("speedAtTop", &OpponentSkill::speedAtTop);
  r.Component<AIPlayer>("AIPlayer")
      .Field("AI_Player", &AIPlayer::AI_Player)
      .Field("_grenadeHitbox", &AIPlayer::_grenadeHitbox)
      .Field("usedWeaponName", &AIPlayer::usedWeaponName)
      .Field("_audioSource", &AIPlayer::_audioSource)
      .Field("_hurtClip", &AIPlayer::_hurtClip)
      .Field("_deathClip", &AIPlayer::_deathClip)
      .Field("isTeamer", &AIPlayer::isTeamer);
  // Members meant for code are left out: shooterDamageScale is written by the shooter on every
  // shot, and the start and end positions belong to a single shot. The private effect templates
  // are not bound either. A member that nothing writes keeps its initializer from the class, for
  // example damage 1, Range 100 and _lifeTime 0.5.
  r.Component<PlayerBulletScript>("PlayerBulletScript")
      .Field("_woodClip", &PlayerBulletScript::_woodClip)
      .Field("_ironClip", &PlayerBulletScript::_ironClip)
      .Field("_wallClip", &PlayerBulletScript::_wallClip)
      .Field("isAWM", &PlayerBulletScript::isAWM)
      .Field("IgnoreWalkThru_EnemyTeam", &PlayerBulletScript::IgnoreWalkThru_EnemyTeam)
      .Field("IgnoreWalkThru_EnemyTeam_Team", &PlayerBulletScript::IgnoreWalkThru_EnemyTeam_Team)
      .Field("ExternalBlockers", &PlayerBulletScript::ExternalBlockers)
      .Field("isFromEnemy", &PlayerBulletScript::isFromEnemy)
      .Field("isFromTeamer", &PlayerBulletScript::isFromTeamer)
      .Field("_woodTag", &PlayerBulletScript::_woodTag)
      .Field("_ironTag", &PlayerBulletScript::_ironTag)
      .Field("_iceWallTag", &PlayerBulletScript::_iceWallTag)
      .Field("damage", &PlayerBulletScript::damage)
      .Field("isShotGun", &PlayerBulletScript::isShotGun)
      .Field("isHowitzer", &PlayerBulletScript::isHowitzer)
      .Field("howitzerBulletObj", &PlayerBulletScript::howitzerBulletObj)
      .Field("_bulletTrack", &PlayerBulletScript::_bulletTrack)
      .Field("damageSpace", &PlayerBulletScript::damageSpace)
      .Field("Range", &PlayerBulletScript::Range)
      .Field("_lifeTime", &PlayerBulletScript::_lifeTime);
}

}  // namespace korvadine
