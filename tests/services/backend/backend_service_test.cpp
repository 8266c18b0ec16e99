#include "services/backend/backend_service.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/device/sqlite.h"
#include "services/backend/postgres_backend_storage.h"
#include "services/backend/served_storage.h"
#include "services/backend/sqlite_backend_storage.h"
#include "services/backend/ticket.h"
#include "tests/common/test_runtime.h"
#include "tests/services/backend/pg_test_database.h"

namespace services::backend {
namespace {

using Json = nlohmann::json;
using korvadine::test::TempDir;

// Keeps the leading zero of each byte, so 0x0a becomes "0a" and a 32-byte digest gives the 64
// characters that the expected strings have.
std::string Hex(const TicketHash& h) {
  std::string out;
  for (std::uint8_t b : h) out += fmt::format("{:02x}", b);
  return out;
}

enum class StorageKind { Sqlite, Postgres };

std::string StorageName(const ::testing::TestParamInfo<StorageKind>& info) {
  return info.param == StorageKind::Sqlite ? "Sqlite" : "Postgres";
}
void PrintTo(StorageKind kind, std::ostream* os) { *os << (kind == StorageKind::Sqlite ? "Sqlite" : "Postgres"); }

// A service on each storage: a database file in a temporary folder, or a fresh PostgreSQL database
// when KORVADINE_TEST_PG names a server (skipped otherwise). Reopened on demand like a restart.
class BackendServiceTest : public ::testing::TestWithParam<StorageKind> {
 protected:
  void SetUp() override {
    if (GetParam() == StorageKind::Postgres) {
      if (PgTestDatabase::ServerUrl().empty()) GTEST_SKIP() << PgTestDatabase::kSkipped;
      pg_ = std::make_unique<PgTestDatabase>();
    }
    Open();
  }
  void TearDown() override {
    service_.reset();
    other_.reset();
  }
  std::unique_ptr<BackendStorage> MakeStorage() {
    if (pg_) return std::make_unique<PostgresBackendStorage>(pg_->url());
    return std::make_unique<SqliteBackendStorage>(dir_.path() / "backend.sqlite");
  }
  std::unique_ptr<BackendService> MakeService() {
    BackendSeed seed;
    seed.titleData = {{"IsLogEnabled", "1"}, {"CommonPromotionMessages_3", R"({"AdContent":[]})"}};
    seed.content = {{"icon.png", "file:///srv/icon.png"}};
    return std::make_unique<BackendService>(
        MakeStorage(), seed, [this] { return now_; }, ticketLifetime_);
  }
  void Open() {
    service_.reset();
    service_ = MakeService();
  }
  // Raw SQL on the database beside the storage, for rows the service never writes itself.
  void Exec(const std::string& sql) {
    if (pg_) {
      pg_->Query(sql);
      return;
    }
    engine::sqlite::Opened db = engine::sqlite::Open((dir_.path() / "backend.sqlite").string(), SQLITE_OPEN_READWRITE);
    ASSERT_TRUE(db.db) << db.error;
    const int rc = engine::sqlite::Exec(db.db.get(), sql.c_str());
    ASSERT_EQ(rc, SQLITE_OK) << engine::sqlite::ErrorText(db.db.get(), rc);
  }
  std::string BlobLiteral(const std::string& hex) const {
    return pg_ ? fmt::format("decode('{}', 'hex')", hex) : fmt::format("x'{}'", hex);
  }
  Answer Call(Operation op, const std::string& ticket, const Json& body) { return service_->Handle(op, ticket, body); }
  // Logs in (creating the account) and returns {player id, ticket}.
  std::pair<std::string, std::string> Login(const std::string& customId, const std::string& country = "") {
    Json body = {{"customId", customId}, {"createAccount", true}};
    if (!country.empty()) body["countryCode"] = country;
    const Answer a = Call(Operation::LoginWithCustomId, "", body);
    EXPECT_FALSE(a.error) << a.error->GenerateErrorReport();
    return {a.data.at("playerId"), a.data.at("sessionTicket")};
  }
  static ErrorCode CodeOf(const Answer& a) { return a.error ? a.error->code : static_cast<ErrorCode>(0); }
  void SetStat(const std::string& ticket, const std::string& name, int value) {
    const Answer a = Call(Operation::UpdatePlayerStatistics, ticket,
                          {{"statistics", Json::array({{{"statisticName", name}, {"value", value}}})}});
    ASSERT_FALSE(a.error) << a.error->GenerateErrorReport();
  }
  std::vector<PlayerEventRow> Events(const std::string& playerId, int limit = 100) {
    std::vector<PlayerEventRow> out;
    service_->storage().Transaction([&] { out = service_->storage().PlayerEvents(playerId, limit); });
    return out;
  }
  std::vector<std::pair<std::string, std::int64_t>> Rows(const Answer& a) {
    std::vector<std::pair<std::string, std::int64_t>> out;
    for (const Json& e : a.data.at("leaderboard")) out.emplace_back(e.at("playerId"), e.at("statValue"));
    return out;
  }

  TempDir dir_;
  std::unique_ptr<PgTestDatabase> pg_;
  std::int64_t now_ = 1700000000;
  std::int64_t ticketLifetime_ = Limits::kTicketLifetimeSeconds;
  std::unique_ptr<BackendService> service_;
  std::unique_ptr<BackendService> other_;  // a second server on the same database, where a test needs one
};

INSTANTIATE_TEST_SUITE_P(Storages, BackendServiceTest, ::testing::Values(StorageKind::Sqlite, StorageKind::Postgres),
                         StorageName);

// The expected digests are the well-known SHA-256 results, so the hash is held against the
// standard and not against itself. For tickets only the length and the difference between two
// successive draws are checked.
TEST(BackendTicketTest, Sha256MatchesKnownDigestsAndTicketsDiffer) {
  // The empty message still needs one block, made of padding alone.
  EXPECT_EQ(Hex(Sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Hex(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 56 bytes: the length no longer fits the first padding block.
  EXPECT_EQ(Hex(Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  const std::string a = NewSessionTicket();
  EXPECT_EQ(a.size(), 64u);
  EXPECT_NE(a, NewSessionTicket());
}

// A ticket stored before the hash came from a library: its row holds the SHA-256 of the ticket
// text, so the same text still logs the player in.
TEST_P(BackendServiceTest, ATicketStoredInTheExistingFormStillMatches) {
  const std::string ticket = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
  const std::string storedHash = "2a8abfa8cb9906290437854193ca6bca41d4d4e26d1d454bd66a35158095e737";
  const auto [id, fresh] = Login("alice");
  ASSERT_NO_FATAL_FAILURE(Exec(
      fmt::format("INSERT INTO tickets(hash, player, created) SELECT {}, row, {} FROM players WHERE player_id = '{}'",
                  BlobLiteral(storedHash), now_, id)));
  EXPECT_EQ(Hex(Sha256(ticket)), storedHash);
  const Answer a = Call(Operation::GetPlayerProfile, ticket, {{"playerId", id}});
  ASSERT_FALSE(a.error) << a.error->GenerateErrorReport();
  EXPECT_EQ(a.data.at("playerId"), id);
}

TEST_P(BackendServiceTest, TicketsEndAfterTheirLifetimeOrWhenALoginLogsTheOthersOut) {
  ticketLifetime_ = 3600;
  Open();
  const auto [id, first] = Login("alice");
  now_ += 1800;
  const auto [same, second] = Login("alice");
  ASSERT_EQ(same, id);
  const auto profile = [&](const std::string& ticket) {
    return Call(Operation::GetPlayerProfile, ticket, {{"playerId", id}});
  };
  // (seconds on from the first login, is the first ticket accepted, is the second)
  const struct {
    std::int64_t after;
    bool first, second;
  } times[] = {{0, true, true}, {3599, true, true}, {3600, false, true}, {5399, false, true}, {5400, false, false}};
  for (const auto& t : times) {
    SCOPED_TRACE(t.after);
    now_ = 1700000000 + t.after;
    for (const auto& [ticket, accepted] : {std::pair{first, t.first}, std::pair{second, t.second}}) {
      const Answer a = profile(ticket);
      if (accepted) {
        EXPECT_FALSE(a.error) << a.error->GenerateErrorReport();
      } else {
        ASSERT_TRUE(a.error);
        EXPECT_EQ(a.error->code, ErrorCode::NotAuthenticated);
        EXPECT_EQ(a.error->operation, "GetPlayerProfile");
        EXPECT_NE(a.error->errorMessage.find("expired"), std::string::npos) << a.error->errorMessage;
      }
    }
  }

  // A login that asks for it ends every other session of the account, on any device.
  now_ = 1700000000;
  const auto [a1, phone] = Login("bob");
  const auto [a2, tablet] = Login("bob");
  EXPECT_FALSE(profile(phone).error);
  const Answer takeOver = Call(Operation::LoginWithCustomId, "", {{"customId", "bob"}, {"logOutOtherSessions", true}});
  ASSERT_FALSE(takeOver.error) << takeOver.error->GenerateErrorReport();
  for (const std::string& old : {phone, tablet}) EXPECT_EQ(CodeOf(profile(old)), ErrorCode::NotAuthenticated);
  EXPECT_FALSE(profile(takeOver.data.at("sessionTicket")).error);
  // Another player's sessions are left alone.
  const auto [c1, carol] = Login("carol");
  ASSERT_FALSE(Call(Operation::LoginWithCustomId, "", {{"customId", "bob"}, {"logOutOtherSessions", true}}).error);
  EXPECT_FALSE(profile(carol).error);
  EXPECT_EQ(CodeOf(Call(Operation::LoginWithCustomId, "", {{"customId", "bob"}, {"logOutOtherSessions", "yes"}})),
            ErrorCode::InvalidRequest);
}

TEST_P(BackendServiceTest, LoginCreatesTheAccountOnceAndFindsItAfterARestart) {
  const Answer first = Call(Operation::LoginWithCustomId, "", {{"customId", "device-1"}, {"createAccount", true}});
  ASSERT_FALSE(first.error);
  EXPECT_TRUE(first.data.at("newlyCreated").get<bool>());
  const std::string id = first.data.at("playerId");
  EXPECT_EQ(id.size(), 16u);

  Open();
  const Answer again = Call(Operation::LoginWithCustomId, "", {{"customId", "device-1"}, {"createAccount", true}});
  ASSERT_FALSE(again.error);
  EXPECT_FALSE(again.data.at("newlyCreated").get<bool>());
  EXPECT_EQ(again.data.at("playerId"), id);
  EXPECT_NE(again.data.at("sessionTicket"), first.data.at("sessionTicket"));
  // The first ticket still works after the restart: sessions are stored, not held in memory.
  EXPECT_FALSE(Call(Operation::GetUserData, first.data.at("sessionTicket"), Json::object()).error);

  const Answer unknown = Call(Operation::LoginWithCustomId, "", {{"customId", "device-2"}, {"createAccount", false}});
  EXPECT_EQ(CodeOf(unknown), ErrorCode::AccountNotFound);
  EXPECT_EQ(unknown.error->operation, "LoginWithCustomId");
}

TEST_P(BackendServiceTest, EveryRequestButLoginNeedsAKnownTicket) {
  const auto [id, ticket] = Login("device-1");
  const struct {
    Operation op;
    Json body;
  } requests[] = {
      {Operation::GetPlayerProfile, {{"playerId", id}}},
      {Operation::GetUserData, Json::object()},
      {Operation::UpdateUserData, {{"data", {{"k", "v"}}}}},
      {Operation::GetTitleData, Json::object()},
      {Operation::UpdateUserTitleDisplayName, {{"displayName", "Someone"}}},
      {Operation::UpdatePlayerStatistics, {{"statistics", Json::array({{{"statisticName", "Kills"}, {"value", 1}}})}}},
      {Operation::GetLeaderboard, {{"statisticName", "Kills"}}},
      {Operation::GetLeaderboardAroundPlayer, {{"statisticName", "Kills"}}},
      {Operation::GetContentDownloadUrl, {{"key", "icon.png"}}},
      {Operation::WritePlayerEvent, {{"eventName", "CrashReport"}, {"body", Json::object()}}},
  };
  for (const auto& r : requests) {
    SCOPED_TRACE(std::string(ToString(r.op)));
    EXPECT_EQ(CodeOf(Call(r.op, "", r.body)), ErrorCode::NotAuthenticated);
    EXPECT_EQ(CodeOf(Call(r.op, ticket + "0", r.body)), ErrorCode::NotAuthenticated);
    EXPECT_FALSE(Call(r.op, ticket, r.body).error);
  }
}

TEST_P(BackendServiceTest, APlayerWritesOnlyItsOwnDataAndReadsOthersPublicDataOnly) {
  const auto [alice, aliceTicket] = Login("alice");
  const auto [bob, bobTicket] = Login("bob");
  ASSERT_FALSE(Call(Operation::UpdateUserData, aliceTicket,
                    {{"data", {{"QXPlayerData_2", R"({"SavedDataVersion":3})"}}}, {"permission", "Public"}})
                   .error);
  ASSERT_FALSE(
      Call(Operation::UpdateUserData, aliceTicket, {{"data", {{"secret", "x"}}}, {"permission", "Private"}}).error);

  const Answer own = Call(Operation::GetUserData, aliceTicket, Json::object());
  EXPECT_EQ(own.data.at("data").size(), 2u);
  EXPECT_EQ(own.data["data"]["secret"]["permission"], "Private");

  const Answer seen = Call(Operation::GetUserData, bobTicket, {{"playerId", alice}});
  ASSERT_FALSE(seen.error);
  ASSERT_EQ(seen.data.at("data").size(), 1u);
  EXPECT_EQ(seen.data["data"]["QXPlayerData_2"]["value"], R"({"SavedDataVersion":3})");
  EXPECT_EQ(seen.data["data"]["QXPlayerData_2"]["lastUpdated"], 1700000000);

  // Writing for somebody else is refused and leaves their data alone.
  EXPECT_EQ(CodeOf(Call(Operation::UpdateUserData, bobTicket, {{"playerId", alice}, {"data", {{"secret", "bob"}}}})),
            ErrorCode::NotAuthorized);
  EXPECT_EQ(
      CodeOf(Call(Operation::UpdatePlayerStatistics, bobTicket,
                  {{"playerId", alice}, {"statistics", Json::array({{{"statisticName", "Kills"}, {"value", 9}}})}})),
      ErrorCode::NotAuthorized);
  EXPECT_EQ(Call(Operation::GetUserData, aliceTicket, Json::object()).data["data"]["secret"]["value"], "x");
  EXPECT_EQ(CodeOf(Call(Operation::GetUserData, bobTicket, {{"playerId", "0000000000000000"}})),
            ErrorCode::AccountNotFound);
}

TEST_P(BackendServiceTest, StatisticsMustBeWholeNumbersAndARefusedListWritesNothing) {
  const auto [id, ticket] = Login("alice");
  SetStat(ticket, "Kills", 5);
  // The largest unsigned 64-bit value reads back as -1 when taken as signed.
  const Json bad[] = {3.5,           "7",           true, nullptr, 2147483648LL, -2147483649LL, 18446744073709551615ULL,
                      4294967295ULL, Json::object()};
  for (const Json& value : bad) {
    SCOPED_TRACE(value.dump());
    const Json body = {{"statistics", Json::array({{{"statisticName", "Headshots"}, {"value", 1}},
                                                   {{"statisticName", "Kills"}, {"value", value}}})}};
    EXPECT_EQ(CodeOf(Call(Operation::UpdatePlayerStatistics, ticket, body)), ErrorCode::InvalidStatistic);
  }
  EXPECT_EQ(CodeOf(Call(Operation::UpdatePlayerStatistics, ticket,
                        {{"statistics", Json::array({{{"statisticName", "bad name!"}, {"value", 1}}})}})),
            ErrorCode::InvalidStatistic);
  EXPECT_EQ(Rows(Call(Operation::GetLeaderboard, ticket, {{"statisticName", "Kills"}})),
            (std::vector<std::pair<std::string, std::int64_t>>{{id, 5}}));
  EXPECT_TRUE(Call(Operation::GetLeaderboard, ticket, {{"statisticName", "Headshots"}}).data.at("leaderboard").empty());
}

TEST_P(BackendServiceTest, BoardsRankByValueWithTiesToWhoReachedItFirst) {
  // name, value, in the order they are set
  const std::vector<std::pair<std::string, int>> scores = {{"a", 10}, {"b", 30}, {"c", 20}, {"d", 30}, {"e", 5}};
  std::map<std::string, std::pair<std::string, std::string>> players;
  for (const auto& [name, value] : scores) {
    players[name] = Login(name);
    SetStat(players[name].second, "Kills", value);
  }
  auto id = [&](const char* n) { return players[n].first; };
  const std::string& ticket = players["a"].second;

  const Answer top = Call(Operation::GetLeaderboard, ticket, {{"statisticName", "Kills"}, {"maxResults", 100}});
  EXPECT_EQ(Rows(top), (std::vector<std::pair<std::string, std::int64_t>>{
                           {id("b"), 30}, {id("d"), 30}, {id("c"), 20}, {id("a"), 10}, {id("e"), 5}}));
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(top.data["leaderboard"][i]["position"], i);

  const Answer page =
      Call(Operation::GetLeaderboard, ticket, {{"statisticName", "Kills"}, {"startPosition", 1}, {"maxResults", 2}});
  EXPECT_EQ(Rows(page), (std::vector<std::pair<std::string, std::int64_t>>{{id("d"), 30}, {id("c"), 20}}));
  EXPECT_EQ(page.data["leaderboard"][0]["position"], 1);

  auto around = [&](const std::string& who, int max) {
    return Call(Operation::GetLeaderboardAroundPlayer, ticket,
                {{"statisticName", "Kills"}, {"playerId", who}, {"maxResults", max}});
  };
  const Answer own = around(id("d"), 1);
  ASSERT_EQ(own.data["leaderboard"].size(), 1u);
  EXPECT_EQ(own.data["leaderboard"][0]["position"], 1);
  EXPECT_EQ(own.data["leaderboard"][0]["statValue"], 30);
  EXPECT_EQ(Rows(around(id("c"), 3)),
            (std::vector<std::pair<std::string, std::int64_t>>{{id("d"), 30}, {id("c"), 20}, {id("a"), 10}}));
  // At the bottom the window stays full.
  EXPECT_EQ(Rows(around(id("e"), 3)),
            (std::vector<std::pair<std::string, std::int64_t>>{{id("c"), 20}, {id("a"), 10}, {id("e"), 5}}));

  // Raising a tie moves ahead; coming back to a reached value queues behind those already there.
  SetStat(players["d"].second, "Kills", 31);
  SetStat(players["d"].second, "Kills", 30);
  EXPECT_EQ(around(id("b"), 1).data["leaderboard"][0]["position"], 0);
  // The order survives a restart, rebuilt from the file.
  Open();
  EXPECT_EQ(Rows(Call(Operation::GetLeaderboard, ticket, {{"statisticName", "Kills"}, {"maxResults", 2}})),
            (std::vector<std::pair<std::string, std::int64_t>>{{id("b"), 30}, {id("d"), 30}}));

  const auto [f, fTicket] = Login("f");
  EXPECT_TRUE(around(f, 1).data.at("leaderboard").empty());
}

TEST_P(BackendServiceTest, ProfilesTitleDataAndContentFromTheSeed) {
  const auto [id, ticket] = Login("alice", "PT");
  Answer profile =
      Call(Operation::GetPlayerProfile, ticket, {{"playerId", id}, {"showDisplayName", true}, {"showLocations", true}});
  EXPECT_FALSE(profile.data.contains("displayName"));
  EXPECT_EQ(profile.data["locations"], Json::parse(R"([{"countryCode":"PT"}])"));

  const Answer renamed = Call(Operation::UpdateUserTitleDisplayName, ticket, {{"displayName", "ab   "}});
  EXPECT_EQ(renamed.data.at("displayName"), "ab   ");
  profile = Call(Operation::GetPlayerProfile, ticket, {{"playerId", id}, {"showDisplayName", true}});
  EXPECT_EQ(profile.data.at("displayName"), "ab   ");
  // A name must read as it is shown: no controls, no direction overrides, nothing invisible.
  const char* refused[] = {"ab",
                           "",
                           "12345678901234567890123456",
                           "tab\there",
                           "del\x7f"
                           "ete",
                           "c1\xc2\x85"
                           "control",
                           "\xe2\x80\xae"
                           "evil.exe",              // right-to-left override
                           "left\xe2\x80\x8fmark",  // right-to-left mark
                           "iso\xe2\x81\xa6late",   // left-to-right isolate
                           "zero\xe2\x80\x8bwidth",
                           "join\xe2\x80\x8d"
                           "er",
                           "word\xe2\x81\xa0joiner",
                           "\xef\xbb\xbf"
                           "bom",
                           "soft\xc2\xadhyphen",
                           "bad\xffutf8",
                           "cut\xe2\x80",
                           "long\xc0\xaf"
                           "form"};
  for (const char* name : refused) {
    EXPECT_EQ(CodeOf(Call(Operation::UpdateUserTitleDisplayName, ticket, {{"displayName", name}})),
              ErrorCode::InvalidDisplayName)
        << name;
  }
  for (const char* name : {"Player 123", "J\xc3\xbcrgen", "\xe7\x8e\xa9\xe5\xae\xb6\xe4\xb8\x80",
                           "\xd7\xa9\xd7\x97\xd7\xa7\xd7\x9f", "Gamer \xf0\x9f\x8e\xae"}) {
    const Answer ok = Call(Operation::UpdateUserTitleDisplayName, ticket, {{"displayName", name}});
    ASSERT_FALSE(ok.error) << name << ": " << ok.error->GenerateErrorReport();
    EXPECT_EQ(ok.data.at("displayName"), name);
  }

  const Answer title = Call(Operation::GetTitleData, ticket, {{"keys", {"IsLogEnabled", "Missing"}}});
  EXPECT_EQ(title.data.at("data"), Json::parse(R"({"IsLogEnabled":"1"})"));
  EXPECT_EQ(Call(Operation::GetContentDownloadUrl, ticket, {{"key", "icon.png"}}).data.at("url"),
            "file:///srv/icon.png");
  EXPECT_EQ(CodeOf(Call(Operation::GetContentDownloadUrl, ticket, {{"key", "other.png"}})), ErrorCode::ContentNotFound);
}

TEST_P(BackendServiceTest, MalformedOrOversizedBodiesGetTheErrorObjectAndChangeNothing) {
  const auto [id, ticket] = Login("alice");
  const std::string big(Limits::kMaxValueBytes + 1, 'x');
  const struct {
    const char* op;
    std::string body;
    ErrorCode code;
  } cases[] = {
      {"UpdateUserData", "{\"data\":", ErrorCode::InvalidRequest},
      {"UpdateUserData", "[1,2]", ErrorCode::InvalidRequest},
      {"UpdateUserData", R"({"data":{"k":7}})", ErrorCode::InvalidRequest},
      {"UpdateUserData", R"({"data":{"k":"v"},"permission":"Everyone"})", ErrorCode::InvalidRequest},
      {"UpdateUserData", Json{{"data", {{"k", big}}}}.dump(), ErrorCode::RequestTooLarge},
      {"UpdateUserData", std::string(Limits::kMaxBodyBytes + 1, ' '), ErrorCode::RequestTooLarge},
      {"GetLeaderboard", R"({"statisticName":"Kills","maxResults":101})", ErrorCode::InvalidRequest},
      {"LoginWithCustomId", R"({"customId":""})", ErrorCode::InvalidRequest},
      {"DeleteEverything", "{}", ErrorCode::UnknownOperation},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 60));
    const Answer a = service_->HandleText(c.op, ticket, c.body);
    ASSERT_TRUE(a.error);
    EXPECT_EQ(a.error->code, c.code);
    EXPECT_FALSE(a.error->errorMessage.empty());
  }
  // A list with one good and one oversized value keeps neither.
  const Json mixed = {{"data", {{"a", "fine"}, {"b", big}}}};
  EXPECT_EQ(CodeOf(service_->HandleText("UpdateUserData", ticket, mixed.dump())), ErrorCode::RequestTooLarge);
  EXPECT_TRUE(Call(Operation::GetUserData, ticket, Json::object()).data.at("data").empty());
}

TEST_P(BackendServiceTest, PlayerEventsAreKeptForTheTicketsPlayerAndReadBackNewestLast) {
  const auto [alice, aliceTicket] = Login("alice");
  const auto [bob, bobTicket] = Login("bob");
  const std::string longest(Limits::kMaxEventNameBytes, 'a');
  const struct {
    const std::string* ticket;
    std::string name;
    Json body;
  } sent[] = {
      {&aliceTicket, "CrashReport", {{"signal", 11}, {"backtrace", {"main", "start"}}}},
      {&bobTicket, "Event_WatchRewardVideoAds_LuckDraw", Json::object()},
      {&aliceTicket, "Event_Play_Challenge_Start", Json::object()},
      {&aliceTicket, longest, {{"nested", {{"deep", true}}}}},
  };
  std::int64_t lastId = 0;
  for (const auto& e : sent) {
    SCOPED_TRACE(e.name);
    const Answer a = Call(Operation::WritePlayerEvent, *e.ticket, {{"eventName", e.name}, {"body", e.body}});
    ASSERT_FALSE(a.error) << a.error->GenerateErrorReport();
    EXPECT_GT(a.data.at("eventId").get<std::int64_t>(), lastId);
    lastId = a.data.at("eventId");
  }
  // A player id in the request changes nothing: the ticket says whose event it is.
  EXPECT_FALSE(Call(Operation::WritePlayerEvent, aliceTicket,
                    {{"playerId", alice}, {"eventName", "Own"}, {"body", Json::object()}})
                   .error);

  auto names = [](const std::vector<PlayerEventRow>& rows) {
    std::vector<std::string> out;
    for (const PlayerEventRow& r : rows) out.push_back(r.name);
    return out;
  };
  Open();  // kept across a restart
  const std::vector<PlayerEventRow> all = Events(alice);
  EXPECT_EQ(names(all), (std::vector<std::string>{"CrashReport", "Event_Play_Challenge_Start", longest, "Own"}));
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(Json::parse(all[0].body), Json::parse(R"({"signal":11,"backtrace":["main","start"]})"));
  EXPECT_EQ(all[0].created, 1700000000);
  EXPECT_EQ(names(Events(alice, 2)), (std::vector<std::string>{longest, "Own"}));
  EXPECT_EQ(names(Events(bob)), (std::vector<std::string>{"Event_WatchRewardVideoAds_LuckDraw"}));
  EXPECT_TRUE(Events(alice, 0).empty());
  EXPECT_TRUE(Events("0000000000000000").empty());
}

TEST_P(BackendServiceTest, RefusedPlayerEventsGetTheErrorObjectAndKeepNothing) {
  const auto [alice, aliceTicket] = Login("alice");
  const auto [bob, bobTicket] = Login("bob");
  const std::string tooLong(Limits::kMaxEventNameBytes + 1, 'a');
  const std::string bigBody =
      Json{{"eventName", "CrashReport"}, {"body", {{"backtrace", std::string(Limits::kMaxBodyBytes, 'x')}}}}.dump();
  const struct {
    std::string ticket;
    std::string body;
    ErrorCode code;
  } cases[] = {
      {"", R"({"eventName":"CrashReport","body":{}})", ErrorCode::NotAuthenticated},
      {aliceTicket + "0", R"({"eventName":"CrashReport","body":{}})", ErrorCode::NotAuthenticated},
      {aliceTicket, R"({"eventName":"","body":{}})", ErrorCode::InvalidRequest},
      {aliceTicket, Json{{"eventName", tooLong}, {"body", Json::object()}}.dump(), ErrorCode::InvalidRequest},
      {aliceTicket, R"({"eventName":"Crash Report","body":{}})", ErrorCode::InvalidRequest},
      {aliceTicket, R"({"eventName":"Crash-Report","body":{}})", ErrorCode::InvalidRequest},
      {aliceTicket, R"({"eventName":"Caf\u00e9","body":{}})", ErrorCode::InvalidRequest},
      {aliceTicket, R"({"eventName":7,"body":{}})", ErrorCode::InvalidRequest},
      {aliceTicket, R"({"body":{}})", ErrorCode::InvalidRequest},
      {aliceTicket, R"({"eventName":"CrashReport"})", ErrorCode::InvalidRequest},
      {aliceTicket, R"({"eventName":"CrashReport","body":[]})", ErrorCode::InvalidRequest},
      {aliceTicket, R"({"eventName":"CrashReport","body":"{}"})", ErrorCode::InvalidRequest},
      {aliceTicket, bigBody, ErrorCode::RequestTooLarge},
      {aliceTicket, Json{{"playerId", bob}, {"eventName", "CrashReport"}, {"body", Json::object()}}.dump(),
       ErrorCode::NotAuthorized},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 60));
    const Answer a = service_->HandleText("WritePlayerEvent", c.ticket, c.body);
    ASSERT_TRUE(a.error);
    EXPECT_EQ(a.error->code, c.code);
    EXPECT_EQ(a.error->operation, "WritePlayerEvent");
    EXPECT_FALSE(a.error->errorMessage.empty());
  }
  EXPECT_TRUE(Events(alice).empty());
  EXPECT_TRUE(Events(bob).empty());
}

TEST_P(BackendServiceTest, LeaderboardEntriesCarryTheAvatarUrlStoredForThePlayer) {
  const auto [alice, aliceTicket] = Login("alice");
  const auto [bob, bobTicket] = Login("bob");
  SetStat(aliceTicket, "Kills", 9);
  SetStat(bobTicket, "Kills", 4);
  bool set = false, unknown = true;
  service_->storage().Transaction([&, aliceId = alice] {
    set = service_->storage().SetAvatarUrl(aliceId, "https://cdn.example/a.png");
    unknown = service_->storage().SetAvatarUrl("0000000000000000", "https://cdn.example/x.png");
  });
  EXPECT_TRUE(set);
  EXPECT_FALSE(unknown);

  const Answer top = Call(Operation::GetLeaderboard, bobTicket, {{"statisticName", "Kills"}});
  ASSERT_EQ(top.data.at("leaderboard").size(), 2u);
  EXPECT_EQ(top.data["leaderboard"][0]["playerId"], alice);
  EXPECT_EQ(top.data["leaderboard"][0]["profile"]["avatarUrl"], "https://cdn.example/a.png");
  EXPECT_FALSE(top.data["leaderboard"][1]["profile"].contains("avatarUrl"));
  const Answer own = Call(Operation::GetLeaderboardAroundPlayer, aliceTicket, {{"statisticName", "Kills"}});
  EXPECT_EQ(own.data["leaderboard"][0]["profile"]["avatarUrl"], "https://cdn.example/a.png");
}

// An update based on a version the stored data has moved past is refused and keeps nothing, so
// a device never overwrites what another device of the account wrote since its read.
TEST_P(BackendServiceTest, AnUpdateBasedOnAnOlderDataVersionIsRefusedAsAConflict) {
  const auto [alice, ticket] = Login("alice");
  const auto [bob, bobTicket] = Login("bob");
  const auto read = [&](const std::string& who, const std::string& asker) {
    Answer a = Call(Operation::GetUserData, asker, {{"playerId", who}});
    EXPECT_FALSE(a.error) << a.error->GenerateErrorReport();
    const Json& save = a.data["data"]["save"];
    return std::pair{a.data.value("dataVersion", std::int64_t{-1}),
                     save.is_object() ? save.value("value", "") : std::string{}};
  };
  EXPECT_EQ(read(alice, ticket), (std::pair<std::int64_t, std::string>{0, ""}));
  // (the version the update says it is based on, none: not said; the error, or 0 for none;
  // the stored version and value after it)
  const struct {
    Json basedOn;
    ErrorCode code;
    std::int64_t version;
    const char* value;
  } steps[] = {
      {nullptr, static_cast<ErrorCode>(0), 1, "v1"},
      {1, static_cast<ErrorCode>(0), 2, "v2"},
      {1, ErrorCode::DataVersionConflict, 2, "v2"},  // another device wrote version 2 meanwhile
      {0, ErrorCode::DataVersionConflict, 2, "v2"},
      {7, ErrorCode::DataVersionConflict, 2, "v2"},  // a version never stored is no base either
      {"2", ErrorCode::InvalidRequest, 2, "v2"},
      {-1, ErrorCode::InvalidRequest, 2, "v2"},
      {1.5, ErrorCode::InvalidRequest, 2, "v2"},
      {2, static_cast<ErrorCode>(0), 3, "v3"},
  };
  int written = 1;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.basedOn.dump());
    const std::string value = fmt::format("v{}", written);
    Json body = {{"data", {{"save", step.code == static_cast<ErrorCode>(0) ? value : "lost"}}}};
    if (!step.basedOn.is_null()) body["basedOnDataVersion"] = step.basedOn;
    const Answer a = Call(Operation::UpdateUserData, ticket, body);
    EXPECT_EQ(CodeOf(a), step.code);
    if (!a.error) {
      EXPECT_EQ(a.data.at("dataVersion"), step.version);
      ++written;
    } else if (step.code == ErrorCode::DataVersionConflict) {
      EXPECT_EQ(a.error->operation, "UpdateUserData");
      EXPECT_NE(a.error->errorMessage.find("version 2"), std::string::npos) << a.error->errorMessage;
    }
    EXPECT_EQ(read(alice, ticket), (std::pair<std::int64_t, std::string>{step.version, step.value}));
  }
  // Each player counts its own updates; reading another's (public) data shows its version.
  EXPECT_EQ(read(bob, bobTicket).first, 0);
  EXPECT_EQ(read(alice, bobTicket).first, 3);
  Open();  // kept across a restart
  EXPECT_EQ(read(alice, ticket).first, 3);
  EXPECT_EQ(CodeOf(Call(Operation::UpdateUserData, ticket, {{"data", {{"save", "x"}}}, {"basedOnDataVersion", 2}})),
            ErrorCode::DataVersionConflict);
}

// Pages from any start and every player's position agree with one order (value, highest first,
// then who reached it first), across ties, single players and raised or lowered values.
TEST_P(BackendServiceTest, PagesAndPositionsAgreeWithOneOrderAtAnyDepth) {
  BackendStorage& s = service_->storage();
  // (player, value) in the order they are set; some are set twice.
  const std::vector<std::pair<int, std::int64_t>> sets = {
      {0, 5},  {1, 9},  {2, 5}, {3, -4}, {4, 9}, {5, 0},   {6, 5}, {7, 12}, {8, 0},           {9, 5},
      {10, 3}, {11, 9}, {2, 9}, {7, 5},  {3, 5}, {12, -4}, {6, 6}, {6, 5},  {13, 2147483647}, {14, -2147483648}};
  std::vector<std::int64_t> rows;
  std::map<int, std::int64_t> valueOf;
  std::vector<int> order;  // the expected ranking, rebuilt after each set
  s.Transaction([&] {
    for (int i = 0; i < 15; ++i)
      rows.push_back(s.CreatePlayer(fmt::format("{:016X}", i), fmt::format("c{}", i), 1).row);
  });
  for (const auto& [player, value] : sets) {
    s.Transaction([&, player = player, value = value] { s.SetStatistic("Kills", rows[player], value); });
    // A changed value is reached now: behind all who already hold it.
    if (valueOf.count(player) && valueOf[player] == value) continue;
    order.erase(std::remove(order.begin(), order.end(), player), order.end());
    valueOf[player] = value;
    auto at = std::find_if(order.begin(), order.end(), [&](int other) { return valueOf[other] < value; });
    order.insert(at, player);
  }
  s.Transaction([&] {
    ASSERT_EQ(s.BoardSize("Kills"), static_cast<int>(order.size()));
    for (std::size_t i = 0; i < order.size(); ++i) {
      EXPECT_EQ(s.Position("Kills", rows[order[i]]), static_cast<int>(i)) << "player " << order[i];
    }
    for (int start = 0; start <= static_cast<int>(order.size()); ++start) {
      for (int count : {1, 3, 100}) {
        SCOPED_TRACE(fmt::format("start {} count {}", start, count));
        const std::vector<ScoreRow> page = s.Top("Kills", start, count);
        const std::size_t expected =
            std::min(order.size() - static_cast<std::size_t>(start), static_cast<std::size_t>(count));
        ASSERT_EQ(page.size(), expected);
        for (std::size_t k = 0; k < page.size(); ++k) {
          const int player = order[static_cast<std::size_t>(start) + k];
          EXPECT_EQ(page[k].position, start + static_cast<int>(k));
          EXPECT_EQ(page[k].player.row, rows[player]);
          EXPECT_EQ(page[k].value, valueOf[player]);
        }
      }
    }
    EXPECT_FALSE(s.Position("Kills", rows[0] + 1000));
    EXPECT_TRUE(s.Top("Other", 0, 10).empty());
    EXPECT_EQ(s.BoardSize("Other"), 0);
  });
}

// Several servers on one PostgreSQL database: nothing an answer depends on is kept in one of them.
class SharedDatabaseTest : public BackendServiceTest {};
INSTANTIATE_TEST_SUITE_P(Storages, SharedDatabaseTest, ::testing::Values(StorageKind::Postgres), StorageName);

TEST_P(SharedDatabaseTest, AWriteThroughOneServerIsReadThroughAnotherAtOnce) {
  other_ = MakeService();
  BackendService& a = *service_;
  BackendService& b = *other_;
  const auto login = [&](BackendService& server, const std::string& customId) {
    const Answer r = server.Handle(Operation::LoginWithCustomId, "", {{"customId", customId}, {"createAccount", true}});
    EXPECT_FALSE(r.error) << r.error->GenerateErrorReport();
    return r.data;
  };
  const auto ok = [](const Answer& r) {
    EXPECT_FALSE(r.error) << r.error->GenerateErrorReport();
    return r.data;
  };
  // Accounts and sessions.
  const Json first = login(a, "alice");
  const Json again = login(b, "alice");
  EXPECT_TRUE(first.at("newlyCreated").get<bool>());
  EXPECT_FALSE(again.at("newlyCreated").get<bool>());
  EXPECT_EQ(again.at("playerId"), first.at("playerId"));
  const std::string alice = first.at("playerId"), aliceTicket = first.at("sessionTicket");
  const Json bobLogin = login(b, "bob");
  const std::string bob = bobLogin.at("playerId"), bobTicket = bobLogin.at("sessionTicket");
  ok(b.Handle(Operation::UpdateUserTitleDisplayName, aliceTicket, {{"displayName", "Alice"}}));
  EXPECT_EQ(ok(a.Handle(Operation::GetPlayerProfile, bobTicket, {{"playerId", alice}, {"showDisplayName", true}}))
                .value("displayName", ""),
            "Alice");

  // Boards: each write moves the order the other server reads next.
  const auto stat = [&](BackendService& server, const std::string& ticket, int value) {
    ok(server.Handle(Operation::UpdatePlayerStatistics, ticket,
                     {{"statistics", Json::array({{{"statisticName", "Kills"}, {"value", value}}})}}));
  };
  const auto board = [&](BackendService& server) {
    return Rows(server.Handle(Operation::GetLeaderboard, bobTicket, {{"statisticName", "Kills"}}));
  };
  const auto position = [&](BackendService& server, const std::string& who) {
    const Json around = ok(server.Handle(Operation::GetLeaderboardAroundPlayer, bobTicket,
                                         {{"statisticName", "Kills"}, {"playerId", who}}));
    return around.at("leaderboard").empty() ? -1 : around["leaderboard"][0].value("position", -1);
  };
  using Board = std::vector<std::pair<std::string, std::int64_t>>;
  EXPECT_TRUE(board(b).empty());  // read before any write, so a server that kept it would go stale
  EXPECT_EQ(position(b, alice), -1);
  stat(a, aliceTicket, 10);
  stat(b, bobTicket, 20);
  EXPECT_EQ(board(a), (Board{{bob, 20}, {alice, 10}}));
  EXPECT_EQ(board(b), (Board{{bob, 20}, {alice, 10}}));
  EXPECT_EQ(position(b, alice), 1);
  stat(a, aliceTicket, 30);
  EXPECT_EQ(board(b), (Board{{alice, 30}, {bob, 20}}));
  EXPECT_EQ(position(b, alice), 0);
  EXPECT_EQ(position(b, bob), 1);

  // User data and its version.
  ok(a.Handle(Operation::UpdateUserData, aliceTicket, {{"data", {{"save", "from a"}}}}));
  const Json seen = ok(b.Handle(Operation::GetUserData, aliceTicket, Json::object()));
  EXPECT_EQ(seen["data"]["save"]["value"], "from a");
  EXPECT_EQ(seen.at("dataVersion"), 1);
  ok(b.Handle(Operation::UpdateUserData, aliceTicket, {{"data", {{"save", "from b"}}}, {"basedOnDataVersion", 1}}));
  EXPECT_EQ(CodeOf(a.Handle(Operation::UpdateUserData, aliceTicket,
                            {{"data", {{"save", "stale"}}}, {"basedOnDataVersion", 1}})),
            ErrorCode::DataVersionConflict);
  EXPECT_EQ(ok(a.Handle(Operation::GetUserData, aliceTicket, Json::object()))["data"]["save"]["value"], "from b");

  // A login on one server that logs the others out ends the session on the other at once.
  ok(b.Handle(Operation::LoginWithCustomId, "", {{"customId", "alice"}, {"logOutOtherSessions", true}}));
  EXPECT_EQ(CodeOf(a.Handle(Operation::GetUserData, aliceTicket, Json::object())), ErrorCode::NotAuthenticated);
}

// Servers updating one board at once, crossing each other's values: no update is lost, none
// waits forever, and the counts the positions come from match the scores.
TEST_P(SharedDatabaseTest, ServersUpdatingOneBoardAtOnceKeepItsPositionsWhole) {
  constexpr int kServers = 4, kPlayersEach = 3, kRounds = 30;
  std::vector<std::unique_ptr<BackendService>> servers;
  std::vector<std::string> tickets;  // per server, its players' tickets
  for (int i = 0; i < kServers; ++i) servers.push_back(MakeService());
  for (int i = 0; i < kServers * kPlayersEach; ++i) tickets.push_back(Login(fmt::format("p{}", i)).second);
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int server = 0; server < kServers; ++server) {
    threads.emplace_back([&, server] {
      for (int round = 0; round < kRounds; ++round) {
        for (int k = 0; k < kPlayersEach; ++k) {
          // Values that rise and fall through the same few, so the counts of one value are
          // changed by every server.
          const int value = (round * 7 + server * 3 + k) % 5;
          const Json body = {{"statistics", Json::array({{{"statisticName", "Kills"}, {"value", value}},
                                                         {{"statisticName", "Deaths"}, {"value", 4 - value}}})}};
          const Answer a = servers[static_cast<std::size_t>(server)]->Handle(
              Operation::UpdatePlayerStatistics, tickets[static_cast<std::size_t>(server * kPlayersEach + k)], body);
          if (a.error) ++failures;
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  BackendStorage& s = service_->storage();
  s.Transaction([&] {
    for (const char* name : {"Kills", "Deaths"}) {
      SCOPED_TRACE(name);
      const std::vector<ScoreRow> top = s.Top(name, 0, 100);
      ASSERT_EQ(top.size(), static_cast<std::size_t>(kServers * kPlayersEach));
      EXPECT_EQ(s.BoardSize(name), kServers * kPlayersEach);
      for (std::size_t i = 0; i < top.size(); ++i) {
        if (i > 0) {
          EXPECT_GE(top[i - 1].value, top[i].value);
        }
        EXPECT_EQ(s.Position(name, top[i].player.row), static_cast<int>(i));
      }
    }
  });
  // Every player's last value is the one stored.
  for (int server = 0; server < kServers; ++server) {
    for (int k = 0; k < kPlayersEach; ++k) {
      const Answer own =
          Call(Operation::GetLeaderboardAroundPlayer, tickets[static_cast<std::size_t>(server * kPlayersEach + k)],
               {{"statisticName", "Kills"}});
      ASSERT_EQ(own.data.at("leaderboard").size(), 1u);
      EXPECT_EQ(own.data["leaderboard"][0]["statValue"], ((kRounds - 1) * 7 + server * 3 + k) % 5);
    }
  }
}

// A read while another server writes never pairs data with a version newer than that data: an
// update based on it could otherwise overwrite a record its device never saw.
TEST_P(SharedDatabaseTest, AReadNeverReportsAVersionNewerThanTheDataItReturns) {
  other_ = MakeService();
  const auto [id, ticket] = Login("alice");
  constexpr int kWrites = 300;
  std::atomic<bool> done{false};
  std::thread writer([&, ticket = ticket] {
    for (int n = 1; n <= kWrites; ++n) {
      other_->Handle(Operation::UpdateUserData, ticket, {{"data", {{"save", std::to_string(n)}}}});
    }
    done = true;
  });
  int reads = 0, ahead = 0;
  while (!done) {
    Answer a = Call(Operation::GetUserData, ticket, Json::object());
    if (a.error) {
      ADD_FAILURE() << a.error->GenerateErrorReport();
      break;  // the writer is still joined below
    }
    const std::int64_t version = a.data.at("dataVersion");
    const Json& save = a.data["data"]["save"];
    const std::int64_t written = save.is_object() ? std::stoll(save.value("value", "0")) : 0;
    ahead += version > written;
    ++reads;
  }
  writer.join();
  EXPECT_GT(reads, 0);
  EXPECT_EQ(ahead, 0) << "of " << reads << " reads";
}

TEST_P(SharedDatabaseTest, ADatabaseThatIsNotOursOrIsNewerIsRefusedAndLeftAlone) {
  service_.reset();
  PgTestDatabase foreign;
  foreign.Query("CREATE TABLE orders(id INTEGER PRIMARY KEY); INSERT INTO orders VALUES(7)");
  try {
    PostgresBackendStorage storage(foreign.url());
    ADD_FAILURE() << "a database holding another program's tables was taken";
  } catch (const StorageError& e) {
    EXPECT_NE(std::string(e.what()).find("not a backend's"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("left as it is"), std::string::npos) << e.what();
  }
  EXPECT_EQ(foreign.Query("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"), "1");
  EXPECT_EQ(foreign.Query("SELECT id FROM orders"), "7");

  // Ours, but from a newer backend: refused with its version, nothing changed.
  pg_->Query("UPDATE korvadine_backend_schema SET version = 99");
  const std::string tables = pg_->Query("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'");
  try {
    PostgresBackendStorage storage(pg_->url());
    ADD_FAILURE() << "a schema from a newer backend was taken";
  } catch (const StorageError& e) {
    EXPECT_NE(std::string(e.what()).find("schema version 99"), std::string::npos) << e.what();
  }
  EXPECT_EQ(pg_->Query("SELECT version FROM korvadine_backend_schema"), "99");
  EXPECT_EQ(pg_->Query("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"), tables);
  // Opened again at its own version, the schema is taken as it is.
  pg_->Query("UPDATE korvadine_backend_schema SET version = 1");
  EXPECT_NO_THROW(PostgresBackendStorage{pg_->url()});
}

TEST(BackendStorageTest, AServedAddressIsShownWithoutItsPassword) {
  const struct {
    const char* address;
    const char* shown;
  } cases[] = {
      {"postgresql://game:s3cret@db.example:5432/korvadine", "postgresql://game:***@db.example:5432/korvadine"},
      {"postgres://game:p@ss@db/k", "postgres://game:***@db/k"},
      {"postgresql://db.example:5432/k?user=game", "postgresql://db.example:5432/k?user=game"},
      {"postgresql://korvadine@/korvadine?host=/tmp/pg", "postgresql://korvadine@/korvadine?host=/tmp/pg"},
      {"postgresql:///korvadine", "postgresql:///korvadine"},
      {"/srv/odd:name@here.sqlite", "/srv/odd:name@here.sqlite"},
  };
  for (const auto& c : cases) EXPECT_EQ(PrintableAddress(c.address), c.shown) << c.address;
  EXPECT_TRUE(IsPostgresUrl("postgres://x"));
  EXPECT_FALSE(IsPostgresUrl("backend.sqlite"));
  EXPECT_FALSE(IsPostgresUrl("data/postgresql://x"));
}

TEST(BackendStorageTest, AFileHeldByOneServerIsRefusedToAnotherNamingTheHolder) {
  TempDir dir;
  const std::filesystem::path file = dir.path() / "served.sqlite";
  auto held =
      std::make_unique<SqliteBackendStorage>(file, engine::Durability::Synced, SqliteBackendStorage::Holder::OneServer);
  try {
    SqliteBackendStorage second(file, engine::Durability::Synced, SqliteBackendStorage::Holder::OneServer);
    ADD_FAILURE() << "a second server took a held file";
  } catch (const StorageError& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(fmt::format("process {}", ::getpid())), std::string::npos) << e.what();
  }
  // The holder still works after the refusal, and once it is gone the file is free again.
  held->Transaction([&] { held->CreatePlayer("00000000000000AA", "dev", 1); });
  held.reset();
  SqliteBackendStorage next(file, engine::Durability::Synced, SqliteBackendStorage::Holder::OneServer);
  next.Transaction([&] { EXPECT_TRUE(next.PlayerById("00000000000000AA")); });
}

TEST(BackendStorageTest, AFileOfTheFirstSchemaOpensWithItsPlayersAndGainsAvatarsAndEvents) {
  TempDir dir;
  const std::filesystem::path file = dir.path() / "old.sqlite";
  {
    // The tables as the backend made them before avatars and events, with one player on a board.
    engine::sqlite::Opened old = engine::sqlite::Open(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(old.db) << old.error;
    // The first player inserted gets row 1, which is why the statistics row refers to player 1.
    // The script leaves user_version alone, so it has SQLite's default of 0. Exec returns 0 on
    // success.
    ASSERT_EQ(engine::sqlite::Exec(old.db.get(), R"sql(
PRAGMA application_id=1263944267;  -- the backend's mark
CREATE TABLE players(
  row INTEGER PRIMARY KEY, player_id TEXT NOT NULL UNIQUE, custom_id TEXT NOT NULL UNIQUE,
  display_name TEXT, country TEXT NOT NULL DEFAULT '', created INTEGER NOT NULL);
CREATE TABLE tickets(
  hash BLOB PRIMARY KEY, player INTEGER NOT NULL REFERENCES players(row), created INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE user_data(
  player INTEGER NOT NULL REFERENCES players(row), key TEXT NOT NULL, value TEXT NOT NULL,
  public INTEGER NOT NULL, updated INTEGER NOT NULL, PRIMARY KEY(player, key)) WITHOUT ROWID;
CREATE TABLE statistics(
  name TEXT NOT NULL, player INTEGER NOT NULL REFERENCES players(row), value INTEGER NOT NULL,
  seq INTEGER NOT NULL, PRIMARY KEY(name, player)) WITHOUT ROWID;
CREATE TABLE title_data(key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE content(key TEXT PRIMARY KEY, address TEXT NOT NULL) WITHOUT ROWID;
INSERT INTO players(player_id, custom_id, display_name, country, created) VALUES('00000000000000AA', 'dev', 'Old', 'PT', 5);
INSERT INTO statistics(name, player, value, seq) VALUES('Kills', 1, 12, 1);
)sql"),
              0);
  }
  for (int opening = 0; opening < 2; ++opening) {  // the second opening finds it already brought up to date
    SCOPED_TRACE(opening);
    // Lives for one pass of the loop, so the second pass opens the file anew.
    SqliteBackendStorage storage(file);
    std::vector<ScoreRow> top;
    std::vector<PlayerEventRow> events;
    storage.Transaction([&] {
      const std::optional<PlayerRow> p = storage.PlayerById("00000000000000AA");
      // Leaves only the callback, not the test. In that case top stays empty and the size check
      // after the transaction stops the test.
      ASSERT_TRUE(p);
      EXPECT_EQ(p->displayName, "Old");
      // The first opening finds no avatar for the old player; the second finds the one that the
      // first stored.
      EXPECT_EQ(p->avatarUrl, opening == 0 ? "" : "https://cdn.example/old.png");
      EXPECT_TRUE(storage.SetAvatarUrl("00000000000000AA", "https://cdn.example/old.png"));
      storage.AddPlayerEvent(p->row, {0, "Opened", "{}", 6});
      // Read after the avatar was set in the same transaction, so the board shows the new address
      // at the first opening already.
      top = storage.Top("Kills", 0, 10);
      events = storage.PlayerEvents("00000000000000AA", 10);
    });
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].value, 12);
    EXPECT_EQ(top[0].player.avatarUrl, "https://cdn.example/old.png");
    // Each pass adds one event, so there is 1 after the first opening and 2 after the second. A
    // lower count would mean that reopening had lost the table's rows.
    EXPECT_EQ(events.size(), static_cast<std::size_t>(opening + 1));
  }

  // A file from a newer backend is refused, not changed.
  {
    // The inner scope closes this connection before the storage tries the file.
    engine::sqlite::Opened db = engine::sqlite::Open(file.string(), SQLITE_OPEN_READWRITE);
    ASSERT_EQ(engine::sqlite::Exec(db.db.get(), "PRAGMA user_version=99"), 0);
  }
  // The braces matter: with parentheses the statement would declare a variable called file instead
  // of constructing a storage from it.
  EXPECT_THROW(SqliteBackendStorage{file}, StorageError);
  engine::sqlite::Opened db = engine::sqlite::Open(file.string(), SQLITE_OPEN_READWRITE);
  // The version is still 99, so the refusal did not stamp the file with the backend's own version.
  EXPECT_EQ(engine::sqlite::QueryInt(db.db.get(), "PRAGMA user_version"), 99);
}

TEST(BackendSeedTest, LoadsTheRepositorySeedAndNamesWhatIsWrongInABadOne) {
  const BackendSeed seed = LoadSeed(korvadine::test::SourceContentDir() / BackendSeed::kContentPath);
  for (const char* key : {"CommonPromotionMessages_3", "HighlyPromotionMessages_3", "IsLogEnabled"}) {
    EXPECT_TRUE(seed.titleData.count(key)) << key;
  }
  // Compared as a vector, so the order of the names in the seed counts as well.
  EXPECT_EQ(seed.statistics, (std::vector<std::string>{"GlobalHeadShotLeaderboard_MaxNum_2",
                                                       "GlobalKillLeaderboard_MaxNum_2", "GlobalDefuseLeaderBoard_2"}));

  TempDir dir;
  // The second field is text that the message has to contain: the path to the faulty entry, with
  // list positions counted from 0, so statistics[1] is the 3. The last case is a misspelt section,
  // which must be reported and not ignored.
  const struct {
    const char* text;
    const char* names;
  } bad[] = {
      {"{", "not JSON"},
      {R"({"titleData":{"IsLogEnabled":true}})", "titleData.IsLogEnabled"},
      {R"({"content":{"icon.png":""}})", "content.icon.png"},
      {R"({"statistics":["Kills",3]})", "statistics[1]"},
      {R"({"titledata":{}})", "titledata"},
  };
  for (const auto& b : bad) {
    dir.Write("seed.json", b.text);
    try {
      LoadSeed(dir.path() / "seed.json");
      // Reached only when nothing was thrown. An exception of another type is not caught here and
      // fails the test as well.
      ADD_FAILURE() << "accepted " << b.text;
    } catch (const SeedError& e) {
      EXPECT_NE(std::string(e.what()).find(b.names), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("seed.json"), std::string::npos) << e.what();
    }
  }
  dir.Write("seed.json", R"({"content":{"icon.png":"files/icon.png"},"titleData":{"Show":{"ShowInterval":2}}})");
  const BackendSeed ok = LoadSeed(dir.path() / "seed.json");
  EXPECT_EQ(ok.content.at("icon.png"), "file://" + (dir.path() / "files/icon.png").string());
  EXPECT_EQ(ok.titleData.at("Show"), R"({"ShowInterval":2})");
}

TEST(BackendStorageTest, AFileThatIsNotABackendDatabaseIsRefusedAndLeftAlone) {
  TempDir dir;
  // SQLite does not look at a file's content until the first real access, so the constructor has
  // to read from the file to notice that it is no database.
  dir.Write("other.sqlite", "not a database at all, just text that is long enough to look like a header");
  EXPECT_THROW(SqliteBackendStorage(dir.path() / "other.sqlite"), StorageError);
}

}  // namespace
}  // namespace services::backend
