/*
 * Turns the player's archive into one JSON text and back, and decides at each download which side
 * is newer. A table of fields drives both directions: saving walks it to write every row, and a
 * download walks it once to check the record and again to store it. The version number in the
 * archive settles the direction, so an upload raises it first and an applied download replaces it
 * with the cloud's. A record that fails its check is remembered by its exact text and refused at
 * once when it comes back.
 */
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
// Built at compile time in the order of levelListModes. The field table below picks its lists by
// index 0 to 3, so reordering the modes changes which list each of those rows carries.
constexpr auto kLevelLists = [] {
  std::array<LevelList, GamePlayData::levelListModes.size()> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = LevelListOf(GamePlayData::levelListModes[i]);
  return out;
}();

engine::Log& GameLog() { return engine::Runtime::Current().log(); }

// True only for whole numbers that fit an int, so a later get<int>() cannot truncate. The parser
// stores non-negative integers as unsigned, which is why that case is tested first: 3000000000 is
// refused there, -5 passes through the signed branch, and 5.0 is refused as a floating-point
// number.
bool IsInt(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<int>::max();
  if (!value.is_number_integer()) return false;
  const auto v = value.get<std::int64_t>();
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// The pieces of a comma-separated list that are whole integers, in order; others are skipped.
std::vector<int> DecodeList(std::string_view text) {
  std::vector<int> out;
  std::size_t begin = 0;
  // The bound includes text.size() so that the piece after the last comma is visited too. An empty
  // text gives one empty piece, which is skipped, and the result is empty.
  while (begin <= text.size()) {
    std::size_t end = text.find(',', begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(begin, end - begin);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // The whole piece has to be consumed: "3,,x,5" gives 3 and 5, while "7a" is dropped although
    // its first character parses. from_chars takes no leading blank either, so " 5" is dropped as
    // well.
    if (!piece.empty() && ec == std::errc() && ptr == piece.data() + piece.size()) out.push_back(value);
    begin = end + 1;
  }
  return out;
}

// Maps are numbered from 1. Three maps at levels 2, 0 and 1 give "2,0,1"; a mode without maps
// gives an empty text.
std::string LevelsText(const LevelList& list) {
  std::string out;
  for (int i = 1; i <= list.mapCount; ++i) {
    if (i > 1) out += ',';
    out += std::to_string(ArchiveData::GetInstance()->GetMapLevel(ModeMapButtonName(list.mode, i), list.mode));
  }
  return out;
}

// The reverse of LevelsText: the decoded values go to the mode's map buttons 1, 2, 3 and so on.
// Maps beyond the end of the list keep the level they have.
void StoreLevels(const LevelList& list, std::string_view text) {
  int k = 1;
  for (int level : DecodeList(text)) {
    ArchiveData::GetInstance()->SetMapLevel(ModeMapButtonName(list.mode, k), level, list.mode);
    ++k;
  }
}

// A quoted text as JSON writes it: a quote or backslash in it cannot end the record early.
std::string Quoted(std::string_view text) {
  // The replace handler matters for bytes that are not valid UTF-8: the default handler would
  // throw while the record is being written. The surrounding quotes are part of the result.
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The value must already be valid JSON, quotes included, since it is inserted as it stands. The
// key is not escaped either, which suits the constant keys of the table.
std::string Field(std::string_view key, std::string_view formattedValue) {
  return fmt::format("\"{}\":{}", key, formattedValue);
}

// Remembered so a later login does not try the same record again.
void Reject(const std::string& text, const std::string& why) {
  GameLog().Error("Cloud save: the record is not applied, " + why);
  ArchiveData::GetInstance()->SetLocalArchiveData(GamePlayData::kRejectedRecordKey, text);
}

enum class Kind { Int, Text };

// One field of the record: how it is written, whether a download needs it, and where it goes.
struct RecordField {
  std::string_view key;
  Kind kind;
  bool required;
  std::string_view separator;  // what follows the field in the written text
  // A plain function pointer, so the table's lambdas cannot capture anything; this is why the
  // level rows name their list index as a literal. The version is passed to every writer, though
  // only the version row uses it.
  std::string (*write)(int version);
  void (*apply)(const nlohmann::json& value);  // none for the fields a download does not read
};

ArchiveData& Archive() { return *ArchiveData::GetInstance(); }
std::string Int(int value) { return std::to_string(value); }
// Needs no escaping, because a level list holds nothing but integers and commas.
std::string QuotedLevels(std::size_t list) { return fmt::format("\"{}\"", LevelsText(kLevelLists[list])); }
void ApplyLevels(std::size_t list, const nlohmann::json& value) {
  StoreLevels(kLevelLists[list], value.get<std::string>());
}

// The record in the order it is written; a download checks and stores the fields in this order too.
// A field neither required nor stored is only written.
const std::array<RecordField, 17> kRecordFields{{
    {GamePlayData::savedDataVersion, Kind::Int, true, ", ", [](int v) { return Int(v < 2 ? 1 : v); }, nullptr},
    {GamePlayData::weapon, Kind::Text, true, ",",
     [](int) { return Quoted(engine::Runtime::Current().prefs().GetString(WeaponManager::kOwnershipKey, "")); },
     [](const nlohmann::json& v) {
       engine::Runtime::Current().prefs().SetString(WeaponManager::kOwnershipKey, v.get<std::string>());
       // Runs after the new text is in the preferences, and only when a weapon manager exists at
       // that moment.
       if (WeaponManager* weapons = WeaponManager::Instance.get()) weapons->InitWeapon();
     }},
    {GamePlayData::money, Kind::Int, true, ", ", [](int) { return Int(Archive().GetPlayerMoney()); },
     [](const nlohmann::json& v) { Archive().SetPlayerMoney(v.get<int>()); }},
    {kLevelLists[0].key, Kind::Text, kLevelLists[0].required, ", ", [](int) { return QuotedLevels(0); },
     [](const nlohmann::json& v) { ApplyLevels(0, v); }},
    {GamePlayData::mapIsLocked, Kind::Text, true, ",",
     [](int) {
       // Writes a 1 for each map whatever the archive holds: with a totalMapNum of 3 the text is
       // "1,1,1". A download, by contrast, stores the values it finds.
       std::string unlocked;
       for (int i = 1; i <= GameConfig::totalMapNum; ++i) unlocked += i > 1 ? ",1" : "1";
       return fmt::format("\"{}\"", unlocked);
     },
     [](const nlohmann::json& v) {
       int k = 1;
       for (int value : DecodeList(v.get<std::string>())) {
         Archive().SetIsUnLockedNum(MapButtonName(k), value);
         ++k;
       }
     }},
    {GamePlayData::headshotNum, Kind::Int, true, ",", [](int) { return Int(Archive().GetHeadshotNum()); },
     [](const nlohmann::json& v) { Archive().SetHeadshotNum(v.get<int>()); }},
    {GamePlayData::killNum, Kind::Int, true, ",", [](int) { return Int(Archive().GetKillNum()); },
     [](const nlohmann::json& v) { Archive().SetKillNum(v.get<int>()); }},
    {GamePlayData::headIndex, Kind::Int, true, ",", [](int) { return Int(Archive().GetSelfHeadSpriteIndex()); },
     [](const nlohmann::json& v) { Archive().SetSelfHeadSpriteIndex(v.get<int>()); }},
    {GamePlayData::isNeedDownLoadLeaderboard, Kind::Int, true, ",",
     [](int) { return Int(Archive().GetIsNeedDownLoadLeaderboard()); },
     [](const nlohmann::json& v) { Archive().SetIsNeedDownLoadLeaderboard(v.get<int>()); }},
    {GamePlayData::grenadeNum, Kind::Int, true, ",", [](int) { return Int(Archive().GetGrenadeNum()); },
     [](const nlohmann::json& v) { Archive().SetGrenadeNum(v.get<int>()); }},
    {kLevelLists[1].key, Kind::Text, kLevelLists[1].required, ",", [](int) { return QuotedLevels(1); },
     [](const nlohmann::json& v) { ApplyLevels(1, v); }},
    {kLevelLists[2].key, Kind::Text, kLevelLists[2].required, ",", [](int) { return QuotedLevels(2); },
     [](const nlohmann::json& v) { ApplyLevels(2, v); }},
    {GamePlayData::defuseBombNums, Kind::Int, false, ",", [](int) { return Int(Archive().GetDefuseNum()); },
     [](const nlohmann::json& v) { Archive().SetDefuseNum(v.get<int>()); }},
    {GamePlayData::medicalKitNums, Kind::Int, false, ",", [](int) { return Int(Archive().GetPlayerMedicalKitNum()); },
     [](const nlohmann::json& v) { Archive().SetPlayerMedicalKitNum(v.get<int>(), false); }},
    {GamePlayData::apiLevel, Kind::Int, false, ",", [](int) { return Int(Archive().GetAPILevel()); }, nullptr},
    {GamePlayData::currentApkVersion, Kind::Text, false, ",",
     [](int) { return Quoted(engine::Runtime::Current().device().facts().appVersion); }, nullptr},
    {kLevelLists[3].key, Kind::Text, kLevelLists[3].required, "", [](int) { return QuotedLevels(3); },
     [](const nlohmann::json& v) { ApplyLevels(3, v); }},
}};

}  // namespace

void GamePlayData::AddLocalDataVersion() { ArchiveData::GetInstance()->IncreaseLocalSavedVersion(); }

// Separators come from the table, so the last row must keep an empty one; a comma before the
// closing brace would make the text invalid JSON. A new last row therefore also needs a separator
// on the row before it.
std::string GamePlayData::BuildRecordText(int version) {
  std::string out = "{";
  for (const RecordField& field : kRecordFields)
    out += Field(field.key, field.write(version)) + std::string(field.separator);
  out += "}";
  return out;
}

void GamePlayData::SaveCloudData() {
  ArchiveData& archive = *ArchiveData::GetInstance();
  int version = archive.GetLocalSavedVersion();
  PlayFabManager* online = PlayFabManager::instance.get();
  const bool canUpload = online && online->isFirstDownDownData;
  if (canUpload) {
    // Raised and stored before the record is built, so archive and record carry the same number:
    // local version 4 uploads as 5. When no upload is possible the version stays as it was.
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

// Checks without storing anything. A missing optional field is accepted, but an optional field
// that is present with the wrong type still makes the whole record unusable.
std::optional<std::string> GamePlayData::FindRecordProblem(const nlohmann::json& record) {
  if (!record.is_object()) return "the record is not a JSON object";
  for (const RecordField& rule : kRecordFields) {
    if (!rule.required && !rule.apply) continue;  // only written
    const auto it = record.find(std::string(rule.key));
    if (it == record.end()) {
      if (rule.required) return fmt::format("\"{}\" is missing", rule.key);
      continue;
    }
    const bool isText = rule.kind == Kind::Text;
    if (isText ? !it->is_string() : !IsInt(*it)) {
      return fmt::format("\"{}\" is not {}: {}", rule.key, isText ? "a text" : "an integer", it->dump());
    }
  }
  return std::nullopt;
}

// Expects a record that FindRecordProblem has passed, since get<T>() throws on a value of another
// type. Optional fields that are absent leave the archive's value untouched.
void GamePlayData::ApplyRecord(const nlohmann::json& record, int cloudVersion) {
  for (const RecordField& field : kRecordFields) {
    if (!field.apply) continue;
    const auto it = record.find(std::string(field.key));
    if (it != record.end()) field.apply(*it);
  }
  // The version follows the fields, and the events come last, so listeners that read the archive
  // find the downloaded values and their version in place.
  Archive().SetLocalSavedVersion(cloudVersion);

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
    // Nothing is stored for this player yet, so the local state becomes the first record.
    // SaveCloudData still applies its own condition for uploading.
    SaveCloudData();
    return;
  }
  const std::string& text = entry->second.value;
  if (archive.GetLocalArchiveData(kRejectedRecordKey, "") == text) {
    GameLog().Warning("Cloud save: the record refused before is still there; it is not applied");
    return;
  }
  // With exceptions switched off, broken JSON comes back as a discarded value instead of throwing;
  // the check below handles it together with records that are no object.
  const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
  const auto version = record.is_object() ? record.find(std::string(savedDataVersion)) : record.end();
  if (record.is_discarded() || !record.is_object() || version == record.end() || !IsInt(*version)) {
    Reject(text, "its version cannot be read");
    return;
  }
  const int local = archive.GetLocalSavedVersion();
  const int cloud = version->get<int>();
  // Local 3 against cloud 5 applies the record and leaves the archive at 5; local 6 against cloud
  // 5 uploads. Equal versions change nothing on either side.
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
  // Reached only when the version was readable and the record was not refused. It holds the number
  // that was downloaded.
  online->playfabDataSavedVersion = cloud;
}

}  // namespace korvadine
