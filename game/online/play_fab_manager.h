#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "engine/random.h"
#include "engine/ref.h"
#include "game/core/game_types.h"
#include "services/backend/backend_types.h"

namespace engine {
class Sprite;
}

namespace korvadine {

// One leaderboard entry, or the player's own rank on a board.
class PlayFabPlayerInfo {
 public:
  int _rank = -1;
  int _maxRankItemCount = 0;
  std::string playFabId;
  std::string countryCode = "CN";
  std::string displayName = "Guest";
  std::string textureUrl;
  // The avatar picture fetched from the entry's avatar address; shared by copies.
  std::shared_ptr<const engine::Sprite> playerHeadSprite;
  int displayHeadIndex = -1;
};

// A caller's continuation of a backend read; skipped once its owner is gone.
template <class... Args>
struct OwnedCallBack {
  engine::Ref<engine::Component> owner;
  std::function<void(Args...)> fn;

  OwnedCallBack() = default;
  OwnedCallBack(engine::Component& o, std::function<void(Args...)> f) : owner(&o), fn(std::move(f)) {}
  void operator()(Args... args) const {
    if (owner && fn) fn(args...);
  }
};

// The one way the game talks to the cloud backend: the anonymous login, the player's online
// identity (id, name, head icon, country), the title data, the cloud-save record's transport and
// the three global leaderboards. Lives on the persistent object; while it exists it is what the
// end-of-match reports, the analytics events and the back key reach.
class PlayFabManager : public engine::Component {
 public:
  static engine::Ref<PlayFabManager> instance;

  using ProfileCallBack = OwnedCallBack<bool, const services::backend::PlayerProfile*>;
  using UserDataCallBack = OwnedCallBack<bool, const services::backend::UserDataResult*>;

  // The title-data keys read after login.
  static constexpr std::string_view kCommonPromotionKey = "CommonPromotionMessages_3";
  static constexpr std::string_view kHighlyPromotionKey = "HighlyPromotionMessages_3";
  static constexpr std::string_view kIsLogEnabledKey = "IsLogEnabled";
  // The user-data key of the cloud-saved archive.
  static constexpr std::string_view kCloudRecordKey = "QXPlayerData_2";

  int maxDownloadNum = 100;
  std::string qxPlayerData{kCloudRecordKey};
  int playfabDataSavedVersion = 0;
  // The backend's version of the own user data as last read or written here; an upload is based
  // on it, so one that another device got ahead of is refused instead of overwriting it.
  std::optional<std::int64_t> userDataVersion;
  bool isFirstDownDownData = false;
  std::string selfDisPlayName;
  bool isHighlyRecommentedDataAlreadyDownload = false;
  int showInterval = 1;

  bool isDownLoadingGlobalHeadShotLeaderBoard = false;
  bool isDownLoadingGlobalKillLeaderBoard = false;
  bool isDownLoadingGlobalDefuseLeaderBorad = false;
  bool isNeedDownLoadGlobaHeadShotLeaderboard = true;
  bool isNeedDownLoadGlobaKillLeaderboard = true;
  bool isNeedDownLoadGlobalDefuseDeaderboard = true;

  // Title-data texts the promotion subsystem takes over later; empty until they arrived.
  std::string commonPromotionMessages;
  std::string highlyPromotionMessages;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  bool IsLoginedPlayFab() const { return _isLoginedPlayFab; }
  const std::string& QxPlayerData() const { return qxPlayerData; }

  void LoginPlayFab_Local();
  void ClearPlayFabData();
  void GetPlayerProfileInfo(const std::string& playFabId, ProfileCallBack callBack = {});
  void ClientGetUserData(const std::string& playFabId, UserDataCallBack callBack = {});
  // Writes the own user data based on the version last read; when another device wrote since,
  // the data is read again and the record's newest-wins rule settles which side goes on.
  void UpdateUserData_Client(const std::string& key, const std::string& value);
  void GetSelfData();
  // Uploads the cloud record when the local saved version is ahead of the cloud's; run on every
  // scene change once the first read after login succeeded.
  void SaveNewerProgress();
  void LoadTitleData();
  std::string GetSelfPlayFabId() const;
  std::string GetSelfDisPlayName();
  void SetSelfName(const std::string& name);
  void UpdateDisplayName(const std::string& name, bool isMust);
  int GetHeadIconIndex(bool isUpdateNum);
  void ChangeHeadIconIndex(int index);
  // The analytics hook: any name is accepted; while logged in a non-empty one is sent to the
  // backend as a player event. Nothing is raised in the game.
  void TriggerCustomEvent(std::string_view name);

  // Leaderboards.
  void UpdateCurrentGameLeaderboard(int num, LeaderBoardType type);
  void UpdatePlayerStatistics(int updateValue, const std::string& targetLeaderboardName);
  void GetLeaderboardForUserCharacters(const std::string& statisticName);
  void GetLeaderboard(const std::string& statisticName);
  void GetPlayerLeaderBoardResult(const services::backend::LeaderboardResult& result, const std::string& statisticName);
  void DownloadGlobalHeadShotLeaderBoard();
  void DownloadGlobalKillLeaderBoard();
  void DownloadGlobalDefuseLeaderBoard();
  std::vector<PlayFabPlayerInfo> GetHeadShotLeadboardInfoList() const;
  std::vector<PlayFabPlayerInfo> GetKillLeaderBoardInfoList() const;
  std::vector<PlayFabPlayerInfo> GetDefuseLeaderBoardInfoList() const;
  // None until the own rank on that board arrived.
  const PlayFabPlayerInfo* GetSelfHeadShotRankInfo() const;
  const PlayFabPlayerInfo* GetSelfKillRankInfo() const;
  const PlayFabPlayerInfo* GetSelfDefuseRankInfo() const;
  void ClearLeaderBoardInfo(LeaderBoardType type);

  // Every failed backend request is logged in this one form; one refused for its session ticket
  // (expired, or ended by a login elsewhere) starts a new login.
  static void LogError(const services::backend::BackendError& error);

  // The statistic name of a board; empty for Null.
  static std::string_view StatisticName(LeaderBoardType type);

 private:
  // A board's cache, keyed by player id, in insertion order; entries keep their address so an
  // avatar that arrives later finds its entry.
  struct BoardCache {
    std::vector<std::unique_ptr<PlayFabPlayerInfo>> entries;
    PlayFabPlayerInfo* Find(std::string_view playFabId) const;
    std::vector<PlayFabPlayerInfo> Copy() const;
  };
  struct Board {
    LeaderBoardType type = LeaderBoardType::Null;
    std::string* name = nullptr;
    BoardCache* cache = nullptr;
    std::optional<PlayFabPlayerInfo>* self = nullptr;
    bool* downloading = nullptr;
    bool* needsDownload = nullptr;
  };
  Board* FindBoard(std::string_view statisticName);
  Board* FindBoard(LeaderBoardType type);
  void DownloadBoard(LeaderBoardType type);
  // Fetches an entry's avatar picture in the background into its cached entry.
  void DownloadAvatar(const std::string& playFabId, const std::string& url);

  void OnLoginSuccess(const services::backend::LoginResult& result);
  void LogInAgain();
  void OnProfile(const services::backend::PlayerProfile& profile);
  void OnTitleData(const services::backend::TitleDataResult& result);
  void OnSelfRank(const services::backend::LeaderboardResult& result, const std::string& statisticName);

  std::optional<services::backend::LoginResult> _loginResult;
  bool _isLoginedPlayFab = false;
  bool _isLoggingIn = false;
  int _headIconIndex = -1;
  engine::Random _identityRandom{0};  // the generated name and head, per device

  std::string _globardHeadShotLeaderBoardName;
  std::string _globardKillLeaderBoardName;
  std::string _globardDefuseLeaderBoardName;
  BoardCache _globalDefuseLeaderBoardInfos;
  BoardCache _globalHeadShotLeaderBoardInfos;
  BoardCache _globalKillLeaderBoardInfos;
  std::optional<PlayFabPlayerInfo> _selfHeadShotRankInfo;
  std::optional<PlayFabPlayerInfo> _selfKillRankInfo;
  std::optional<PlayFabPlayerInfo> _selfDefuseRankInfo;
  std::array<Board, 3> _boards{};
};

// The online manager while it exists; none before boot or after it is gone.
inline PlayFabManager* Online() { return PlayFabManager::instance.get(); }

}  // namespace korvadine
