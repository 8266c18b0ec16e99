/*
 * Turns each setting, counter and name of the player's progress into a read or write of one
 * prefixed key in the runtime's preference store. Accessors with a fixed key use one joined at
 * compile time, the per-mode ones look theirs up in a table built on first use, and those taking a
 * map name or a caller's key join it on each call. All of them end in the Read and Write
 * overloads, where the value's type picks the store call. Defaults live in the getters, so a key
 * that was never written answers with its getter's default.
 */
#include "game/core/archive_data.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

#include "engine/device/prefs_store.h"
#include "engine/runtime.h"
#include "game/core/enum_names.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_config.h"
#include "game/core/mode_table.h"

namespace korvadine {

// The prefix every stored key starts with, for the key builders below.
struct ArchiveKeys {
  // ArchiveData names this struct as a friend, which lets it read the private _gameName. It has to
  // stay outside the unnamed namespace below, where it would be a different type without that
  // access.
  static constexpr std::string_view prefix = ArchiveData::_gameName;
};

namespace {
// Looked up on each call and not cached, so reads and writes follow whichever runtime is current.
engine::PrefsStore& Store() { return engine::Runtime::Current().prefs(); }

// A key suffix as a template argument.
template <std::size_t N>
struct Suffix {
  // Public because a type used as a template argument may have no private members. The array
  // includes the literal's terminator.
  char text[N]{};
  consteval Suffix(const char (&s)[N]) { std::copy_n(s, N, text); }
  // Leaves out the terminator: "KillNum" is a char[8], so its size is 7.
  static constexpr std::size_t size() { return N - 1; }
};

// For "KillNum" the result is 9 prefix characters plus 7, an array of 16 with no terminator. Users
// must go by the length.
template <Suffix S>
constexpr auto JoinFixed() {
  constexpr std::string_view p = ArchiveKeys::prefix;
  std::array<char, p.size() + S.size()> out{};
  std::copy(p.begin(), p.end(), out.begin());
  std::copy_n(S.text, S.size(), out.begin() + p.size());
  return out;
}
// One array with static storage per distinct suffix, so the views Fixed hands out stay valid for
// the whole run.
template <Suffix S>
constexpr auto kFixedKey = JoinFixed<S>();

// The full key of a fixed suffix, joined at compile time: a read builds nothing.
template <Suffix S>
constexpr std::string_view Fixed() {
  return {kFixedKey<S>.data(), kFixedKey<S>.size()};
}

// Keys per game mode: the chosen-map key carries the mode's name where its row says so, the
// mode-tips key always does. Built once, on first use; a value outside GameType has no name (the bare key).
enum class ModeName { ByRow, Always };
template <Suffix Base, ModeName Naming>
std::string_view ModeKey(GameType type) {
  static constexpr auto kModes = EnumValues<GameType>();
  // One table per combination of Base and Naming, filled in the order of kModes so that both share
  // an index. The strings never change afterwards, which keeps the returned views valid.
  static const auto keys = [] {
    std::array<std::string, kModes.size()> out;
    for (std::size_t i = 0; i < kModes.size(); ++i) {
      out[i] = std::string(Fixed<Base>());
      // Modes whose row does not ask for a name share the bare key under ByRow, so a map chosen in
      // one of them is the chosen map in the others too.
      if (Naming == ModeName::Always || ModeOf(kModes[i]).chosenMapKeyNamed) out[i] += ToString(kModes[i]);
    }
    return out;
  }();
  // Compares values instead of indexing with the enum's number, so the enumerators need not start
  // at 0 or be contiguous.
  for (std::size_t i = 0; i < kModes.size(); ++i) {
    if (kModes[i] == type) return keys[i];
  }
  // Can be reached with a mode from GetGameType, which casts the stored number without checking
  // it.
  return Fixed<Base>();
}

// The prefix and a caller's suffix (a map name, a key of the primitive layer), joined on the
// stack when short, as every key the game uses is.
class JoinedKey {
 public:
  explicit JoinedKey(std::string_view suffix) {
    constexpr std::string_view p = ArchiveKeys::prefix;
    // With the 9-character prefix, suffixes of up to 87 characters fit the 96-byte buffer; longer
    // ones go to the heap string.
    if (p.size() + suffix.size() <= sizeof(buffer_)) {
      std::memcpy(buffer_, p.data(), p.size());
      std::memcpy(buffer_ + p.size(), suffix.data(), suffix.size());
      view_ = {buffer_, p.size() + suffix.size()};
    } else {
      heap_.assign(p).append(suffix);
      view_ = heap_;
    }
  }
  // view_ points into this object's own buffer_ or heap_, so a copy would still refer to the
  // source's characters.
  JoinedKey(const JoinedKey&) = delete;
  JoinedKey& operator=(const JoinedKey&) = delete;
  // The view lasts only as long as this object. A temporary passed straight to Read or Write lives
  // until that call has returned; keeping the view beyond that would leave it dangling.
  operator std::string_view() const { return view_; }

 private:
  char buffer_[96];
  std::string heap_;
  std::string_view view_;
};

// Reads and writes by full key. Booleans are stored as 1/0 and read as true only for exactly 1.
int Read(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }
float Read(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
std::string Read(std::string_view key, std::string_view defaultValue) { return Store().GetString(key, defaultValue); }
void Write(std::string_view key, int value) { Store().SetInt(key, value); }
void Write(std::string_view key, float value) { Store().SetFloat(key, value); }
void Write(std::string_view key, std::string_view value) { Store().SetString(key, value); }
// The default goes through the same test: true is passed as 1 and compares equal, false as 0 and
// does not.
bool ReadBool(std::string_view key, bool defaultValue) { return Read(key, defaultValue ? 1 : 0) == 1; }
void WriteBool(std::string_view key, bool value) { Write(key, value ? 1 : 0); }
}  // namespace

ArchiveData* ArchiveData::GetInstance() { return &engine::Runtime::Current().Singleton<ArchiveData>(); }

void ArchiveData::SetLocalArchiveData(std::string_view key, int value) { Write(JoinedKey(key), value); }
void ArchiveData::SetLocalArchiveData(std::string_view key, float value) { Write(JoinedKey(key), value); }
void ArchiveData::SetLocalArchiveData(std::string_view key, std::string_view value) { Write(JoinedKey(key), value); }
// The type of the default selects the overload, and with it the type the store is asked for.
int ArchiveData::GetLocalArchiveData(std::string_view key, int defaultValue) const {
  return Read(JoinedKey(key), defaultValue);
}
float ArchiveData::GetLocalArchiveData(std::string_view key, float defaultValue) const {
  return Read(JoinedKey(key), defaultValue);
}
std::string ArchiveData::GetLocalArchiveData(std::string_view key, std::string_view defaultValue) const {
  return Read(JoinedKey(key), defaultValue);
}

// The two different defaults tell the cases apart: a stored -1 fails the second comparison, a
// stored 0 the first, and 7 fails both, while text gives -1 and then 0. HasKey comes first because
// an absent key would also return both defaults.
bool ArchiveData::IsLocalArchiveValueUnreadable(std::string_view key) const {
  const JoinedKey full(key);
  // A whole number answers both reads alike; anything else gives back each default.
  return Store().HasKey(full) && Store().GetInt(full, -1) == -1 && Store().GetInt(full, 0) == 0;
}

// The suffixes are part of the saved format. Changing one strands the values already stored under
// it, and the getter falls back to its default.
int ArchiveData::GetSignInDay() const { return Read(Fixed<"SignInTotalDays">(), 1); }
void ArchiveData::SetSignInDay(int dayNum) { Write(Fixed<"SignInTotalDays">(), dayNum); }
int ArchiveData::GetLastSignInTimeStamp() const { return Read(Fixed<"SignInTime_Stamp">(), 0); }
void ArchiveData::SetLastSignInTimeStamp(int timeStamp) { Write(Fixed<"SignInTime_Stamp">(), timeStamp); }
// -1 keeps a player who has never drawn apart from one who drew on day 0.
int ArchiveData::GetLastFreeLuckDrawDay() const { return Read(Fixed<"FreeLuckDrawDay">(), -1); }
void ArchiveData::SetLastFreeLuckDrawDay(int day) { Write(Fixed<"FreeLuckDrawDay">(), day); }

bool ArchiveData::GetIsAutoAttack() const { return ReadBool(Fixed<"IsAutoAttack">(), false); }
void ArchiveData::SetIsAutoAttack(bool value) { WriteBool(Fixed<"IsAutoAttack">(), value); }
bool ArchiveData::GetTeamHurtIsOn() const { return ReadBool(Fixed<"IsTeamerHurt">(), false); }
void ArchiveData::SetTeamHurtIsOn(bool value) { WriteBool(Fixed<"IsTeamerHurt">(), value); }
bool ArchiveData::GetIsNeedCrossHair() const { return ReadBool(Fixed<"IsNeedCrossHair">(), false); }
// Stores the number as given, while the getter is true only for 1: passing 2 reads back as off.
// SetIsUseHighAIQuality works the same way.
void ArchiveData::SetIsNeedCrossHair(int value) { Write(Fixed<"IsNeedCrossHair">(), value); }
int ArchiveData::GetIsHighEnemyNum() const { return Read(Fixed<"IsHighEnemyNum">(), 0); }
void ArchiveData::SetIsHighEnemyNum(int value) { Write(Fixed<"IsHighEnemyNum">(), value); }
int ArchiveData::GetIsLowEnemyNum() const { return Read(Fixed<"IsLowEnemyNum_ByPhoneLevel">(), 0); }
void ArchiveData::SetIsLowEnemyNum(int value) { Write(Fixed<"IsLowEnemyNum_ByPhoneLevel">(), value); }
bool ArchiveData::GetRateUs() const { return ReadBool(Fixed<"RateUsOrNo">(), false); }
// Takes no argument and can only raise the flag, as do SetIsRewardAWP and
// SetHadShownModeAnimation.
void ArchiveData::SetRateUs() { WriteBool(Fixed<"RateUsOrNo">(), true); }
bool ArchiveData::GetIsRewardAWP() const { return ReadBool(Fixed<"IsRewardAWP">(), false); }
void ArchiveData::SetIsRewardAWP() { WriteBool(Fixed<"IsRewardAWP">(), true); }
bool ArchiveData::GetHadShowModeAnimation() const { return ReadBool(Fixed<"sHadShownModeAnimations">(), false); }
void ArchiveData::SetHadShownModeAnimation() { WriteBool(Fixed<"sHadShownModeAnimations">(), true); }
// No range is enforced on reading or writing; callers keep the value sensible.
float ArchiveData::GetSensivityValue() const { return Read(Fixed<"Sensivity">(), 0.2f); }
void ArchiveData::SetSensivityValue(float value) { Write(Fixed<"Sensivity">(), value); }
bool ArchiveData::GetIsUseHighAIQuality() const { return ReadBool(Fixed<"HighAIQuality">(), false); }
void ArchiveData::SetIsUseHighAIQuality(int value) { Write(Fixed<"HighAIQuality">(), value); }
// Music and sound default to on, unlike the other switches here, so a new install is audible.
bool ArchiveData::GetMusicIsOn() const { return ReadBool(Fixed<"IsMusicOn">(), true); }
void ArchiveData::SetMusicIsOn(bool value) { WriteBool(Fixed<"IsMusicOn">(), value); }
bool ArchiveData::GetSoundIsOn() const { return ReadBool(Fixed<"IsSoundOn">(), true); }
void ArchiveData::SetSoundIsOn(bool value) { WriteBool(Fixed<"IsSoundOn">(), value); }
int ArchiveData::GetIsNeedDownLoadLeaderboard() const { return Read(Fixed<"IsNeedDownLoadLeaderboard">(), 0); }
void ArchiveData::SetIsNeedDownLoadLeaderboard(int num) { Write(Fixed<"IsNeedDownLoadLeaderboard">(), num); }
int ArchiveData::GetAPILevel() const { return Read(Fixed<"PlayerAPILevel">(), 0); }
void ArchiveData::SetAPILevel(int level) { Write(Fixed<"PlayerAPILevel">(), level); }

// The default is the text "null", not an empty string, so a test for emptiness does not detect an
// unset weapon.
std::string ArchiveData::GetPlayerTryWeaponName() const { return Read(Fixed<"TryWeaponString">(), "null"); }
void ArchiveData::SetPlayerTryWeaponName(std::string_view name) { Write(Fixed<"TryWeaponString">(), name); }
std::string ArchiveData::GetPlayerLastUsedWeaponName() const { return Read(Fixed<"LastUsedWeaponDisplayName">(), ""); }
void ArchiveData::SetPlayerLastUsedWeaponName(std::string_view name) {
  Write(Fixed<"LastUsedWeaponDisplayName">(), name);
}
int ArchiveData::GetPlayerMedicalKitNum() const { return Read(Fixed<"PlayerMedicalKitNum">(), 5); }
void ArchiveData::SetPlayerMedicalKitNum(int num, bool isSaveData) {
  Write(Fixed<"PlayerMedicalKitNum">(), std::max(num, 0));
  if (isSaveData) IncreaseLocalSavedVersion();
}
int ArchiveData::GetGrenadeNum() const { return Read(Fixed<"QxShootGrenadeNum">(), 3); }
void ArchiveData::SetGrenadeNum(int num) {
  Write(Fixed<"QxShootGrenadeNum">(), std::max(num, 0));
  // Raised after the write, so a listener that reads the count gets the new one.
  Events().TriggerEvent(EventStringEnum::OnGrenadeNumChanged);
}

GameType ArchiveData::GetGameType() const {
  return static_cast<GameType>(Read(Fixed<"DefaultGameType">(), static_cast<int>(GameType::Normal)));
}
// Saved as the enumerator's number, so renumbering GameType would change what existing saves mean.
void ArchiveData::SetGameType(GameType gameType) { Write(Fixed<"DefaultGameType">(), static_cast<int>(gameType)); }
std::string ArchiveData::GetChooseMapName(GameType gameType) const {
  return Read(ModeKey<"ChooseMapName", ModeName::ByRow>(gameType), "");
}
void ArchiveData::SetChooseMapName(std::string_view mapName, GameType gameType) {
  Write(ModeKey<"ChooseMapName", ModeName::ByRow>(gameType), mapName);
}
// The clamp is applied on reading only; SetMapLevel stores what it gets. A missing key and a
// stored 0 both give level 1.
int ArchiveData::GetMapLevel(std::string_view mapName, GameType) const {
  return std::clamp(GetLocalArchiveData(mapName, 1), 1, GameConfig::eachMapLevelCount);
}
void ArchiveData::SetMapLevel(std::string_view mapName, int level, GameType) { SetLocalArchiveData(mapName, level); }
// Builds the same key as GetMapLevel does for the same name, but returns the number unclamped, and
// 0 when absent.
int ArchiveData::GetIsUnLockedNum(std::string_view mapName) const { return GetLocalArchiveData(mapName, 0); }
void ArchiveData::SetIsUnLockedNum(std::string_view mapName, int num) { SetLocalArchiveData(mapName, num); }
int ArchiveData::GetShowModeTipsNum(GameType gameType) const {
  return Read(ModeKey<"ShowModeTipsNum_", ModeName::Always>(gameType), 0);
}
// A counter, not a flag: successive calls store 1, 2, 3.
void ArchiveData::SetShowModeTips(GameType gameType) {
  Write(ModeKey<"ShowModeTipsNum_", ModeName::Always>(gameType), GetShowModeTipsNum(gameType) + 1);
}

int ArchiveData::GetPlayerMoney() const { return Read(Fixed<"PlayerMoney">(), 0); }
// Neither raises the money event nor bumps the saved-data version; UseMoney does that around it.
void ArchiveData::SetPlayerMoney(int num) { Write(Fixed<"PlayerMoney">(), std::max(num, 0)); }
// With 100 coins, spending 30 leaves 70 and -50 gives 150. Spending 150 is not refused but leaves
// 0, so callers check the balance first.
void ArchiveData::UseMoney(int moneyUse, bool isTrigger) {
  engine::Runtime::Current().log().Info("MoneyChanged");
  const int old = GetPlayerMoney();
  // 64-bit so a large reward cannot wrap the balance negative.
  const long long next = static_cast<long long>(old) - moneyUse;
  // Clamped before narrowing: 2147483000 coins plus 1000 would be 2147484000, which is stored as
  // 2147483647.
  SetPlayerMoney(static_cast<int>(std::clamp<long long>(next, 0, std::numeric_limits<int>::max())));
  // Sent after the new balance is stored, so a listener can compare the old amount it receives
  // with GetPlayerMoney.
  if (isTrigger) Events().TriggerEvent(EventStringEnum::OnMoneyNumChanged, old);
  IncreaseLocalSavedVersion();
}
int ArchiveData::GetHeadshotNum() const { return Read(Fixed<"HeadshotNum">(), 0); }
// Takes the new total, not an increment, and leaves the saved-data version alone, like the other
// two totals.
void ArchiveData::SetHeadshotNum(int num) { Write(Fixed<"HeadshotNum">(), num); }
int ArchiveData::GetKillNum() const { return Read(Fixed<"KillNum">(), 0); }
void ArchiveData::SetKillNum(int num) { Write(Fixed<"KillNum">(), num); }
int ArchiveData::GetDefuseNum() const { return Read(Fixed<"DefuseBombNums">(), 0); }
void ArchiveData::SetDefuseNum(int num) { Write(Fixed<"DefuseBombNums">(), num); }

std::string ArchiveData::GetSelfCountryCode() const { return Read(Fixed<"SelfCountryCode">(), ""); }
void ArchiveData::SetSelfCountryCode(std::string_view code) { Write(Fixed<"SelfCountryCode">(), code); }
// -1 means none chosen, since 0 can be a real index.
int ArchiveData::GetSelfHeadSpriteIndex() const { return Read(Fixed<"SelfHeadIndex">(), -1); }
void ArchiveData::SetSelfHeadSpriteIndex(int index) { Write(Fixed<"SelfHeadIndex">(), index); }
std::string ArchiveData::GetSelfName() const { return Read(Fixed<"SelfName">(), ""); }
void ArchiveData::SetSelfName(std::string_view name) { Write(Fixed<"SelfName">(), name); }

int ArchiveData::GetLocalSavedVersion() const { return Read(Fixed<"SavedDataVersion">(), 0); }
void ArchiveData::SetLocalSavedVersion(int num) { Write(Fixed<"SavedDataVersion">(), num); }
// An absent version counts as 0, so the first call stores 1. Within this class only UseMoney and
// SetPlayerMedicalKitNum call it; after other setters the caller must do so if the change should
// count.
void ArchiveData::IncreaseLocalSavedVersion() { SetLocalSavedVersion(GetLocalSavedVersion() + 1); }

}  // namespace korvadine
