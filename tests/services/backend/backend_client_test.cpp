#include "services/backend/backend_client.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "services/backend/http_backend_server.h"
#include "services/backend/sqlite_backend_storage.h"
#include "services/backend/ticket.h"
#include "tests/common/test_runtime.h"
#include "tests/services/backend/raw_connection.h"

namespace services::backend {
namespace {

using korvadine::test::RuntimeTest;
using korvadine::test::TempDir;

// Written into the content folder, from which the HTTP variant also loads its seed, so both
// variants answer from the same data.
constexpr const char* kSeed =
    R"({"titleData":{"IsLogEnabled":"1"},"content":{"icon.png":"https://cdn.example/icon.png"}})";

// Owns the replies of a test.
class Asker : public engine::Component {};

// Holds what a reply delivered, and how often.
template <class T>
struct Heard {
  std::optional<Result<T>> result;
  // Shows a reply that is delivered more than once, which the result alone would hide.
  int times = 0;
  bool arrived() const { return result.has_value(); }
  // Only to be called once the reply has arrived and was a success: it dereferences both the outer
  // optional and the one inside the result.
  const T& value() const { return *result->value; }
};

template <class T>
BackendReply<T> Into(Asker& owner, Heard<T>& heard) {
  // The Heard is captured by reference, so it must live until the reply has been delivered or
  // dropped.
  return BackendReply<T>(owner, [&heard](Result<T> r) {
    heard.result = std::move(r);
    ++heard.times;
  });
}

// The same client cases over the embedded service and over HTTP to a server on a free localhost
// port, with the same seed.
class BackendClientTest : public RuntimeTest, public ::testing::WithParamInterface<TransportKind> {
 protected:
  void SetUp() override {
    content_.Write(BackendSeed::kContentPath, kSeed);
    if (GetParam() == TransportKind::Http) {
      // The server gets a database in a folder of its own, apart from the game's data folder.
      service_ =
          std::make_unique<BackendService>(std::make_unique<SqliteBackendStorage>(serverData_.path() / "b.sqlite"),
                                           LoadSeedFromContent(content_.path()));
      server_ = std::make_unique<HttpBackendServer>(*service_);
      // Port 0 lets the system pick a free port, and Start returns the one chosen.
      ASSERT_GT(server_->Start("127.0.0.1", 0), 0);
    }
    // Must follow the server's start, because config() puts the server's port into the client's
    // URL.
    RuntimeTest::SetUp();
    asker_ = rt().CreateGameObject("Asker")->AddComponent<Asker>();
  }
  void TearDown() override {
    // The runtime goes first, so that its client is gone before the server it talks to.
    RuntimeTest::TearDown();
    server_.reset();
  }
  engine::RuntimeConfig config() override {
    engine::RuntimeConfig c = RuntimeTest::config();
    if (GetParam() == TransportKind::Http) {
      c.settings["backend"] = {{"transport", "http"}, {"url", fmt::format("http://127.0.0.1:{}", server_->port())}};
    }
    // Set after the block above, which assigns the whole "backend" object and would wipe out a
    // country set earlier.
    c.settings["backend"]["country"] = "BR";
    return c;
  }
  BackendClient& client() { return BackendClient::Of(rt()); }
  // Steps frames until `done` holds, for at most a few seconds of real time (HTTP answers come
  // from another thread).
  template <class Pred>
  bool Await(Pred done) {
    // Measured on the real clock, since game time says nothing about how long the server's thread
    // needs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      rt().Step();
      // Gives the server's thread room to answer between frames.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  template <class T>
  Result<T> Wait(Heard<T>& heard) {
    EXPECT_TRUE(Await([&] { return heard.arrived(); }));
    // After a timeout the caller gets a failure it can inspect, instead of an empty optional.
    return heard.result.value_or(Result<T>::Failure({ErrorCode::InternalError, "no reply", {}}));
  }
  LoginResult Login(const std::string& customId) {
    Heard<LoginResult> heard;
    client().LoginWithCustomId({customId, true}, Into(*asker_, heard));
    const Result<LoginResult> r = Wait(heard);
    EXPECT_TRUE(r.ok()) << (r.error ? r.error->GenerateErrorReport() : "");
    // A failed login is reported above and yields a blank result, so the test can run on without
    // reading a missing value.
    return r.value.value_or(LoginResult{});
  }

  // The storage the service writes to, for what the game never reads over the network.
  BackendStorage& storage() {
    // Over HTTP this is the server's own storage. With the embedded service it is a second handle
    // on the database file in the game's data folder, opened on first use and then kept.
    if (service_) return service_->storage();
    if (!ownStorage_)
      ownStorage_ = std::make_unique<SqliteBackendStorage>(data_.path() / BackendSettings::kDatabaseFile);
    return *ownStorage_;
  }

  TempDir serverData_;
  std::unique_ptr<BackendService> service_;
  std::unique_ptr<SqliteBackendStorage> ownStorage_;
  // Declared after service_, to which it holds a reference, so it is also destroyed before it.
  std::unique_ptr<HttpBackendServer> server_;
  Asker* asker_ = nullptr;
};

TEST_P(BackendClientTest, LoginIsKeptForLaterRequestsUntilTheCredentialsAreForgotten) {
  EXPECT_FALSE(client().IsClientLoggedIn());
  Heard<LoginResult> login;
  client().LoginWithCustomId({"device-1", true}, Into(*asker_, login));
  EXPECT_FALSE(login.arrived());  // never on the stack of the call
  ASSERT_TRUE(Wait(login).ok());
  EXPECT_TRUE(login.value().newlyCreated);
  EXPECT_TRUE(client().IsClientLoggedIn());
  EXPECT_EQ(client().playerId(), login.value().playFabId);

  Heard<PlayerProfile> profile;
  client().GetPlayerProfile({login.value().playFabId, true, true}, Into(*asker_, profile));
  ASSERT_TRUE(Wait(profile).ok());
  EXPECT_EQ(profile.value().playerId, login.value().playFabId);
  // A new account has no display name until one is set.
  EXPECT_FALSE(profile.value().displayName);
  ASSERT_EQ(profile.value().locations.size(), 1u);
  // The country comes from the "backend" settings in config().
  EXPECT_EQ(profile.value().locations[0].countryCode, "BR");

  Heard<TitleDataResult> title;
  client().GetTitleData({{"IsLogEnabled"}}, Into(*asker_, title));
  ASSERT_TRUE(Wait(title).ok());
  EXPECT_EQ(title.value().data, (std::map<std::string, std::string>{{"IsLogEnabled", "1"}}));

  Heard<ContentDownloadUrlResult> url;
  client().GetContentDownloadUrl({"icon.png", "GET", true}, Into(*asker_, url));
  ASSERT_TRUE(Wait(url).ok());
  EXPECT_EQ(url.value().url, "https://cdn.example/icon.png");

  client().ForgetAllCredentials();
  EXPECT_FALSE(client().IsClientLoggedIn());
  Heard<UserDataResult> data;
  client().GetUserData({}, Into(*asker_, data));
  // Without a login the request still gets exactly one reply, an error that names the operation it
  // belongs to.
  const Result<UserDataResult> refused = Wait(data);
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->code, ErrorCode::NotAuthenticated);
  EXPECT_EQ(refused.error->operation, "GetUserData");
  EXPECT_EQ(data.times, 1);

  // The same device finds its account again.
  const LoginResult again = Login("device-1");
  EXPECT_FALSE(again.newlyCreated);
  EXPECT_EQ(again.playFabId, login.value().playFabId);
}

TEST_P(BackendClientTest, ALoginCanLogTheAccountsOtherSessionsOut) {
  const LoginResult phone = Login("device-1");
  const LoginResult tablet = Login("device-1");
  const LoginResult elsewhere = Login("device-2");
  Heard<LoginResult> takeOver;
  client().LoginWithCustomId({"device-1", true, true}, Into(*asker_, takeOver));
  ASSERT_TRUE(Wait(takeOver).ok());
  const auto live = [&](const std::string& ticket) {
    bool found = false;
    storage().Transaction([&] { found = storage().SessionByTicket(Sha256(ticket)).has_value(); });
    return found;
  };
  EXPECT_FALSE(live(phone.sessionTicket));
  EXPECT_FALSE(live(tablet.sessionTicket));
  EXPECT_TRUE(live(elsewhere.sessionTicket));
  EXPECT_TRUE(live(takeOver.value().sessionTicket));
  // The client goes on with the new ticket.
  Heard<UserDataResult> data;
  client().GetUserData({}, Into(*asker_, data));
  EXPECT_TRUE(Wait(data).ok());
}

TEST_P(BackendClientTest, UserDataStatisticsAndBoardsRoundTrip) {
  const LoginResult other = Login("other");
  Heard<UpdateUserDataResult> hidden;
  client().UpdateUserData({{{"notes", "mine"}}, UserDataPermission::Private, std::nullopt}, Into(*asker_, hidden));
  ASSERT_TRUE(Wait(hidden).ok());
  Heard<UpdatePlayerStatisticsResult> otherStat;
  client().UpdatePlayerStatistics({{{"GlobalKillLeaderboard_MaxNum_2", 40}}}, Into(*asker_, otherStat));
  ASSERT_TRUE(Wait(otherStat).ok());

  const LoginResult me = Login("me");
  storage().Transaction([&] { storage().SetAvatarUrl(me.playFabId, "https://cdn.example/me.png"); });
  Heard<UpdateUserDataResult> saved;
  client().UpdateUserData({{{"QXPlayerData_2", R"({"SavedDataVersion":1})"}}, UserDataPermission::Public, std::nullopt},
                          Into(*asker_, saved));
  ASSERT_TRUE(Wait(saved).ok());
  Heard<UpdateDisplayNameResult> renamed;
  client().UpdateUserTitleDisplayName({"Player4242"}, Into(*asker_, renamed));
  ASSERT_TRUE(Wait(renamed).ok());
  EXPECT_EQ(renamed.value().displayName, "Player4242");
  Heard<UpdatePlayerStatisticsResult> stat;
  client().UpdatePlayerStatistics({{{"GlobalKillLeaderboard_MaxNum_2", 57}}}, Into(*asker_, stat));
  ASSERT_TRUE(Wait(stat).ok());

  Heard<UserDataResult> mine;
  client().GetUserData({}, Into(*asker_, mine));
  ASSERT_TRUE(Wait(mine).ok());
  ASSERT_EQ(mine.value().data.count("QXPlayerData_2"), 1u);
  EXPECT_EQ(mine.value().data.at("QXPlayerData_2").value, R"({"SavedDataVersion":1})");
  EXPECT_EQ(mine.value().data.at("QXPlayerData_2").permission, UserDataPermission::Public);

  Heard<UserDataResult> theirs;
  client().GetUserData({other.playFabId}, Into(*asker_, theirs));
  ASSERT_TRUE(Wait(theirs).ok());
  EXPECT_TRUE(theirs.value().data.empty());  // their only key is private

  Heard<LeaderboardResult> top;
  client().GetLeaderboard({"GlobalKillLeaderboard_MaxNum_2", 0, 100}, Into(*asker_, top));
  ASSERT_TRUE(Wait(top).ok());
  ASSERT_EQ(top.value().leaderboard.size(), 2u);
  const LeaderboardEntry& first = top.value().leaderboard[0];
  EXPECT_EQ(first.playFabId, me.playFabId);
  EXPECT_EQ(first.position, 0);
  EXPECT_EQ(first.statValue, 57);
  EXPECT_EQ(first.displayName, "Player4242");
  EXPECT_EQ(first.avatarUrl, "https://cdn.example/me.png");
  EXPECT_EQ(top.value().leaderboard[1].avatarUrl, "");
  ASSERT_EQ(first.locations.size(), 1u);
  EXPECT_EQ(first.locations[0].countryCode, "BR");
  EXPECT_FALSE(top.value().leaderboard[1].displayName);

  Heard<LeaderboardResult> around;
  client().GetLeaderboardAroundPlayer({"GlobalKillLeaderboard_MaxNum_2", other.playFabId, 1}, Into(*asker_, around));
  ASSERT_TRUE(Wait(around).ok());
  ASSERT_EQ(around.value().leaderboard.size(), 1u);
  EXPECT_EQ(around.value().leaderboard[0].position, 1);
  EXPECT_EQ(around.value().leaderboard[0].statValue, 40);
}

TEST_P(BackendClientTest, PlayerEventsAreStoredForTheLoggedInPlayer) {
  const LoginResult me = Login("me");
  Heard<WritePlayerEventResult> written;
  client().WritePlayerEvent({"CrashReport", {{"signalName", "SIGSEGV"}, {"backtrace", {"a", "b"}}}},
                            Into(*asker_, written));
  ASSERT_TRUE(Wait(written).ok());
  EXPECT_GT(written.value().eventId, 0);

  Heard<WritePlayerEventResult> refused;
  client().WritePlayerEvent({"Crash Report", nlohmann::json::object()}, Into(*asker_, refused));
  const Result<WritePlayerEventResult> r = Wait(refused);
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->code, ErrorCode::InvalidRequest);
  EXPECT_EQ(r.error->operation, "WritePlayerEvent");

  std::vector<PlayerEventRow> events;
  storage().Transaction([&] { events = storage().PlayerEvents(me.playFabId, 10); });
  // Two events were sent, but the refused one must leave no row.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, written.value().eventId);
  EXPECT_EQ(events[0].name, "CrashReport");
  // Both sides are parsed, so key order and spacing in the stored text do not matter.
  EXPECT_EQ(nlohmann::json::parse(events[0].body),
            nlohmann::json::parse(R"({"signalName":"SIGSEGV","backtrace":["a","b"]})"));
}

TEST_P(BackendClientTest, AReplyWhoseOwnerIsGoneIsDropped) {
  Login("device-1");
  // Long enough for the owner to go at the end of this frame, before the reply is due.
  BackendSettings slow = client().settings();
  slow.latency = 0.2;
  client().Configure(slow);
  Asker* doomed = rt().CreateGameObject("Doomed")->AddComponent<Asker>();
  Heard<TitleDataResult> lost;
  Heard<TitleDataResult> kept;
  // Sent before the request that is kept, with the same latency, so its reply would be due no
  // later than the one awaited below.
  client().GetTitleData({}, Into(*doomed, lost));
  client().GetTitleData({}, Into(*asker_, kept));
  rt().Destroy(&doomed->gameObject());
  ASSERT_TRUE(Wait(kept).ok());
  // Thirty more frames give a late reply the chance to show up, so its absence means it was
  // dropped.
  Frames(30);
  EXPECT_FALSE(lost.arrived());
}

TEST_P(BackendClientTest, TheFaultSettingFailsTheChosenOperationTheSameWayForASeed) {
  Login("device-1");
  // Configuring with the same seed restarts the draws, which is why the two runs with 11 can be
  // compared.
  auto run = [&](std::uint64_t seed) {
    BackendSettings s = client().settings();
    s.seed = seed;
    // Half of the leaderboard requests fail and each takes at least 0.5 s, while the other
    // operations keep their own values.
    s.failureOf[static_cast<std::size_t>(Operation::GetLeaderboard)] = 0.5;
    s.latencyOf[static_cast<std::size_t>(Operation::GetLeaderboard)] = 0.5;
    client().Configure(s);
    std::string outcomes;
    for (int i = 0; i < 12; ++i) {
      Heard<LeaderboardResult> board;
      Heard<TitleDataResult> title;
      client().GetLeaderboard({"GlobalKillLeaderboard_MaxNum_2", 0, 10}, Into(*asker_, board));
      client().GetTitleData({}, Into(*asker_, title));
      // No frame has run since the two calls, so this is still the game time at which they were
      // sent.
      const double sent = rt().time().time();
      const Result<LeaderboardResult> r = Wait(board);
      // Failures have to wait out the latency too. The tolerance absorbs rounding in the summed
      // frame times.
      EXPECT_GE(rt().time().time() - sent, 0.5 - 1e-9);
      EXPECT_TRUE(Wait(title).ok());  // the other operations keep working
      if (r.error) {
        EXPECT_EQ(r.error->code, ErrorCode::ServiceUnavailable);
        EXPECT_EQ(r.error->operation, "GetLeaderboard");
      }
      // One letter per request, so a run becomes a string of twelve that can be compared and
      // printed.
      outcomes += r.ok() ? 'o' : 'x';
    }
    return outcomes;
  };
  // Both letters must occur, or a setting that fails every request or none would pass the
  // comparison too.
  const std::string first = run(11);
  EXPECT_NE(first.find('o'), std::string::npos) << first;
  EXPECT_NE(first.find('x'), std::string::npos) << first;
  EXPECT_EQ(run(11), first);
}

// The suffix makes the transport readable in the test names.
INSTANTIATE_TEST_SUITE_P(Transports, BackendClientTest, ::testing::Values(TransportKind::Embedded, TransportKind::Http),
                         [](const auto& p) { return p.param == TransportKind::Http ? "Http" : "Embedded"; });

// A fixture of its own, so these tests run once and not for each transport.
class BackendClientOnABadFileTest : public RuntimeTest {};

TEST_F(BackendClientOnABadFileTest, AnUnusableDatabaseAnswersEveryRequestWithTheErrorObject) {
  // In place before the test first asks for the client, which then meets a file that is not an
  // SQLite database.
  data_.Write(BackendSettings::kDatabaseFile, "this is not a database, and it is left exactly as it is");
  Asker* asker = rt().CreateGameObject("Asker")->AddComponent<Asker>();
  Heard<LoginResult> login;
  BackendClient::Of(rt()).LoginWithCustomId({"device-1", true}, Into(*asker, login));
  Frames(2);
  ASSERT_TRUE(login.arrived());
  ASSERT_TRUE(login.result->error);
  EXPECT_EQ(login.result->error->code, ErrorCode::InternalError);
  // The error names the file, so the reader of a report knows which one is unusable.
  EXPECT_NE(login.result->error->errorMessage.find(BackendSettings::kDatabaseFile), std::string::npos);
  EXPECT_FALSE(BackendClient::Of(rt()).IsClientLoggedIn());
  std::ifstream in(data_.path() / BackendSettings::kDatabaseFile);
  // Read back character by character, whitespace included, to show that the client neither
  // replaced nor repaired the file.
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "this is not a database, and it is left exactly as it is");
}

TEST(BackendHttpServerTest, RefusedRequestsGetTheErrorObject) {
  TempDir dir;
  BackendService service(std::make_unique<SqliteBackendStorage>(dir.path() / "b.sqlite"), BackendSeed{});
  HttpBackendServer server(service);
  const int port = server.Start("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  RawConnection http(port);
  ASSERT_TRUE(http.connected());

  const struct {
    const char* path;
    std::string body;
    int status;
    const char* name;
  } cases[] = {
      {"/LoginWithCustomId", "{\"customId\":", 400, "InvalidRequest"},
      {"/LoginWithCustomId", "\"just a text\"", 400, "InvalidRequest"},
      {"/GetTitleData", "{}", 401, "NotAuthenticated"},
      {"/UpdateUserData", std::string(Limits::kMaxBodyBytes + 1, ' '), 413, "RequestTooLarge"},
      {"/UpdateUserData", std::string(Limits::kMaxBodyBytes * 8, ' '), 413, "RequestTooLarge"},
      {"/NoSuchOperation", "{}", 404, "UnknownOperation"},
      {"/Login/WithCustomId", "{}", 404, "UnknownOperation"},
      // Paths that do not decode to UTF-8 still get an answer, and the server lives on.
      {"/%FF", "{}", 404, "UnknownOperation"},
      {"/Login%C0WithCustomId", "{}", 404, "UnknownOperation"},
      {"/%E2%82", "", 404, "UnknownOperation"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + std::string(" ") + c.body.substr(0, 40));
    ASSERT_TRUE(http.SendRequest("POST", c.path, c.body));
    const auto [status, body] = http.Receive();
    EXPECT_EQ(status, c.status);
    const Answer answer = Answer::FromText(body, status);
    ASSERT_TRUE(answer.error) << body;
    EXPECT_EQ(ToString(answer.error->code), c.name) << body;
  }
  for (const char* path : {"/GetTitleData", "/%FF", "/%FE%FF?x=%FF"}) {
    ASSERT_TRUE(http.Send(fmt::format("GET {} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", path))) << path;
    const auto [status, body] = http.Receive();
    ASSERT_NE(status, 0) << path;
    EXPECT_EQ(Answer::FromText(body, status).error->code, ErrorCode::UnknownOperation) << path;
  }
  // Still serving after all of that, on the same connection.
  ASSERT_TRUE(http.SendRequest("POST", "/LoginWithCustomId", R"({"customId":"d","createAccount":true})"));
  EXPECT_EQ(http.Receive().first, 200);
}

// Peak resident memory of this process since the last ResetPeakMemory(), and the present one, in bytes.
std::size_t Memory(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::stoull(line.substr(std::strlen(field))) * 1024;
  }
  return 0;
}
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

TEST(BackendHttpServerTest, AChunkedBodyIsBoundedLikeOneWithALength) {
  TempDir dir;
  BackendService service(std::make_unique<SqliteBackendStorage>(dir.path() / "b.sqlite"), BackendSeed{});
  HttpBackendServer server(service);
  const int port = server.Start("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  RawConnection connection(port);
  ASSERT_TRUE(connection.connected());
  constexpr std::size_t kLarge = 64u * 1024 * 1024;
  const struct {
    std::size_t bytes;
    int status;
    const char* name;
  } cases[] = {
      {Limits::kMaxBodyBytes / 2, 401, "NotAuthenticated"},
      {Limits::kMaxBodyBytes + 1, 413, "RequestTooLarge"},
      {kLarge, 413, "RequestTooLarge"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    ResetPeakMemory();
    const std::size_t before = Memory("VmRSS:");
    if (Memory("VmHWM:") > before + kLarge / 8) GTEST_SKIP() << "this system does not reset the peak memory";
    ASSERT_TRUE(connection.SendChunked("/GetTitleData", c.bytes));
    const auto [status, body] = connection.Receive();
    EXPECT_EQ(status, c.status);
    const Answer answer = Answer::FromText(body, status);
    ASSERT_TRUE(answer.error) << body;
    EXPECT_EQ(ToString(answer.error->code), c.name) << body;
    // What is refused is not held: the server grows by far less than it was sent.
    EXPECT_LT(Memory("VmHWM:"), before + kLarge / 4);
  }
  // Each refused body was read to its end, so the same connection still serves.
  const std::string login = R"({"customId":"d","createAccount":true})";
  ASSERT_TRUE(connection.Send(fmt::format(
      "POST /LoginWithCustomId HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: {}\r\n\r\n{}", login.size(), login)));
  EXPECT_EQ(connection.Receive().first, 200);
}

TEST(BackendHttpServerTest, APortInUseIsRefused) {
  TempDir dir;
  BackendService service(std::make_unique<SqliteBackendStorage>(dir.path() / "b.sqlite"), BackendSeed{});
  HttpBackendServer first(service);
  const int port = first.Start("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  HttpBackendServer second(service);
  EXPECT_EQ(second.Start("127.0.0.1", port), -1);
  EXPECT_NE(second.error().find(std::to_string(port)), std::string::npos) << second.error();
  EXPECT_NE(second.error().find("in use"), std::string::npos) << second.error();
  // Once the first is gone the port is free again.
  first.Stop();
  HttpBackendServer third(service);
  EXPECT_EQ(third.Start("127.0.0.1", port), port) << third.error();
}

}  // namespace
}  // namespace services::backend
