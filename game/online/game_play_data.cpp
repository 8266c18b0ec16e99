#include "game/online/game_play_data.h"

#include <array>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/device/prefs_store.h"
#include "engine/runtime.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_config.h"
#include "game/core/game_const.h"
#include "game/core/mode_table.h"
#include "game/core/weapon_manager.h"
#include "game/online/play_fab_manager.h"
#include "services/backend/backend_types.h"

namespace korvadine {

namespace {

// One mode's map levels as the record carries them: a list under the mode's key.
struct LevelList {
  std::string_view key;
  GameType mode;
  int mapCount;
  bool required;
};
constexpr LevelList LevelListOf(GameType mode) {
  const ModeRow& row = ModeOf(mode);
  return {row.levelKey, mode, row.mapCount, row.levelKeyRequired};
}
constexpr auto kLevelLists = [] {
  std::array<LevelList, GamePlayData::levelListModes.size()> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = LevelListOf(GamePlayData::levelListModes[i]);
  return out;
}();

struct FieldRule {
  std::string_view key;
  bool isText;
  bool required;
};
// Every field a download reads; the ones only written (API level, application version) are not here.
constexpr std::array kReadFields{
    FieldRule{GamePlayData::savedDataVersion, false, true},
    FieldRule{GamePlayData::weapon, true, true},
    FieldRule{GamePlayData::money, false, true},
    FieldRule{GamePlayData::mapLevel, true, true},
    FieldRule{GamePlayData::mapIsLocked, true, true},
    FieldRule{GamePlayData::headshotNum, false, true},
    FieldRule{GamePlayData::killNum, false, true},
    FieldRule{GamePlayData::headIndex, false, true},
    FieldRule{GamePlayData::isNeedDownLoadLeaderboard, false, true},
    FieldRule{GamePlayData::grenadeNum, false, true},
    FieldRule{GamePlayData::mapLevel_Team, true, false},
    FieldRule{GamePlayData::mapLevel_Defuse, true, false},
    FieldRule{GamePlayData::mapLevel_Zombie, true, false},
    FieldRule{GamePlayData::defuseBombNums, false, false},
    FieldRule{GamePlayData::medicalKitNums, false, false},
};

engine::Log& GameLog() { return engine::Runtime::Current().log(); }

bool IsInt(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<int>::max();
  if (!value.is_number_integer()) return false;
  const auto v = value.get<std::int64_t>();
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

int IntOf(const nlohmann::json& record, std::string_view key) { return record.at(std::string(key)).get<int>(); }

// The pieces of a comma-separated list that are whole integers, in order; others are skipped.
std::vector<int> DecodeList(std::string_view text) {
  std::vector<int> out;
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = text.find(',', begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(begin, end - begin);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (!piece.empty() && ec == std::errc() && ptr == piece.data() + piece.size()) out.push_back(value);
    begin = end + 1;
  }
  return out;
}

std::string LevelsText(const LevelList& list) {
  std::string out;
  for (int i = 1; i <= list.mapCount; ++i) {
    if (i > 1) out += ',';
    out += std::to_string(ArchiveData::GetInstance()->GetMapLevel(ModeMapButtonName(list.mode, i), list.mode));
  }
  return out;
}

void StoreLevels(const LevelList& list, std::string_view text) {
  int k = 1;
  for (int level : DecodeList(text)) {
    ArchiveData::GetInstance()->SetMapLevel(ModeMapButtonName(list.mode, k), level, list.mode);
    ++k;
  }
}

// A quoted text as JSON writes it: a quote or backslash in it cannot end the record early.
std::string Quoted(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Field(std::string_view key, std::string_view formattedValue) {
  return fmt::format("\"{}\":{}", key, formattedValue);
}
std::string Field(std::string_view key, int value) { return Field(key, std::to_string(value)); }
std::string TextField(std::string_view key, std::string_view text) { return Field(key, fmt::format("\"{}\"", text)); }

// Remembered so a later login does not try the same record again.
void Reject(const std::string& text, const std::string& why) {
  GameLog().Error("Cloud save: the record is not applied, " + why);
  ArchiveData::GetInstance()->SetLocalArchiveData(GamePlayData::kRejectedRecordKey, text);
}

}  // namespace

void GamePlayData::AddLocalDataVersion() { ArchiveData::GetInstance()->IncreaseLocalSavedVersion(); }

std::string GamePlayData::BuildRecordText(int version) {
  ArchiveData& archive = *ArchiveData::GetInstance();
  engine::Runtime& rt = engine::Runtime::Current();
  std::string unlocked;
  for (int i = 1; i <= GameConfig::totalMapNum; ++i) unlocked += i > 1 ? ",1" : "1";
  const std::string weaponText = rt.prefs().GetString(WeaponManager::kOwnershipKey, "");

  std::string out = "{";
  out += Field(savedDataVersion, version < 2 ? 1 : version) + ", ";
  out += Field(weapon, Quoted(weaponText)) + ",";
  out += Field(money, archive.GetPlayerMoney()) + ", ";
  out += TextField(mapLevel, LevelsText(kLevelLists[0])) + ", ";
  out += TextField(mapIsLocked, unlocked) + ",";
  out += Field(headshotNum, archive.GetHeadshotNum()) + ",";
  out += Field(killNum, archive.GetKillNum()) + ",";
  out += Field(headIndex, archive.GetSelfHeadSpriteIndex()) + ",";
  out += Field(isNeedDownLoadLeaderboard, archive.GetIsNeedDownLoadLeaderboard()) + ",";
  out += Field(grenadeNum, archive.GetGrenadeNum()) + ",";
  out += TextField(mapLevel_Team, LevelsText(kLevelLists[1])) + ",";
  out += TextField(mapLevel_Defuse, LevelsText(kLevelLists[2])) + ",";
  out += Field(defuseBombNums, archive.GetDefuseNum()) + ",";
  out += Field(medicalKitNums, archive.GetPlayerMedicalKitNum()) + ",";
  out += Field(apiLevel, archive.GetAPILevel()) + ",";
  out += Field(currentApkVersion, Quoted(rt.device().facts().appVersion)) + ",";
  out += TextField(mapLevel_Zombie, LevelsText(kLevelLists[3]));
  out += "}";
  return out;
}

void GamePlayData::SaveCloudData() {
  ArchiveData& archive = *ArchiveData::GetInstance();
  int version = archive.GetLocalSavedVersion();
  PlayFabManager* online = PlayFabManager::instance.get();
  const bool canUpload = online && online->isFirstDownDownData;
  if (canUpload) {
    ++version;
    archive.SetLocalSavedVersion(version);
  }
  const std::string record = BuildRecordText(version);
  if (!canUpload) {
    GameLog().Info("Cannot Upload Data");
    return;
  }
  online->UpdateUserData_Client(online->QxPlayerData(), record);
}

std::optional<std::string> GamePlayData::FindRecordProblem(const nlohmann::json& record) {
  if (!record.is_object()) return "the record is not a JSON object";
  for (const FieldRule& rule : kReadFields) {
    const auto it = record.find(std::string(rule.key));
    if (it == record.end()) {
      if (rule.required) return fmt::format("\"{}\" is missing", rule.key);
      continue;
    }
    const bool usable = rule.isText ? it->is_string() : IsInt(*it);
    if (!usable) {
      return fmt::format("\"{}\" is not {}: {}", rule.key, rule.isText ? "a text" : "an integer", it->dump());
    }
  }
  return std::nullopt;
}

void GamePlayData::ApplyRecord(const nlohmann::json& record, int cloudVersion) {
  ArchiveData& archive = *ArchiveData::GetInstance();
  engine::Runtime& rt = engine::Runtime::Current();
  auto has = [&](std::string_view key) { return record.contains(std::string(key)); };

  rt.prefs().SetString(WeaponManager::kOwnershipKey, record.at(std::string(weapon)).get<std::string>());
  if (WeaponManager* weapons = WeaponManager::Instance.get()) weapons->InitWeapon();
  archive.SetPlayerMoney(IntOf(record, money));
  for (const LevelList& list : kLevelLists) {
    if (list.required || has(list.key)) StoreLevels(list, record.at(std::string(list.key)).get<std::string>());
  }
  if (has(defuseBombNums)) archive.SetDefuseNum(IntOf(record, defuseBombNums));
  int k = 1;
  for (int value : DecodeList(record.at(std::string(mapIsLocked)).get<std::string>())) {
    archive.SetIsUnLockedNum(MapButtonName(k), value);
    ++k;
  }
  archive.SetHeadshotNum(IntOf(record, headshotNum));
  archive.SetKillNum(IntOf(record, killNum));
  archive.SetSelfHeadSpriteIndex(IntOf(record, headIndex));
  archive.SetIsNeedDownLoadLeaderboard(IntOf(record, isNeedDownLoadLeaderboard));
  archive.SetGrenadeNum(IntOf(record, grenadeNum));
  if (has(medicalKitNums)) archive.SetPlayerMedicalKitNum(IntOf(record, medicalKitNums), false);
  archive.SetLocalSavedVersion(cloudVersion);

  Events().TriggerEvent(EventStringEnum::OnSelfInfoChanged);
  Events().TriggerEvent(EventStringEnum::OnUnlockMapByMoney);
  Events().TriggerEvent(EventStringEnum::OnMoneyNumChanged, 0);
}

void GamePlayData::DealPlayFabSavedData(const services::backend::UserDataResult& result) {
  PlayFabManager* online = PlayFabManager::instance.get();
  if (!online) return;
  ArchiveData& archive = *ArchiveData::GetInstance();
  const auto entry = result.data.find(online->QxPlayerData());
  if (entry == result.data.end()) {
    SaveCloudData();
    return;
  }
  const std::string& text = entry->second.value;
  if (archive.GetLocalArchiveData(kRejectedRecordKey, "") == text) {
    GameLog().Warning("Cloud save: the record refused before is still there; it is not applied");
    return;
  }
  const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
  const auto version = record.is_object() ? record.find(std::string(savedDataVersion)) : record.end();
  if (record.is_discarded() || !record.is_object() || version == record.end() || !IsInt(*version)) {
    Reject(text, "its version cannot be read");
    return;
  }
  const int local = archive.GetLocalSavedVersion();
  const int cloud = version->get<int>();
  if (local < cloud) {
    // Whole or not at all: nothing is stored before every field was found usable.
    if (const std::optional<std::string> problem = FindRecordProblem(record)) {
      Reject(text, *problem);
      return;
    }
    ApplyRecord(record, cloud);
  } else if (cloud < local) {
    SaveCloudData();
  }
  online->playfabDataSavedVersion = cloud;
}

}  // namespace korvadine
