/*
 * Gives the game's components one shared bus and a list of typed event names to use on it.
 * Events() fetches the dispatcher, which creates the bus on first use, and a component then adds,
 * removes or triggers with an EventStringEnum key. The key's argument types are checked while
 * compiling, but the bus finds handlers by the key's text, so code using the plain text meets code
 * using the key. Two keys sharing a text would share one handler list.
 */
#pragma once

#include <memory>
#include <string>

#include "game/core/event_manager.h"

namespace engine {
class GameObject;
}

namespace korvadine {

// The fixed int type makes this enum complete here, so handlers of OnGameStateChanged can take it
// by value; the full definition must name the same type.
enum class GameState : int;
class PlayFabPlayerInfo;
class C4Explosion_Competitive;

// Holder of the one bus. The bus is created on first read and lives as long as the runtime.
class EventDispatcher {
 public:
  static EventDispatcher* GetInstance();

  EventManager* GetEventManagerInstance();
  // The bus cannot be replaced; kept so callers written against the setter still compile.
  void SetEventManagerInstance(EventManager*) {}

  // Guards the creation of the bus: setting it back to false makes the next read build a new bus
  // and destroy the old one with its subscriptions.
  bool isInitEventManager = false;

 private:
  std::unique_ptr<EventManager> eventManagerInstance;
};

// Components that subscribe several handlers at once: register when enabled, unregister when
// disabled.
class EventListener {
 public:
  virtual ~EventListener() = default;
  // The bus does not filter duplicates: registering twice runs a handler twice, and one removal
  // takes away one copy.
  virtual void RegisterEvent() = 0;
  virtual void UnRegisterEvent() = 0;
};

// Every event of the game, with the argument types its handlers take.
struct EventStringEnum {
  static constexpr EventKey<float> OnSensitivityValueChanged{"ON_SENSITIVITY_VALUE_CHANGED_EVENT"};
  // A handler may take the string by value or by const reference, since both count as std::string
  // when types are compared.
  static constexpr EventKey<std::string, int, bool> OnChooseMap{"ON_CHOOSE_MAP_EVENT"};
  static constexpr EventKey<> OnVolumeChanged{"ON_VOLUME_CHANGED"};
  static constexpr EventKey<int> OnMoneyNumChanged{"ON_MONEYNUM_CHANGED"};
  static constexpr EventKey<engine::GameObject*, std::string, int> OnPickUpWeaponItem{"ON_PICK_UP_WEAPON_ITEM"};
  static constexpr EventKey<bool> OnPromotionAdsOn{"ON_Promotion_Ads_On"};
  static constexpr EventKey<> OnPlayFabLeaderBoardChanged{"On_OnPlayFabLeaderBoardChanged"};
  static constexpr EventKey<PlayFabPlayerInfo*> OnLeaderboardPlayerInfoChanged{"On_OnLeaderboardPlayerInfoChanged"};
  static constexpr EventKey<> OnPlayFabLoginSuccess{"On_OnPlayFabLoginSuccess"};
  static constexpr EventKey<> OnPlayFabHeadDownloadSuccess{"On_OnPlayFabHeadDownloadSuccess"};
  static constexpr EventKey<> OnSelfInfoChanged{"On_OnSelfInfoChanged"};
  // By plain text this event is On_OnUnlockMapByCost: the bus looks up the text, not the member's
  // name.
  static constexpr EventKey<> OnUnlockMapByMoney{"On_OnUnlockMapByCost"};
  static constexpr EventKey<std::string> OnSelectedMapChanged{"On_OnSelectedMapChanged"};
  static constexpr EventKey<> OnHighlyRecommentedDataDownload{"On_HighlyRecommentedData_DownLoad"};
  static constexpr EventKey<> OnCommonRecommentedIconChanged{"On_Common_Recommented_Icon_Chanegd"};
  static constexpr EventKey<> OnHighlyRecommentedIconChanged{"On_Highly_Recommented_Icon_Chanegd"};
  static constexpr EventKey<> OnFacebookNativeAdsLoaded{"On_FacebookNative_Ads_Loaded"};
  static constexpr EventKey<> OnHeadshotEnemy{"On_Headshot_Enemy"};
  static constexpr EventKey<> OnGameEnd{"On_Game_End"};
  static constexpr EventKey<bool> OnAWMZoomSelected{"On_AWM_ZOOM_SELECTED"};
  static constexpr EventKey<bool, std::string> OnAWMSelected{"On_AWM_SELECTED"};
  static constexpr EventKey<> OnWeaponFired{"On_Weapon_Fired"};
  static constexpr EventKey<GameState> OnGameStateChanged{"On_Game_State_Changed"};
  static constexpr EventKey<bool> OnSignInDayChanged{"On_SignIn_Day_Changed"};
  static constexpr EventKey<> OnRecievedGift{"On_Recieved_Gift"};
  static constexpr EventKey<> OnTeamHurtValueChanged{"On_TeamHurt_ValueChanged"};
  static constexpr EventKey<> OnC4BombNumChanged{"On_C4Bomb_Num_Changed"};
  static constexpr EventKey<bool, C4Explosion_Competitive*> OnPlayerEnterC4Area{"On_Player_Enter_C4_Area"};
  static constexpr EventKey<> OnGrenadeNumChanged{"On_Grenade_Num_Changed"};
  static constexpr EventKey<> OnWeaponStateChanged{"On_Weapon_State_Changed"};
  static constexpr EventKey<int> OnChallengeWaveChanged{"On_Zombie_Wave_Changed"};
  static constexpr EventKey<> OnMedicalKitNumChanged{"On_MedicalKit_Num_Changed"};
  static constexpr EventKey<> OnAutoAttackChanged{"On_AuoAttack_Changed"};
};

// Shorthand for EventDispatcher::GetInstance()->GetEventManagerInstance().
inline EventManager& Events() { return *EventDispatcher::GetInstance()->GetEventManagerInstance(); }

}  // namespace korvadine
