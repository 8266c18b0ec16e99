/*
 * Runs the online side of the game: it logs the device in, then fetches the player's ranks,
 * profile, saved data and title data, and keeps the leaderboard caches that screens read. Awake
 * has to come first, since it builds the board table through which caches, own ranks and flags are
 * found by type or statistic name. Requests are asynchronous; their replies write into the
 * manager's shared state and announce changes by event. LogError reports backend failures and
 * starts a new login when the session has ended. The menu, reports, analytics and promotion code
 * reach the manager through small adapters installed in Awake.
 */
#include "game/online/play_fab_manager.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <memory>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/asset.h"
#include "engine/runtime.h"
#include "game/ads/promotion_game_manager.h"
#include "game/boot/loading_onces.h"
#include "game/core/analytics.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "game/core/online_reports.h"
#include "game/core/resource_manager.h"
#include "game/online/game_play_data.h"
#include "game/online/menu_online.h"
#include "game/ui/menu_hooks.h"
#include "services/backend/backend_client.h"
#include "services/web/web_requests.h"

namespace korvadine {

namespace backend = services::backend;

// Set in Awake and reset in OnDestroy, so code that reads it outside that span has to expect null.
engine::Ref<PlayFabManager> PlayFabManager::instance;

namespace {

constexpr std::size_t kMaxNameCharacters = 24;
constexpr std::size_t kShortNameCharacters = 2;  // names this short are padded
constexpr std::string_view kShortNamePadding = "   ";
constexpr std::string_view kEmptyName = "Guest";
constexpr std::size_t kUsableProfileName = 3;  // a backend name must be longer than this
constexpr std::size_t kUsableRankName = 2;     // the own rank shows the name when longer than this
constexpr int kGeneratedNameMin = 1000;
constexpr int kGeneratedNameMax = 99999;
constexpr std::string_view kGeneratedNamePrefix = "Player";
constexpr int kMaxCachedRank = 100;
constexpr std::string_view kNoId = "null";
constexpr std::string_view kUnknownCountry = "UnKnown";
// Compared with >=, so an address of exactly six bytes is still fetched.
constexpr std::size_t kShortestAvatarUrl = 6;  // shorter addresses are not fetched
constexpr double kAvatarTimeoutSeconds = 10;

struct BoardName {
  LeaderBoardType type;
  std::string_view statistic;
};
// The one mapping from board type to backend statistic. A further board also needs a row in
// Awake's table and a case in both switches of UpdateCurrentGameLeaderboard.
constexpr std::array kBoardNames{
    BoardName{LeaderBoardType::HeadShot, "GlobalHeadShotLeaderboard_MaxNum_2"},
    BoardName{LeaderBoardType::Kill, "GlobalKillLeaderboard_MaxNum_2"},
    BoardName{LeaderBoardType::Defuse, "GlobalDefuseLeaderBoard_2"},
};

// In UTF-8 the second and later bytes of a character have the top bits 10. For the two bytes C3
// A9, C3 & C0 is C0 and starts a character, while A9 & C0 is 80 and continues it.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Characters, not bytes: a multi-byte UTF-8 character counts once.
std::size_t CharacterCount(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) n += !IsContinuation(static_cast<unsigned char>(c));
  return n;
}

// The first `count` characters, never ending inside one.
std::string FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(static_cast<unsigned char>(text[i]))) continue;
    // The cut falls on the first byte of the next character, so the last kept one has all its
    // bytes. For "aéb" and a count of 2, `seen` reaches 2 before 'b' at byte 3, and the first 3
    // bytes are returned.
    if (seen == count) return std::string(text.substr(0, i));
    ++seen;
  }
  return std::string(text);
}

// Brings a name into the range sent to the backend, measured in characters. An empty name becomes
// "Guest", "Al" gains three spaces and becomes five characters long, 3 to 24 characters pass
// unchanged, and a longer name is cut to 24. The empty case has to be tested first, or it would be
// padded into a name of spaces alone.
std::string NormalisedName(const std::string& name) {
  const std::size_t characters = CharacterCount(name);
  if (characters == 0) return std::string(kEmptyName);
  if (characters <= kShortNameCharacters) return name + std::string(kShortNamePadding);
  if (characters > kMaxNameCharacters) return FirstCharacters(name, kMaxNameCharacters);
  return name;
}

// A whole integer text, as the title data carries numbers.
std::optional<int> ParseInt(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // std::from_chars accepts a minus sign but no plus, so the plus is taken off by hand.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The parse has to use up the whole text: "12" gives 12, while "12a" stops early and gives
  // nothing. A number too large for int fails through `ec`.
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// Reads a setting that may be written as 30 or as "30". A missing key, a fraction such as 1.5 or
// any other JSON type gives nullopt instead of throwing, so the caller can tell an absent value
// from 0.
std::optional<int> IntField(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<int>();
  if (it->is_string()) return ParseInt(it->get<std::string>());
  return std::nullopt;
}

// The seams the screens and the menu call, reaching the manager only while it exists.
class ManagerReports final : public OnlineReports {
 public:
  explicit ManagerReports(PlayFabManager& manager) : manager_(&manager) {}
  void UpdateCurrentGameLeaderboard(int value, LeaderBoardType type) override {
    if (manager_) manager_->UpdateCurrentGameLeaderboard(value, type);
  }
  void AddLocalDataVersion() override {
    // The call itself needs no manager; the test keeps the version where it is while none exists.
    if (manager_) GamePlayData::AddLocalDataVersion();
  }

 private:
  engine::Ref<PlayFabManager> manager_;
};

// The promotion icons' download addresses, asked of the backend while the manager exists; the
// ordinary list's only while logged in.
class ManagerIconSource final : public PromotionIconSource {
 public:
  explicit ManagerIconSource(PlayFabManager& manager) : manager_(&manager) {}
  // False means that no request was sent and `reply` was not completed here, so the caller must
  // not wait for it. After true, the reply is completed from the backend's answer, with the
  // address or, on an error, with nullopt.
  bool RequestIconAddress(PromotionType type, const std::string& textureName,
                          engine::Reply<std::optional<std::string>> reply) override {
    PlayFabManager* manager = manager_.get();
    if (!manager) return false;
    backend::BackendClient& client = backend::BackendClient::Of(manager->runtime());
    if (type == PromotionType::Common && !client.IsClientLoggedIn()) return false;
    backend::GetContentDownloadUrlRequest request;
    request.key = textureName;
    request.httpMethod = "GET";
    request.thruCDN = true;
    client.GetContentDownloadUrl(request,
                                 backend::BackendReply<backend::ContentDownloadUrlResult>(
                                     *manager, [reply](backend::Result<backend::ContentDownloadUrlResult> r) mutable {
                                       if (!r.ok()) {
                                         PlayFabManager::LogError(*r.error);
                                         // Completed on failure too, so that whoever waits for the
                                         // address learns there is none.
                                         reply.Complete(std::nullopt);
                                         return;
                                       }
                                       reply.Complete(r.value->url);
                                     }));
    return true;
  }

 private:
  engine::Ref<PlayFabManager> manager_;
};

// Passes analytics events to the manager, which drops them while the client is logged out.
class ManagerAnalytics final : public AnalyticsSink {
 public:
  explicit ManagerAnalytics(PlayFabManager& manager) : manager_(&manager) {}
  void TriggerCustomEvent(std::string_view eventName) override {
    if (manager_) manager_->TriggerCustomEvent(eventName);
  }

 private:
  engine::Ref<PlayFabManager> manager_;
};

// Lets the menu's back key drop the login credentials through the manager.
class ManagerBackKey final : public MenuBackKeyHooks::Backend {
 public:
  explicit ManagerBackKey(PlayFabManager& manager) : manager_(&manager) {}
  void ClearPlayFabData() override {
    if (manager_) manager_->ClearPlayFabData();
  }

 private:
  engine::Ref<PlayFabManager> manager_;
};

// Each device draws its own generated name and head: the run's seed alone would give every
// device of a seeded run the same ones.
std::uint64_t IdentitySeed(std::uint64_t runSeed, std::string_view deviceId) {
  // The same device id gives the same hash on each run, so a seeded run can be repeated on that
  // device. The unsigned 64-bit products wrap on overflow by definition.
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (const char c : deviceId) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  // The multiplier is odd, so two different run seeds never give one device the same result. With
  // a run seed of 0 the product is 0 and the device hash is used alone.
  return h ^ (runSeed * 0x9E3779B97F4A7C15ull);
}

}  // namespace

// ---- board caches ----

PlayFabPlayerInfo* PlayFabManager::BoardCache::Find(std::string_view playFabId) const {
  // The entries are held by unique_ptr, so the returned pointer survives growth of the vector but
  // not ClearLeaderBoardInfo. Use it at once or copy the entry.
  for (const auto& entry : entries) {
    if (entry->playFabId == playFabId) return entry.get();
  }
  return nullptr;
}

// Copies the entries themselves, so a caller's list stays valid after the cache is cleared.
std::vector<PlayFabPlayerInfo> PlayFabManager::BoardCache::Copy() const {
  std::vector<PlayFabPlayerInfo> out;
  out.reserve(entries.size());
  for (const auto& entry : entries) out.push_back(*entry);
  return out;
}

// A type without a table row, such as Null, gives an empty view.
std::string_view PlayFabManager::StatisticName(LeaderBoardType type) {
  for (const BoardName& board : kBoardNames) {
    if (board.type == type) return board.statistic;
  }
  return {};
}

PlayFabManager::Board* PlayFabManager::FindBoard(LeaderBoardType type) {
  for (Board& board : _boards) {
    if (board.type == type) return &board;
  }
  return nullptr;
}

// Leaderboard replies carry the statistic name and not the type, so this overload leads them back
// to their board. Null means the name belongs to no board, and the callers then drop the reply.
PlayFabManager::Board* PlayFabManager::FindBoard(std::string_view statisticName) {
  for (Board& board : _boards) {
    if (*board.name == statisticName) return &board;
  }
  return nullptr;
}

// ---- lifecycle ----

void PlayFabManager::Awake() {
  instance = this;
  // Seeded before Start logs in, because the replies to that login may draw a generated name and a
  // head from this generator.
  _identityRandom.Seed(IdentitySeed(runtime().config().seed, runtime().device().facts().uniqueId));
  _globardHeadShotLeaderBoardName = StatisticName(LeaderBoardType::HeadShot);
  _globardKillLeaderBoardName = StatisticName(LeaderBoardType::Kill);
  _globardDefuseLeaderBoardName = StatisticName(LeaderBoardType::Defuse);
  // Each row gathers pointers to one board's name, cache, own rank and two flags, so the download
  // and reply code is written once for the three boards. The pointers lead into this object's own
  // members, so the table is valid only for this instance and must not be copied to another.
  _boards = {
      Board{LeaderBoardType::HeadShot, &_globardHeadShotLeaderBoardName, &_globalHeadShotLeaderBoardInfos,
            &_selfHeadShotRankInfo, &isDownLoadingGlobalHeadShotLeaderBoard, &isNeedDownLoadGlobaHeadShotLeaderboard},
      Board{LeaderBoardType::Kill, &_globardKillLeaderBoardName, &_globalKillLeaderBoardInfos, &_selfKillRankInfo,
            &isDownLoadingGlobalKillLeaderBoard, &isNeedDownLoadGlobaKillLeaderboard},
      Board{LeaderBoardType::Defuse, &_globardDefuseLeaderBoardName, &_globalDefuseLeaderBoardInfos,
            &_selfDefuseRankInfo, &isDownLoadingGlobalDefuseLeaderBorad, &isNeedDownLoadGlobalDefuseDeaderboard},
  };
  // Each adapter keeps its own reference to this manager and tests it before use, so it may stay
  // installed after the manager is gone.
  OnlineReports::Install(std::make_unique<ManagerReports>(*this));
  AnalyticsSink::Install(std::make_unique<ManagerAnalytics>(*this));
  MenuBackKeyHooks::Install(std::make_unique<ManagerBackKey>(*this));
  InstallMenuOnlineHooks(*this);
  PromotionIconSource::Install(std::make_unique<ManagerIconSource>(*this));
}

void PlayFabManager::Start() {
  runtime().sceneLoaded.Add(*this, [this](const std::string&) { SaveNewerProgress(); });
  LoginPlayFab_Local();
}

void PlayFabManager::SaveNewerProgress() {
  // Progress the cloud has not seen goes up whenever a scene is left (a finished match, the
  // shop), so a reinstall or a second device does not depend on this one starting again.
  if (!_isLoginedPlayFab || !isFirstDownDownData) return;
  // Local version 7 against cloud version 5 is uploaded; equal versions have nothing new to send.
  // The guard above also demands one finished download, so the local record does not go up before
  // the cloud's has been read.
  if (ArchiveData::GetInstance()->GetLocalSavedVersion() <= playfabDataSavedVersion) return;
  GamePlayData::SaveCloudData();
}

void PlayFabManager::OnDestroy() {
  // Tested so that destroying an older manager does not clear a reference that already points to a
  // newer one.
  if (instance.get() == this) instance.reset();
}

// Static, so the adapters and replies without a captured manager can use it. It takes the log from
// the current runtime and the manager from `instance`, which may be null.
void PlayFabManager::LogError(const backend::BackendError& error) {
  engine::Runtime::Current().log().Error("PlayFab Error CallBack " + std::to_string(error.Code()) +
                                         " request Error Des: " + error.GenerateErrorReport());
  // An expired or ended session: the game is offline until a new login, which it asks for itself.
  if (error.code == backend::ErrorCode::NotAuthenticated && instance) instance->LogInAgain();
}

void PlayFabManager::LogInAgain() {
  // One new login for all the requests the old ticket failed; none after the credentials were
  // dropped on purpose (the back key), when requests go out without a ticket.
  if (_isLoggingIn || !backend::BackendClient::Of(runtime()).IsClientLoggedIn()) return;
  _isLoginedPlayFab = false;
  // Dropped before the new login starts, so requests made meanwhile find the client logged out.
  // Further errors from the old ticket are stopped by `_isLoggingIn`, which LoginPlayFab_Local
  // sets.
  backend::BackendClient::Of(runtime()).ForgetAllCredentials();
  LoginPlayFab_Local();
}

// ---- login and profile ----

void PlayFabManager::LoginPlayFab_Local() {
  backend::LoginWithCustomIdRequest request;
  request.customId = runtime().device().facts().uniqueId;
  // The device id is the account key. On a device's first start no account exists yet, and without
  // this flag that login would fail.
  request.createAccount = true;
  _isLoggingIn = true;
  backend::BackendClient::Of(runtime()).LoginWithCustomId(
      request, backend::BackendReply<backend::LoginResult>(*this, [this](backend::Result<backend::LoginResult> r) {
        // Lowered on either outcome; if it stayed up after a failed login, LogInAgain would return
        // early from then on.
        _isLoggingIn = false;
        if (!r.ok()) {
          LogError(*r.error);
          return;
        }
        OnLoginSuccess(*r.value);
      }));
}

void PlayFabManager::OnLoginSuccess(const backend::LoginResult& result) {
  // Stored before the requests below, because they take the own id from it and would otherwise
  // send the text "null". This also runs after a repeated login, so ranks, profile, saved data and
  // title data are all fetched again.
  _loginResult = result;
  _isLoginedPlayFab = true;
  Events().TriggerEvent(EventStringEnum::OnPlayFabLoginSuccess);
  GetLeaderboardForUserCharacters(_globardHeadShotLeaderBoardName);
  GetLeaderboardForUserCharacters(_globardKillLeaderBoardName);
  GetLeaderboardForUserCharacters(_globardDefuseLeaderBoardName);
  GetPlayerProfileInfo(GetSelfPlayFabId());
  GetSelfData();
  LoadTitleData();
}

// Only the client's credentials go. The stored login result stays, so GetSelfPlayFabId still
// answers with the last id.
void PlayFabManager::ClearPlayFabData() { backend::BackendClient::Of(runtime()).ForgetAllCredentials(); }

void PlayFabManager::GetPlayerProfileInfo(const std::string& playFabId, ProfileCallBack callBack) {
  backend::GetPlayerProfileRequest request;
  request.playFabId = playFabId;
  backend::BackendClient::Of(runtime()).GetPlayerProfile(
      request, backend::BackendReply<backend::PlayerProfile>(
                   *this, [this, callBack = std::move(callBack)](backend::Result<backend::PlayerProfile> r) {
                     if (!r.ok()) {
                       // On failure the callback gets null, so it has to check the flag before it
                       // reads the profile.
                       callBack(false, nullptr);
                       LogError(*r.error);
                       return;
                     }
                     // The pointer leads into the reply, so the callback must copy what it wants
                     // to keep. It runs before OnProfile and therefore sees the own name and
                     // country as they were before this profile.
                     callBack(true, &*r.value);
                     OnProfile(*r.value);
                   }));
}

void PlayFabManager::OnProfile(const backend::PlayerProfile& profile) {
  engine::Log& log = runtime().log();
  log.Info("Profile created " + std::to_string(profile.created) + ", locations " +
           std::to_string(profile.locations.size()) +
           (profile.locations.empty() ? "" : ", country " + profile.locations.front().countryCode));
  // Profiles of other players can be requested through the same path; only the own one may change
  // the archive and the own name.
  if (profile.playerId != GetSelfPlayFabId()) return;
  if (!profile.locations.empty() && !profile.locations.front().countryCode.empty()) {
    ArchiveData::GetInstance()->SetSelfCountryCode(profile.locations.front().countryCode);
    Events().TriggerEvent(EventStringEnum::OnSelfInfoChanged);
  }
  const std::optional<std::string>& name = profile.displayName;
  // A name of three characters or fewer, or one equal to the player id, counts as not chosen, and
  // a generated one takes its place.
  if (name && CharacterCount(*name) > kUsableProfileName && *name != profile.playerId) {
    selfDisPlayName = *name;
    SetSelfName(*name);
    return;
  }
  const int n = _identityRandom.Range(kGeneratedNameMin, kGeneratedNameMax + 1);
  // A draw of 4321 gives "Player4321". The true forces the upload even if the name equals the
  // current one.
  UpdateDisplayName(std::string(kGeneratedNamePrefix) + std::to_string(n), true);
  // True stores the head index again even if one exists, which also raises the own-info event.
  GetHeadIconIndex(true);
}

std::string PlayFabManager::GetSelfPlayFabId() const {
  // Before a login the answer is the text "null", so a comparison with a real player id simply
  // fails and callers need no separate check.
  if (!_loginResult || _loginResult->playFabId.empty()) return std::string(kNoId);
  return _loginResult->playFabId;
}

std::string PlayFabManager::GetSelfDisPlayName() {
  // Filled from the archive on first use, so a name is available before any profile has arrived.
  if (selfDisPlayName.empty()) selfDisPlayName = ArchiveData::GetInstance()->GetSelfName();
  return selfDisPlayName;
}

void PlayFabManager::SetSelfName(const std::string& name) {
  selfDisPlayName = name;
  ArchiveData::GetInstance()->SetSelfName(name);
  Events().TriggerEvent(EventStringEnum::OnSelfInfoChanged);
}

// The normalised name is stored and shown at once, and the upload follows. If the backend refuses
// it, the local name stays as set here.
void PlayFabManager::UpdateDisplayName(const std::string& name, bool isMust) {
  // Compares the name as passed in, before padding or cutting. An unchanged name costs no request
  // unless `isMust` is set.
  if (name == selfDisPlayName && !isMust) return;
  const std::string normalised = NormalisedName(name);
  SetSelfName(normalised);
  backend::UpdateDisplayNameRequest request;
  request.displayName = normalised;
  backend::BackendClient::Of(runtime()).UpdateUserTitleDisplayName(
      request, backend::BackendReply<backend::UpdateDisplayNameResult>(
                   *this, [this](backend::Result<backend::UpdateDisplayNameResult> r) {
                     if (!r.ok()) {
                       LogError(*r.error);
                       return;
                     }
                     // The backend's answer has the last word, so the local name follows whatever
                     // it stored.
                     SetSelfName(r.value->displayName);
                   }));
}

int PlayFabManager::GetHeadIconIndex(bool isUpdateNum) {
  _headIconIndex = ArchiveData::GetInstance()->GetSelfHeadSpriteIndex();
  // Zero or less means that no head has been chosen. One is drawn and stored at once, so later
  // calls return the same head instead of drawing again. Numbering starts at 1 because 0 is the
  // unknown head.
  if (_headIconIndex <= 0) {
    const int count = static_cast<int>(ResourceManager::GetInstance()->GetHeadSprites().size());
    _headIconIndex = _identityRandom.Range(1, count + 1);
    ChangeHeadIconIndex(_headIconIndex);
  } else if (isUpdateNum) {
    // The index is unchanged here; writing it again serves to raise the event for listeners.
    ChangeHeadIconIndex(_headIconIndex);
  }
  return _headIconIndex;
}

void PlayFabManager::ChangeHeadIconIndex(int index) {
  ArchiveData::GetInstance()->SetSelfHeadSpriteIndex(index);
  Events().TriggerEvent(EventStringEnum::OnSelfInfoChanged);
}

void PlayFabManager::TriggerCustomEvent(std::string_view name) {
  // Forwarded to the backend as a player event; nothing is raised in the game.
  backend::BackendClient& client = backend::BackendClient::Of(runtime());
  // Events raised while logged out are dropped, not queued for later.
  if (name.empty() || !client.IsClientLoggedIn()) return;
  backend::WritePlayerEventRequest request;
  request.eventName = std::string(name);
  client.WritePlayerEvent(request, backend::BackendReply<backend::WritePlayerEventResult>(*this, [](auto r) {
                            if (!r.ok()) LogError(*r.error);
                          }));
}

// ---- user data and title data ----

void PlayFabManager::ClientGetUserData(const std::string& playFabId, UserDataCallBack callBack) {
  backend::GetUserDataRequest request;
  request.playFabId = playFabId;
  backend::BackendClient::Of(runtime()).GetUserData(
      request, backend::BackendReply<backend::UserDataResult>(
                   *this, [callBack = std::move(callBack)](backend::Result<backend::UserDataResult> r) {
                     if (!r.ok()) {
                       engine::Runtime::Current().log().Error("Got error getting Regular  Data:");
                       LogError(*r.error);
                       // Called on failure as well, so a waiting caller is released. On success
                       // the pointer leads into the reply and is valid only during the call.
                       callBack(false, nullptr);
                       return;
                     }
                     callBack(true, &*r.value);
                   }));
}

void PlayFabManager::UpdateUserData_Client(const std::string& key, const std::string& value) {
  backend::BackendClient& client = backend::BackendClient::Of(runtime());
  if (!client.IsClientLoggedIn()) return;
  backend::UpdateUserDataRequest request;
  request.data[key] = value;
  request.permission = backend::UserDataPermission::Public;
  // Names the record version this write builds on. If another device has saved since, the backend
  // answers with a version conflict instead of overwriting that save.
  request.basedOnDataVersion = userDataVersion;
  client.UpdateUserData(
      request,
      backend::BackendReply<backend::UpdateUserDataResult>(*this, [](backend::Result<backend::UpdateUserDataResult> r) {
        // Looked up again when the reply comes, and null if the manager has gone by then.
        PlayFabManager* self = instance.get();
        if (!r.ok()) {
          if (r.error->code == backend::ErrorCode::DataVersionConflict && self) {
            engine::Runtime::Current().log().Warning(
                "Cloud save: another device saved first; reading its record again");
            // After a conflict the newer record is read and handed to GamePlayData; the refused
            // value is not sent again from here.
            self->GetSelfData();
            return;
          }
          engine::Runtime::Current().log().Error("Error setting Regular User  Data");
          LogError(*r.error);
          return;
        }
        if (self) {
          self->playfabDataSavedVersion = ArchiveData::GetInstance()->GetLocalSavedVersion();
          // The next write has to build on the version this one produced; with the old number it
          // would conflict with our own save.
          self->userDataVersion = r.value->dataVersion;
        }
      }));
}

void PlayFabManager::GetSelfData() {
  ClientGetUserData(GetSelfPlayFabId(), UserDataCallBack(*this, [this](bool ok, const backend::UserDataResult* data) {
                      if (!ok || !data) return;
                      // Version and flag are set before the record is processed, so a save started
                      // by that processing builds on the right version. After a failed download
                      // the flag keeps its value, and until a first success SaveNewerProgress
                      // sends nothing.
                      userDataVersion = data->dataVersion;
                      isFirstDownDownData = true;
                      GamePlayData::DealPlayFabSavedData(*data);
                    }));
}

void PlayFabManager::LoadTitleData() {
  backend::GetTitleDataRequest request;
  // OnTitleData acts on these three keys only, so a new setting has to be added both here and
  // there.
  request.keys = {std::string(kCommonPromotionKey), std::string(kHighlyPromotionKey), std::string(kIsLogEnabledKey)};
  backend::BackendClient::Of(runtime()).GetTitleData(
      request,
      backend::BackendReply<backend::TitleDataResult>(*this, [this](backend::Result<backend::TitleDataResult> r) {
        if (!r.ok()) {
          runtime().log().Error("Got error getting Regular Title Data:");
          LogError(*r.error);
          return;
        }
        OnTitleData(*r.value);
      }));
}

void PlayFabManager::OnTitleData(const backend::TitleDataResult& result) {
  engine::Log& log = runtime().log();
  for (const auto& [key, value] : result.data) {
    log.Info(key + "  " + value);
    if (key == kIsLogEnabledKey) {
      const std::optional<int> on = ParseInt(value);
      if (!on) return;
      log.SetEnabled(*on == 1);
    } else if (key == kCommonPromotionKey) {
      log.Info(value);
      // Kept as well as passed on, so the text is still at hand if no promotion manager exists
      // yet.
      commonPromotionMessages = value;
      if (PromotionGameManager* promotion = PromotionGameManager::instance.get())
        promotion->ApplyJsonData(false, value);
    } else if (key == kHighlyPromotionKey) {
      // With exceptions turned off, malformed JSON gives a discarded value, which is not an object
      // and so ends in the return below instead of a throw.
      const nlohmann::json settings = nlohmann::json::parse(value, nullptr, false);
      if (!settings.is_object()) return;
      const std::optional<int> interval = IntField(settings, "ShowInterval");
      if (!interval) return;
      showInterval = *interval;
      const std::optional<int> atStart = IntField(settings, "IsStartRecommented");
      if (!atStart) return;
      if (LoadingOnces* boot = LoadingOnces::Instance.get()) boot->isFirstAppShowHighRecommented = *atStart > 0;
      // Raised only once both numbers have been read, because the menu takes this flag to mean
      // that the settings are complete.
      isHighlyRecommentedDataAlreadyDownload = true;
      highlyPromotionMessages = value;
      if (PromotionGameManager* promotion = PromotionGameManager::instance.get()) {
        promotion->showInterval = showInterval;
        promotion->ApplyJsonData(true, value);
      }
      // Comes last, so listeners find the interval, the flag and the text already in place.
      Events().TriggerEvent(EventStringEnum::OnHighlyRecommentedDataDownload);
    }
  }
}

// ---- leaderboards ----

void PlayFabManager::UpdateCurrentGameLeaderboard(int num, LeaderBoardType type) {
  ArchiveData& archive = *ArchiveData::GetInstance();
  int stored = 0;
  switch (type) {
    case LeaderBoardType::HeadShot: stored = archive.GetHeadshotNum(); break;
    case LeaderBoardType::Kill: stored = archive.GetKillNum(); break;
    case LeaderBoardType::Defuse: stored = archive.GetDefuseNum(); break;
    case LeaderBoardType::Null: return;
  }
  const int total = stored + num;
  // A zero increment changes nothing, so neither the archive nor the backend is touched.
  if (total == stored) return;
  switch (type) {
    case LeaderBoardType::HeadShot: archive.SetHeadshotNum(total); break;
    case LeaderBoardType::Kill: archive.SetKillNum(total); break;
    case LeaderBoardType::Defuse: archive.SetDefuseNum(total); break;
    case LeaderBoardType::Null: return;
  }
  UpdatePlayerStatistics(total, std::string(StatisticName(type)));
}

void PlayFabManager::UpdatePlayerStatistics(int updateValue, const std::string& targetLeaderboardName) {
  backend::BackendClient& client = backend::BackendClient::Of(runtime());
  if (!client.IsClientLoggedIn()) {
    runtime().log().Info(" Not LoginedPlayFab ");
    return;
  }
  backend::UpdatePlayerStatisticsRequest request;
  request.statistics.push_back(backend::StatisticUpdate{targetLeaderboardName, updateValue});
  client.UpdatePlayerStatistics(request, backend::BackendReply<backend::UpdatePlayerStatisticsResult>(
                                             *this, [this](backend::Result<backend::UpdatePlayerStatisticsResult> r) {
                                               if (!r.ok()) {
                                                 LogError(*r.error);
                                                 return;
                                               }
                                               runtime().log().Info("Statistics updated");
                                             }));
}

void PlayFabManager::GetLeaderboardForUserCharacters(const std::string& statisticName) {
  backend::GetLeaderboardAroundPlayerRequest request;
  request.statisticName = statisticName;
  request.playFabId = GetSelfPlayFabId();
  // The list is centred on the own id, so a single result is the player's own entry.
  request.maxResults = 1;
  backend::BackendClient::Of(runtime()).GetLeaderboardAroundPlayer(
      request, backend::BackendReply<backend::LeaderboardResult>(
                   *this, [this, statisticName](backend::Result<backend::LeaderboardResult> r) {
                     if (!r.ok()) {
                       LogError(*r.error);
                       return;
                     }
                     OnSelfRank(*r.value, statisticName);
                   }));
}

void PlayFabManager::OnSelfRank(const backend::LeaderboardResult& result, const std::string& statisticName) {
  if (result.leaderboard.empty()) return;
  Board* board = FindBoard(statisticName);
  if (!board) return;
  const backend::LeaderboardEntry& first = result.leaderboard.front();
  PlayFabPlayerInfo info;
  const std::string name = GetSelfDisPlayName();
  // "Al" is too short and the id is shown instead; "Ann" is long enough.
  info.displayName = CharacterCount(name) > kUsableRankName ? name : GetSelfPlayFabId();
  // The backend counts positions from 0, so position 0 is rank 1.
  info._rank = first.position + 1;
  info.playFabId = GetSelfPlayFabId();
  info._maxRankItemCount = static_cast<int>(first.statValue);
  *board->self = std::move(info);
  Events().TriggerEvent(EventStringEnum::OnSelfInfoChanged);
}

void PlayFabManager::GetLeaderboard(const std::string& statisticName) {
  backend::GetLeaderboardRequest request;
  request.statisticName = statisticName;
  request.startPosition = 0;
  request.maxResults = maxDownloadNum;
  backend::BackendClient::Of(runtime()).GetLeaderboard(
      request, backend::BackendReply<backend::LeaderboardResult>(
                   *this, [this, statisticName](backend::Result<backend::LeaderboardResult> r) {
                     if (!r.ok()) {
                       // Without this a failed request would leave the board marked as loading,
                       // and DownloadBoard would ignore later calls. The needs-download flag is
                       // left as it was.
                       if (Board* board = FindBoard(statisticName)) *board->downloading = false;
                       LogError(*r.error);
                       return;
                     }
                     GetPlayerLeaderBoardResult(*r.value, statisticName);
                   }));
}

void PlayFabManager::GetPlayerLeaderBoardResult(const backend::LeaderboardResult& result,
                                                const std::string& statisticName) {
  Board* board = FindBoard(statisticName);
  if (!board) return;
  *board->needsDownload = false;
  *board->downloading = false;
  const std::string selfId = GetSelfPlayFabId();
  for (const backend::LeaderboardEntry& entry : result.leaderboard) {
    PlayFabPlayerInfo info;
    info.playFabId = entry.playFabId;
    // Players without a display name appear under their id, so a row is not left nameless.
    info.displayName = entry.displayName && !entry.displayName->empty() ? *entry.displayName : entry.playFabId;
    info.countryCode = entry.locations.empty() ? std::string(kUnknownCountry) : entry.locations.front().countryCode;
    info._rank = entry.position + 1;
    info._maxRankItemCount = static_cast<int>(entry.statValue);
    // A player already cached keeps the old entry with its old figures, so a page loaded twice
    // adds no duplicates; clear the cache first to get new values. Position 99 is rank 100, the
    // last one kept.
    if (!board->cache->Find(info.playFabId) && info._rank <= kMaxCachedRank) {
      board->cache->entries.push_back(std::make_unique<PlayFabPlayerInfo>(info));
    }
    // Independent of the rank limit above, so the own rank is updated from the page even when the
    // entry is not cached.
    if (info.playFabId == selfId) *board->self = info;
    // Started after the entry is cached, because the reply looks the player up there.
    if (entry.avatarUrl.size() >= kShortestAvatarUrl) DownloadAvatar(entry.playFabId, entry.avatarUrl);
  }
  Events().TriggerEvent(EventStringEnum::OnPlayFabLeaderBoardChanged);
}

void PlayFabManager::DownloadAvatar(const std::string& playFabId, const std::string& url) {
  // The reply keeps the player id and not an entry pointer, because the cache may be cleared while
  // the picture is loading.
  services::web::WebRequests::Of(runtime()).GetTexture(
      url, kAvatarTimeoutSeconds, services::web::TextureReply(*this, [this, playFabId](services::web::TextureResult r) {
        if (!r.ok()) {
          runtime().log().Error("Avatar download failed: " + r.error->message);
          return;
        }
        // The first board that caches the player takes the picture, whichever page asked for it.
        PlayFabPlayerInfo* info = nullptr;
        for (const Board& board : _boards) {
          if ((info = board.cache->Find(playFabId))) break;
        }
        // The player is in no cache any more, so the picture is dropped.
        if (!info) return;
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = playFabId;
        // The size is read before the texture is moved into the sprite below; after the move the
        // reply no longer owns it.
        sprite->width = r.texture->width;
        sprite->height = r.texture->height;
        sprite->texture = std::move(r.texture);
        info->playerHeadSprite = std::move(sprite);
        // Listeners get a pointer into the cache and must copy the entry if they keep it, as the
        // leaderboard rows do.
        Events().TriggerEvent(EventStringEnum::OnLeaderboardPlayerInfoChanged, info);
      }));
}

void PlayFabManager::DownloadBoard(LeaderBoardType type) {
  Board* board = FindBoard(type);
  // A second call during a running download is ignored, so a board has one request at a time. Both
  // outcomes of GetLeaderboard lower the flag again.
  if (!board || *board->downloading) return;
  *board->downloading = true;
  GetLeaderboard(*board->name);
}

void PlayFabManager::DownloadGlobalHeadShotLeaderBoard() { DownloadBoard(LeaderBoardType::HeadShot); }
void PlayFabManager::DownloadGlobalKillLeaderBoard() { DownloadBoard(LeaderBoardType::Kill); }
void PlayFabManager::DownloadGlobalDefuseLeaderBoard() { DownloadBoard(LeaderBoardType::Defuse); }

std::vector<PlayFabPlayerInfo> PlayFabManager::GetHeadShotLeadboardInfoList() const {
  return _globalHeadShotLeaderBoardInfos.Copy();
}
std::vector<PlayFabPlayerInfo> PlayFabManager::GetKillLeaderBoardInfoList() const {
  return _globalKillLeaderBoardInfos.Copy();
}
std::vector<PlayFabPlayerInfo> PlayFabManager::GetDefuseLeaderBoardInfoList() const {
  return _globalDefuseLeaderBoardInfos.Copy();
}

// Null until a rank for this board has arrived. The pointer leads to the manager's own record,
// whose contents change with the next rank received.
const PlayFabPlayerInfo* PlayFabManager::GetSelfHeadShotRankInfo() const {
  return _selfHeadShotRankInfo ? &*_selfHeadShotRankInfo : nullptr;
}
const PlayFabPlayerInfo* PlayFabManager::GetSelfKillRankInfo() const {
  return _selfKillRankInfo ? &*_selfKillRankInfo : nullptr;
}
const PlayFabPlayerInfo* PlayFabManager::GetSelfDefuseRankInfo() const {
  return _selfDefuseRankInfo ? &*_selfDefuseRankInfo : nullptr;
}

void PlayFabManager::ClearLeaderBoardInfo(LeaderBoardType type) {
  // Destroys the entries, so pointers from Find or from the avatar event become invalid. The own
  // rank and the download flags are not touched.
  if (Board* board = FindBoard(type)) board->cache->entries.clear();
}

}  // namespace korvadine
