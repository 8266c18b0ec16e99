#include "game/combat/ai_player.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/runtime.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_const.h"
#include "game/match/game_manager.h"
#include "kits/tactical_ai/soldier_health.h"

namespace korvadine {

namespace {
kits::SoldierHealth* BodyHealth(engine::GameObject* body) {
  return body ? body->GetComponentInChildren<kits::SoldierHealth>(true) : nullptr;
}
}  // namespace

void AIPlayer::Awake() {
  if (!_audioSource) _audioSource = GetComponent<engine::AudioSource>();
  _currentGameType = GameConst::GetInstance()->currentGameType;
}

void AIPlayer::OnEnable() { Events().AddEventListener(EventStringEnum::OnGameEnd, this, &AIPlayer::OnGameEnd); }

void AIPlayer::OnDisable() { Events().RemoveEventListener(EventStringEnum::OnGameEnd, this, &AIPlayer::OnGameEnd); }

void AIPlayer::SetAIPlayerHp(float targetHp) {
  _maxAIHp = targetHp;
  _enemyHealth = targetHp;
  if (kits::SoldierHealth* health = BodyHealth(AI_Player.get())) health->SetHealth(targetHp);
}

float AIPlayer::GetHealthPrecent() const {
  if (_maxAIHp <= 0) return 0;
  return std::max(0.0f, _enemyHealth / _maxAIHp * 100.0f);
}

float AIPlayer::ApplyDamage(float damage) {
  if (kits::SoldierHealth* health = BodyHealth(AI_Player.get())) {
    health->Damage(damage);
    _enemyHealth = health->GetHealth();
  }
  if (_enemyHealth > 0 && _hurtClip && _audioSource && !_audioSource->isPlaying()) {
    _audioSource->clip = _hurtClip;
    _audioSource->Play();
  }
  return _enemyHealth;
}

void AIPlayer::SetIsAIDead(bool value) {
  if (value && !isAIDead) {
    if (_deathClip && _audioSource) {
      _audioSource->clip = _deathClip;
      _audioSource->Play();
    }
    if (GameManager* driver = GameManager::Instance.get()) {
      if (isTeamer) {
        driver->OnTeamerDeath();
      } else {
        if (isHeadShot) {
          ++driver->headshotNum;
          Events().TriggerEvent(EventStringEnum::OnHeadshotEnemy);
        }
        ++driver->killEnemyNum;
        driver->OnEnemyDeath();
      }
    }
    AI_Player = {};
  }
  isAIDead = value;
}

void AIPlayer::OnGameEnd() {
  if (AI_Player) AI_Player->SetActive(false);
  gameObject().SetActive(false);
}

}  // namespace korvadine
