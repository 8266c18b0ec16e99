/*
 * Carries the game's backend calls over a transport, HTTP or embedded, and completes each with a
 * typed result after a configured latency. The public methods only pair an operation with its
 * request and result type; Call does the work, from drawing a simulated fault to reading the
 * answer. A successful login stores the ticket that later calls send. Two counters follow the
 * calls: inFlight_ covers each one until its latency has passed, onTransport_ only those the
 * transport still has to answer.
 */
#include "services/backend/backend_client.h"

#include "engine/runtime.h"
#include "services/backend/backend_wire.h"

namespace services::backend {

// MakeTransport reads runtime_ and settings_, and the fault seed reads settings_, so both must be
// declared ahead of transport_ and faults_ in the class.
BackendClient::BackendClient(engine::Runtime& runtime)
    : runtime_(runtime),
      settings_(BackendSettings::FromJson(runtime.config().settings.value("backend", nlohmann::json()))),
      transport_(MakeTransport()),
      faults_(settings_.seed.value_or(runtime.config().seed)) {}

BackendClient::~BackendClient() = default;

BackendClient& BackendClient::Of(engine::Runtime& runtime) { return runtime.GetOrCreate<BackendClient>(); }

void BackendClient::Configure(const BackendSettings& settings) {
  // These are the settings a transport is built from; the others are read per call and need no new
  // one.
  const bool reconnect = settings.transport != settings_.transport || settings.url != settings_.url ||
                         settings.ticketLifetime != settings_.ticketLifetime;
  // Restarts the fault draws on each Configure, even when the seed is unchanged.
  faults_.seed(settings.seed.value_or(runtime_.config().seed));
  settings_ = settings;
  if (reconnect) {
    // The old transport's waiting requests go with it and are never answered.
    inFlight_ -= onTransport_;
    // What remains in inFlight_ are calls already answered or failed by a simulated fault, whose
    // scheduled decrement is still to come: 5 in flight with 3 on the transport leaves 2.
    onTransport_ = 0;
    transport_ = MakeTransport();
  }
}

std::unique_ptr<BackendTransport> BackendClient::MakeTransport() const {
  if (settings_.transport == TransportKind::Http) return std::make_unique<HttpTransport>(settings_.url);
  const engine::RuntimeConfig& config = runtime_.config();
  return std::make_unique<EmbeddedTransport>(config.dataFolder / BackendSettings::kDatabaseFile, config.contentRoot,
                                             settings_.ticketLifetime, config.durability);
}

// Shifting a 64-bit draw right by 11 leaves 53 bits, as many as a double holds exactly; scaling by
// 2^-53 puts it in [0, 1).
bool BackendClient::DrawFailure(Operation operation) {
  // Drawn for every request, also at 0 or 1, so one operation's rate does not shift the others' draws.
  const double draw = static_cast<double>(faults_() >> 11) * 0x1.0p-53;
  // As the draw stays below 1, the strict comparison makes a rate of 0 never fail and a rate of 1
  // always fail.
  return draw < settings_.FailureOf(operation);
}

// Cancels nothing under way: a login that arrives afterwards fills both fields again.
void BackendClient::ForgetAllCredentials() {
  ticket_.clear();
  playerId_.clear();
}

void BackendClient::AfterInput() { transport_->Poll(); }

template <class T>
void BackendClient::Call(Operation operation, const nlohmann::json& body, BackendReply<T> reply) {
  // Read once, so a Configure during the call does not change its wait.
  const double latency = settings_.LatencyOf(operation);
  ++inFlight_;
  const auto due = [this, latency] { runtime_.scheduler().Invoke(nullptr, latency, [this] { --inFlight_; }); };
  // A simulated fault never reaches the transport, so the backend does not see the request, yet
  // the asker still waits out the latency.
  if (DrawFailure(operation)) {
    due();
    reply.CompleteAfter(
        latency, Result<T>::Failure({ErrorCode::ServiceUnavailable, "the service is unavailable (a simulated fault)",
                                     std::string(ToString(operation))}));
    return;
  }
  ++onTransport_;
  transport_->Send(operation, ticket_, body.dump(), [this, operation, latency, reply, due](Answer answer) mutable {
    --onTransport_;
    // The latency starts when the answer arrives, so it comes on top of the transport's own time.
    due();
    Result<T> result = ReadResult<T>(answer, operation);
    // Must be `if constexpr`: the other result types need not have the login fields read below.
    if constexpr (std::is_same_v<T, LoginResult>) {
      if (result.ok()) {
        // The login is kept when it reaches the game, whether or not its asker still waits.
        runtime_.scheduler().Invoke(nullptr, latency, [this, login = *result.value] {
          // Until this runs, calls still go out with the earlier ticket. The login was copied
          // because `result` is moved into the reply below.
          ticket_ = login.sessionTicket;
          playerId_ = login.playFabId;
        });
      }
    }
    reply.CompleteAfter(latency, std::move(result));
  });
}

void BackendClient::LoginWithCustomId(const LoginWithCustomIdRequest& request, BackendReply<LoginResult> reply) {
  // The reply's type sets T, and with it how Call reads the answer, so operation and reply type
  // must belong together.
  Call(Operation::LoginWithCustomId, ToJson(request, settings_.country), std::move(reply));
}
void BackendClient::GetPlayerProfile(const GetPlayerProfileRequest& request, BackendReply<PlayerProfile> reply) {
  Call(Operation::GetPlayerProfile, ToJson(request), std::move(reply));
}
void BackendClient::GetUserData(const GetUserDataRequest& request, BackendReply<UserDataResult> reply) {
  Call(Operation::GetUserData, ToJson(request), std::move(reply));
}
void BackendClient::UpdateUserData(const UpdateUserDataRequest& request, BackendReply<UpdateUserDataResult> reply) {
  Call(Operation::UpdateUserData, ToJson(request), std::move(reply));
}
void BackendClient::GetTitleData(const GetTitleDataRequest& request, BackendReply<TitleDataResult> reply) {
  Call(Operation::GetTitleData, ToJson(request), std::move(reply));
}
void BackendClient::UpdateUserTitleDisplayName(const UpdateDisplayNameRequest& request,
                                               BackendReply<UpdateDisplayNameResult> reply) {
  Call(Operation::UpdateUserTitleDisplayName, ToJson(request), std::move(reply));
}
void BackendClient::UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& request,
                                           BackendReply<UpdatePlayerStatisticsResult> reply) {
  Call(Operation::UpdatePlayerStatistics, ToJson(request), std::move(reply));
}
void BackendClient::GetLeaderboard(const GetLeaderboardRequest& request, BackendReply<LeaderboardResult> reply) {
  Call(Operation::GetLeaderboard, ToJson(request), std::move(reply));
}
void BackendClient::GetLeaderboardAroundPlayer(const GetLeaderboardAroundPlayerRequest& request,
                                               BackendReply<LeaderboardResult> reply) {
  Call(Operation::GetLeaderboardAroundPlayer, ToJson(request), std::move(reply));
}
void BackendClient::GetContentDownloadUrl(const GetContentDownloadUrlRequest& request,
                                          BackendReply<ContentDownloadUrlResult> reply) {
  Call(Operation::GetContentDownloadUrl, ToJson(request), std::move(reply));
}
void BackendClient::WritePlayerEvent(const WritePlayerEventRequest& request,
                                     BackendReply<WritePlayerEventResult> reply) {
  // Call is a template defined in this source file, so a method for a new operation belongs here
  // too.
  Call(Operation::WritePlayerEvent, ToJson(request), std::move(reply));
}

}  // namespace services::backend
