#include "game/online/play_fab_manager.h"

namespace korvadine {

engine::Ref<PlayFabManager> PlayFabManager::instance;

struct PlayFabManager::Board {};

void PlayFabManager::Awake() { instance = this; }
void PlayFabManager::Start() {}
void PlayFabManager::OnDestroy() {}
void PlayFabManager::LoginPlayFab_Local() {}
void PlayFabManager::ClearPlayFabData() {}
void PlayFabManager::GetPlayerProfileInfo(const std::string&, ProfileCallBack) {}
void PlayFabManager::ClientGetUserData(const std::string&, UserDataCallBack) {}
void PlayFabManager::UpdateUserData_Client(const std::string&, const std::string&) {}
void PlayFabManager::GetSelfData() {}
void PlayFabManager::LoadTitleData() {}
std::string PlayFabManager::GetSelfPlayFabId() const { return "null"; }
std::string PlayFabManager::GetSelfDisPlayName() { return selfDisPlayName; }
void PlayFabManager::SetSelfName(const std::string& name) { selfDisPlayName = name; }
void PlayFabManager::UpdateDisplayName(const std::string&, bool) {}
int PlayFabManager::GetHeadIconIndex(bool) { return _headIconIndex; }
void PlayFabManager::ChangeHeadIconIndex(int index) { _headIconIndex = index; }
void PlayFabManager::TriggerCustomEvent(std::string_view) {}
void PlayFabManager::UpdateCurrentGameLeaderboard(int, LeaderBoardType) {}
void PlayFabManager::UpdatePlayerStatistics(int, const std::string&) {}
void PlayFabManager::GetLeaderboardForUserCharacters(const std::string&) {}
void PlayFabManager::GetLeaderboard(const std::string&) {}
void PlayFabManager::GetPlayerLeaderBoardResult(const services::backend::LeaderboardResult&, const std::string&) {}
void PlayFabManager::DownloadGlobalHeadShotLeaderBoard() {}
void PlayFabManager::DownloadGlobalKillLeaderBoard() {}
void PlayFabManager::DownloadGlobalDefuseLeaderBoard() {}
std::vector<PlayFabPlayerInfo> PlayFabManager::GetHeadShotLeadboardInfoList() const { return {}; }
std::vector<PlayFabPlayerInfo> PlayFabManager::GetKillLeaderBoardInfoList() const { return {}; }
std::vector<PlayFabPlayerInfo> PlayFabManager::GetDefuseLeaderBoardInfoList() const { return {}; }
const PlayFabPlayerInfo* PlayFabManager::GetSelfHeadShotRankInfo() const { return nullptr; }
const PlayFabPlayerInfo* PlayFabManager::GetSelfKillRankInfo() const { return nullptr; }
const PlayFabPlayerInfo* PlayFabManager::GetSelfDefuseRankInfo() const { return nullptr; }
void PlayFabManager::ClearLeaderBoardInfo(LeaderBoardType) {}
std::string_view PlayFabManager::StatisticName(LeaderBoardType) { return {}; }

}  // namespace korvadine
