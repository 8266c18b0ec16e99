#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/service_reply.h"
#include "engine/system.h"
#include "services/backend/backend_settings.h"
#include "services/backend/backend_transport.h"
#include "services/backend/backend_types.h"

namespace engine {
class Runtime;
}

namespace services::backend {

template <class T>
using BackendReply = engine::Reply<Result<T>>;

// The backend SDK the game calls, one per runtime. Each request's reply reaches its owner on the
// main thread through the scheduler, never inside the call, after the setting's latency; a reply
// whose owner is gone is dropped. The login's session ticket is kept for every later request.
// Faults from the settings are drawn per request from the client's own seeded generator, so a
// seed replays the same failures without touching the game's random numbers.
class BackendClient : public engine::System {
 public:
  explicit BackendClient(engine::Runtime& runtime);
  ~BackendClient() override;
  // Made on first use from the runtime's settings["backend"].
  static BackendClient& Of(engine::Runtime& runtime);

  const BackendSettings& settings() const { return settings_; }
  // New settings take effect for the next request and the fault draws start again from the seed;
  // a change of transport, address or ticket lifetime reconnects (a request in flight on the old one is dropped),
  // the login is kept.
  void Configure(const BackendSettings& settings);

  void LoginWithCustomId(const LoginWithCustomIdRequest& request, BackendReply<LoginResult> reply);
  void GetPlayerProfile(const GetPlayerProfileRequest& request, BackendReply<PlayerProfile> reply);
  void GetUserData(const GetUserDataRequest& request, BackendReply<UserDataResult> reply);
  void UpdateUserData(const UpdateUserDataRequest& request, BackendReply<UpdateUserDataResult> reply);
  void GetTitleData(const GetTitleDataRequest& request, BackendReply<TitleDataResult> reply);
  void UpdateUserTitleDisplayName(const UpdateDisplayNameRequest& request, BackendReply<UpdateDisplayNameResult> reply);
  void UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& request,
                              BackendReply<UpdatePlayerStatisticsResult> reply);
  void GetLeaderboard(const GetLeaderboardRequest& request, BackendReply<LeaderboardResult> reply);
  void GetLeaderboardAroundPlayer(const GetLeaderboardAroundPlayerRequest& request,
                                  BackendReply<LeaderboardResult> reply);
  void GetContentDownloadUrl(const GetContentDownloadUrlRequest& request, BackendReply<ContentDownloadUrlResult> reply);
  void WritePlayerEvent(const WritePlayerEventRequest& request, BackendReply<WritePlayerEventResult> reply);

  // Requests sent whose replies have not come due yet (a reply whose owner is gone counts as due).
  std::size_t RequestsInFlight() const { return inFlight_; }
  // A login succeeded and its credentials were not forgotten since.
  bool IsClientLoggedIn() const { return !ticket_.empty(); }
  // The player of the kept login; empty without one.
  const std::string& playerId() const { return playerId_; }
  // Drops the kept login: later requests go out without a ticket.
  void ForgetAllCredentials();

  // Hands answers from a remote service to their replies.
  void AfterInput() override;

 private:
  template <class T>
  void Call(Operation operation, const nlohmann::json& body, BackendReply<T> reply);
  std::unique_ptr<BackendTransport> MakeTransport() const;
  bool DrawFailure(Operation operation);

  engine::Runtime& runtime_;
  BackendSettings settings_;
  std::unique_ptr<BackendTransport> transport_;
  std::mt19937_64 faults_;
  std::string ticket_;
  std::string playerId_;
  std::size_t inFlight_ = 0;
  std::size_t onTransport_ = 0;  // of those, still waiting for the transport's answer
};

}  // namespace services::backend
