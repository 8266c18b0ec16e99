#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "game/core/mode_table.h"

namespace services::backend {
struct UserDataResult;
}

namespace korvadine {

// The cloud-saved copy of the player's progress: one user-data record mirroring a fixed part of
// the archive, whole-record and newest-wins by a version number both sides carry.
class GamePlayData {
 public:
  static constexpr std::string_view savedDataVersion = "SavedDataVersion";
  static constexpr std::string_view weapon = "Weapon";
  static constexpr std::string_view money = "PlayerMoney";
  static constexpr std::string_view mapLevel = ModeOf(GameType::Normal).levelKey;
  static constexpr std::string_view mapIsLocked = "MapIsUnlocked";
  static constexpr std::string_view headshotNum = "HeadshotNum";
  static constexpr std::string_view killNum = "KillNum";
  static constexpr std::string_view headIndex = "HeadIndex";
  static constexpr std::string_view isNeedDownLoadLeaderboard = "IsNeedDownLoadLeaderboard";
  static constexpr std::string_view grenadeNum = "Grenade";
  static constexpr std::string_view mapLevel_Team = ModeOf(GameType::Team).levelKey;
  static constexpr std::string_view mapLevel_Defuse = ModeOf(GameType::Defuse).levelKey;
  static constexpr std::string_view mapLevel_Zombie = ModeOf(GameType::Zombie).levelKey;
  // The modes whose map levels the record carries, in the order it writes them.
  static constexpr std::array<GameType, 4> levelListModes{GameType::Normal, GameType::Team, GameType::Defuse,
                                                          GameType::Zombie};
  static constexpr std::string_view defuseBombNums = "DefuseBombNums";
  static constexpr std::string_view medicalKitNums = "PlayerMedicalKitNum";
  static constexpr std::string_view apiLevel = "APILevel";
  static constexpr std::string_view currentApkVersion = "ApkVersion";

  // Where a record that could not be applied is remembered, so the same record is not tried
  // again at a later login.
  static constexpr std::string_view kRejectedRecordKey = "RejectedCloudRecord";

  static void AddLocalDataVersion();
  // Builds the record from the archive and uploads it once the first download succeeded.
  static void SaveCloudData();
  // The download handler: newest side wins.
  static void DealPlayFabSavedData(const services::backend::UserDataResult& result);

  // The record's text for the archive as it stands, carrying `version` (1 when below 2).
  static std::string BuildRecordText(int version);
  // Why the record cannot be applied, or none when every field it needs is usable.
  static std::optional<std::string> FindRecordProblem(const nlohmann::json& record);

 private:
  static void ApplyRecord(const nlohmann::json& record, int cloudVersion);
};

}  // namespace korvadine
