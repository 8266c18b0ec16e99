#pragma once

#include <string>
#include <string_view>

#include "game/core/game_types.h"

namespace korvadine {

// The player's persistent state on the device, read and written straight through the
// preference store (no copy kept here). Every key is "Korvadine" + a suffix; booleans are stored
// as 1/0 and read as true only for exactly 1.
class ArchiveData {
 public:
  static ArchiveData* GetInstance();

  // ---- primitive layer: prefix + key ----
  void SetLocalArchiveData(std::string_view key, int value);
  void SetLocalArchiveData(std::string_view key, float value);
  void SetLocalArchiveData(std::string_view key, std::string_view value);
  void SetLocalArchiveData(std::string_view key, const char* value) {
    SetLocalArchiveData(key, std::string_view(value));
  }
  int GetLocalArchiveData(std::string_view key, int defaultValue) const;
  float GetLocalArchiveData(std::string_view key, float defaultValue) const;
  std::string GetLocalArchiveData(std::string_view key, std::string_view defaultValue) const;
  std::string GetLocalArchiveData(std::string_view key, const char* defaultValue) const {
    return GetLocalArchiveData(key, std::string_view(defaultValue));
  }
  // True when `key` holds something other than a whole number, which a whole-number read
  // answers with its default.
  bool IsLocalArchiveValueUnreadable(std::string_view key) const;

  // ---- daily rewards ----
  int GetSignInDay() const;
  void SetSignInDay(int dayNum);
  int GetLastSignInTimeStamp() const;
  void SetLastSignInTimeStamp(int timeStamp);
  int GetLastFreeLuckDrawDay() const;
  void SetLastFreeLuckDrawDay(int day);

  // ---- settings and flags ----
  bool GetIsAutoAttack() const;
  void SetIsAutoAttack(bool value);
  bool GetTeamHurtIsOn() const;
  void SetTeamHurtIsOn(bool value);
  bool GetIsNeedCrossHair() const;
  void SetIsNeedCrossHair(int value);
  int GetIsHighEnemyNum() const;
  void SetIsHighEnemyNum(int value);
  int GetIsLowEnemyNum() const;
  void SetIsLowEnemyNum(int value);
  bool GetRateUs() const;
  void SetRateUs();
  bool GetIsRewardAWP() const;
  void SetIsRewardAWP();
  bool GetHadShowModeAnimation() const;
  void SetHadShownModeAnimation();
  float GetSensivityValue() const;
  void SetSensivityValue(float value);
  bool GetIsUseHighAIQuality() const;
  void SetIsUseHighAIQuality(int value);
  bool GetMusicIsOn() const;
  void SetMusicIsOn(bool value);
  bool GetSoundIsOn() const;
  void SetSoundIsOn(bool value);
  int GetIsNeedDownLoadLeaderboard() const;
  void SetIsNeedDownLoadLeaderboard(int num);
  int GetAPILevel() const;  // 0 until the boot code records one
  void SetAPILevel(int level);

  // ---- weapons and supplies ----
  std::string GetPlayerTryWeaponName() const;
  void SetPlayerTryWeaponName(std::string_view name);
  std::string GetPlayerLastUsedWeaponName() const;
  void SetPlayerLastUsedWeaponName(std::string_view name);
  int GetPlayerMedicalKitNum() const;
  // Stores max(num, 0); with isSaveData the local saved-data version goes up by one.
  void SetPlayerMedicalKitNum(int num, bool isSaveData);
  int GetGrenadeNum() const;
  // Stores max(num, 0) and always raises On_Grenade_Num_Changed.
  void SetGrenadeNum(int num);

  // ---- progress ----
  GameType GetGameType() const;
  void SetGameType(GameType gameType);
  std::string GetChooseMapName(GameType gameType) const;
  void SetChooseMapName(std::string_view mapName, GameType gameType);
  // Highest level reached on the map, clamped to 1..eachMapLevelCount; the mode is not part of the key.
  int GetMapLevel(std::string_view mapName, GameType gameType) const;
  void SetMapLevel(std::string_view mapName, int level, GameType gameType);
  int GetIsUnLockedNum(std::string_view mapName) const;
  void SetIsUnLockedNum(std::string_view mapName, int num);
  int GetShowModeTipsNum(GameType gameType) const;
  void SetShowModeTips(GameType gameType);

  // ---- coins and lifetime totals ----
  int GetPlayerMoney() const;
  void SetPlayerMoney(int num);  // stores max(num, 0)
  // Spends coins (negative earns); raises ON_MONEYNUM_CHANGED with the old balance when asked,
  // and always bumps the local saved-data version.
  void UseMoney(int moneyUse, bool isTrigger);
  int GetHeadshotNum() const;
  void SetHeadshotNum(int num);
  int GetKillNum() const;
  void SetKillNum(int num);
  int GetDefuseNum() const;
  void SetDefuseNum(int num);

  // ---- online identity ----
  std::string GetSelfCountryCode() const;
  void SetSelfCountryCode(std::string_view code);
  int GetSelfHeadSpriteIndex() const;
  void SetSelfHeadSpriteIndex(int index);
  std::string GetSelfName() const;
  void SetSelfName(std::string_view name);

  // ---- saved-data version (compared by the cloud save) ----
  int GetLocalSavedVersion() const;
  void SetLocalSavedVersion(int num);
  // Reads the version and stores it plus one.
  void IncreaseLocalSavedVersion();

 private:
  friend struct ArchiveKeys;  // builds the full keys once (archive_data.cpp)
  static constexpr std::string_view _gameName = "Korvadine";
};

}  // namespace korvadine
