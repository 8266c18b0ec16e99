#include "game/core/archive_data.h"

#include <algorithm>
#include <limits>

#include "engine/device/prefs_store.h"
#include "engine/runtime.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_config.h"

namespace korvadine {

namespace {
engine::PrefsStore& Store() { return engine::Runtime::Current().prefs(); }

// The chosen-map key has no suffix for Normal; the mode-tips key always has one.
std::string ModeSuffix(GameType type) { return type == GameType::Normal ? "" : ToString(type); }
}  // namespace

ArchiveData* ArchiveData::GetInstance() { return &engine::Runtime::Current().Singleton<ArchiveData>(); }

std::string ArchiveData::Key(std::string_view suffix) const {
  std::string key = _gameName;
  key += suffix;
  return key;
}

void ArchiveData::SetLocalArchiveData(std::string_view key, int value) { Store().SetInt(Key(key), value); }
void ArchiveData::SetLocalArchiveData(std::string_view key, float value) { Store().SetFloat(Key(key), value); }
void ArchiveData::SetLocalArchiveData(std::string_view key, std::string_view value) {
  Store().SetString(Key(key), value);
}
int ArchiveData::GetLocalArchiveData(std::string_view key, int defaultValue) const {
  return Store().GetInt(Key(key), defaultValue);
}
float ArchiveData::GetLocalArchiveData(std::string_view key, float defaultValue) const {
  return Store().GetFloat(Key(key), defaultValue);
}
std::string ArchiveData::GetLocalArchiveData(std::string_view key, std::string_view defaultValue) const {
  return Store().GetString(Key(key), defaultValue);
}

bool ArchiveData::GetBool(std::string_view suffix, bool defaultValue) const {
  return GetLocalArchiveData(suffix, defaultValue ? 1 : 0) == 1;
}
void ArchiveData::SetBool(std::string_view suffix, bool value) { SetLocalArchiveData(suffix, value ? 1 : 0); }

int ArchiveData::GetSignInDay() const { return GetLocalArchiveData("SignInTotalDays", 1); }
void ArchiveData::SetSignInDay(int dayNum) { SetLocalArchiveData("SignInTotalDays", dayNum); }
int ArchiveData::GetLastSignInTimeStamp() const { return GetLocalArchiveData("SignInTime_Stamp", 0); }
void ArchiveData::SetLastSignInTimeStamp(int timeStamp) { SetLocalArchiveData("SignInTime_Stamp", timeStamp); }
int ArchiveData::GetLastFreeLuckDrawDay() const { return GetLocalArchiveData("FreeLuckDrawDay", -1); }
void ArchiveData::SetLastFreeLuckDrawDay(int day) { SetLocalArchiveData("FreeLuckDrawDay", day); }

bool ArchiveData::GetIsAutoAttack() const { return GetBool("IsAutoAttack", false); }
void ArchiveData::SetIsAutoAttack(bool value) { SetBool("IsAutoAttack", value); }
bool ArchiveData::GetTeamHurtIsOn() const { return GetBool("IsTeamerHurt", false); }
void ArchiveData::SetTeamHurtIsOn(bool value) { SetBool("IsTeamerHurt", value); }
bool ArchiveData::GetIsNeedCrossHair() const { return GetBool("IsNeedCrossHair", false); }
void ArchiveData::SetIsNeedCrossHair(int value) { SetLocalArchiveData("IsNeedCrossHair", value); }
int ArchiveData::GetIsHighEnemyNum() const { return GetLocalArchiveData("IsHighEnemyNum", 0); }
void ArchiveData::SetIsHighEnemyNum(int value) { SetLocalArchiveData("IsHighEnemyNum", value); }
int ArchiveData::GetIsLowEnemyNum() const { return GetLocalArchiveData("IsLowEnemyNum_ByPhoneLevel", 0); }
void ArchiveData::SetIsLowEnemyNum(int value) { SetLocalArchiveData("IsLowEnemyNum_ByPhoneLevel", value); }
bool ArchiveData::GetRateUs() const { return GetBool("RateUsOrNo", false); }
void ArchiveData::SetRateUs() { SetBool("RateUsOrNo", true); }
bool ArchiveData::GetIsRewardAWP() const { return GetBool("IsRewardAWP", false); }
void ArchiveData::SetIsRewardAWP() { SetBool("IsRewardAWP", true); }
bool ArchiveData::GetHadShowModeAnimation() const { return GetBool("sHadShownModeAnimations", false); }
void ArchiveData::SetHadShownModeAnimation() { SetBool("sHadShownModeAnimations", true); }
float ArchiveData::GetSensivityValue() const { return GetLocalArchiveData("Sensivity", 0.2f); }
void ArchiveData::SetSensivityValue(float value) { SetLocalArchiveData("Sensivity", value); }
bool ArchiveData::GetIsUseHighAIQuality() const { return GetBool("HighAIQuality", false); }
void ArchiveData::SetIsUseHighAIQuality(int value) { SetLocalArchiveData("HighAIQuality", value); }
bool ArchiveData::GetMusicIsOn() const { return GetBool("IsMusicOn", true); }
void ArchiveData::SetMusicIsOn(bool value) { SetBool("IsMusicOn", value); }
bool ArchiveData::GetSoundIsOn() const { return GetBool("IsSoundOn", true); }
void ArchiveData::SetSoundIsOn(bool value) { SetBool("IsSoundOn", value); }
int ArchiveData::GetIsNeedDownLoadLeaderboard() const { return GetLocalArchiveData("IsNeedDownLoadLeaderboard", 0); }
void ArchiveData::SetIsNeedDownLoadLeaderboard(int num) { SetLocalArchiveData("IsNeedDownLoadLeaderboard", num); }
void ArchiveData::SetAPILevel(int level) { SetLocalArchiveData("PlayerAPILevel", level); }

std::string ArchiveData::GetPlayerTryWeaponName() const { return GetLocalArchiveData("TryWeaponString", "null"); }
void ArchiveData::SetPlayerTryWeaponName(std::string_view name) { SetLocalArchiveData("TryWeaponString", name); }
std::string ArchiveData::GetPlayerLastUsedWeaponName() const {
  return GetLocalArchiveData("LastUsedWeaponDisplayName", "");
}
void ArchiveData::SetPlayerLastUsedWeaponName(std::string_view name) {
  SetLocalArchiveData("LastUsedWeaponDisplayName", name);
}
int ArchiveData::GetPlayerMedicalKitNum() const { return GetLocalArchiveData("PlayerMedicalKitNum", 5); }
void ArchiveData::SetPlayerMedicalKitNum(int num, bool isSaveData) {
  SetLocalArchiveData("PlayerMedicalKitNum", std::max(num, 0));
  if (isSaveData) IncreaseLocalSavedVersion();
}
int ArchiveData::GetGrenadeNum() const { return GetLocalArchiveData("QxShootGrenadeNum", 3); }
void ArchiveData::SetGrenadeNum(int num) {
  SetLocalArchiveData("QxShootGrenadeNum", std::max(num, 0));
  Events().TriggerEvent(EventStringEnum::OnGrenadeNumChanged);
}

GameType ArchiveData::GetGameType() const {
  return static_cast<GameType>(GetLocalArchiveData("DefaultGameType", static_cast<int>(GameType::Normal)));
}
void ArchiveData::SetGameType(GameType gameType) { SetLocalArchiveData("DefaultGameType", static_cast<int>(gameType)); }
std::string ArchiveData::GetChooseMapName(GameType gameType) const {
  return GetLocalArchiveData("ChooseMapName" + ModeSuffix(gameType), "");
}
void ArchiveData::SetChooseMapName(std::string_view mapName, GameType gameType) {
  SetLocalArchiveData("ChooseMapName" + ModeSuffix(gameType), mapName);
}
int ArchiveData::GetMapLevel(std::string_view mapName, GameType) const {
  return std::clamp(GetLocalArchiveData(mapName, 1), 1, GameConfig::eachMapLevelCount);
}
void ArchiveData::SetMapLevel(std::string_view mapName, int level, GameType) { SetLocalArchiveData(mapName, level); }
int ArchiveData::GetIsUnLockedNum(std::string_view mapName) const { return GetLocalArchiveData(mapName, 0); }
void ArchiveData::SetIsUnLockedNum(std::string_view mapName, int num) { SetLocalArchiveData(mapName, num); }
int ArchiveData::GetShowModeTipsNum(GameType gameType) const {
  return GetLocalArchiveData(std::string("ShowModeTipsNum_") + ToString(gameType), 0);
}
void ArchiveData::SetShowModeTips(GameType gameType) {
  SetLocalArchiveData(std::string("ShowModeTipsNum_") + ToString(gameType), GetShowModeTipsNum(gameType) + 1);
}

int ArchiveData::GetPlayerMoney() const { return GetLocalArchiveData("PlayerMoney", 0); }
void ArchiveData::SetPlayerMoney(int num) { SetLocalArchiveData("PlayerMoney", std::max(num, 0)); }
void ArchiveData::UseMoney(int moneyUse, bool isTrigger) {
  engine::Runtime::Current().log().Info("MoneyChanged");
  const int old = GetPlayerMoney();
  // 64-bit so a large reward cannot wrap the balance negative.
  const long long next = static_cast<long long>(old) - moneyUse;
  SetPlayerMoney(static_cast<int>(std::clamp<long long>(next, 0, std::numeric_limits<int>::max())));
  if (isTrigger) Events().TriggerEvent(EventStringEnum::OnMoneyNumChanged, old);
  IncreaseLocalSavedVersion();
}
int ArchiveData::GetHeadshotNum() const { return GetLocalArchiveData("HeadshotNum", 0); }
void ArchiveData::SetHeadshotNum(int num) { SetLocalArchiveData("HeadshotNum", num); }
int ArchiveData::GetKillNum() const { return GetLocalArchiveData("KillNum", 0); }
void ArchiveData::SetKillNum(int num) { SetLocalArchiveData("KillNum", num); }
int ArchiveData::GetDefuseNum() const { return GetLocalArchiveData("DefuseBombNums", 0); }
void ArchiveData::SetDefuseNum(int num) { SetLocalArchiveData("DefuseBombNums", num); }

std::string ArchiveData::GetSelfCountryCode() const { return GetLocalArchiveData("SelfCountryCode", ""); }
void ArchiveData::SetSelfCountryCode(std::string_view code) { SetLocalArchiveData("SelfCountryCode", code); }
int ArchiveData::GetSelfHeadSpriteIndex() const { return GetLocalArchiveData("SelfHeadIndex", -1); }
void ArchiveData::SetSelfHeadSpriteIndex(int index) { SetLocalArchiveData("SelfHeadIndex", index); }
std::string ArchiveData::GetSelfName() const { return GetLocalArchiveData("SelfName", ""); }
void ArchiveData::SetSelfName(std::string_view name) { SetLocalArchiveData("SelfName", name); }

int ArchiveData::GetLocalSavedVersion() const { return GetLocalArchiveData("SavedDataVersion", 0); }
void ArchiveData::SetLocalSavedVersion(int num) { SetLocalArchiveData("SavedDataVersion", num); }
void ArchiveData::IncreaseLocalSavedVersion() { SetLocalSavedVersion(GetLocalSavedVersion() + 1); }

}  // namespace korvadine
