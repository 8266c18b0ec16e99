#include "services/backend/backend_service.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/device/sqlite.h"
#include "services/backend/sqlite_backend_storage.h"
#include "services/backend/ticket.h"
#include "tests/common/test_runtime.h"

namespace services::backend {
namespace {

using Json = nlohmann::json;
using korvadine::test::TempDir;

std::string Hex(const TicketHash& h) {
  std::string out;
  for (std::uint8_t b : h) out += fmt::format("{:02x}", b);
  return out;
}

// A service on a database file in a temporary folder, reopened on demand like a restart.
class BackendServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(); }
  void Open() {
    service_.reset();
    BackendSeed seed;
    seed.titleData = {{"IsLogEnabled", "1"}, {"CommonPromotionMessages_3", R"({"AdContent":[]})"}};
    seed.content = {{"icon.png", "file:///srv/icon.png"}};
    service_ = std::make_unique<BackendService>(
        std::make_unique<SqliteBackendStorage>(dir_.path() / "backend.sqlite"), seed, [this] { return now_; },
        ticketLifetime_);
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
  std::int64_t now_ = 1700000000;
  std::int64_t ticketLifetime_ = Limits::kTicketLifetimeSeconds;
  std::unique_ptr<BackendService> service_;
};

TEST(BackendTicketTest, Sha256MatchesKnownDigestsAndTicketsDiffer) {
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
TEST_F(BackendServiceTest, ATicketStoredInTheExistingFormStillMatches) {
  const std::string ticket = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
  const std::string storedHash = "2a8abfa8cb9906290437854193ca6bca41d4d4e26d1d454bd66a35158095e737";
  const auto [id, fresh] = Login("alice");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_.path() / "backend.sqlite").string().c_str(), &db), SQLITE_OK);
    const std::string insert = fmt::format(
        "INSERT INTO tickets(hash, player, created) SELECT x'{}', row, {} FROM players WHERE player_id = '{}'",
        storedHash, now_, id);
    EXPECT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  EXPECT_EQ(Hex(Sha256(ticket)), storedHash);
  const Answer a = Call(Operation::GetPlayerProfile, ticket, {{"playerId", id}});
  ASSERT_FALSE(a.error) << a.error->GenerateErrorReport();
  EXPECT_EQ(a.data.at("playerId"), id);
}

TEST_F(BackendServiceTest, TicketsEndAfterTheirLifetimeOrWhenALoginLogsTheOthersOut) {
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

TEST_F(BackendServiceTest, LoginCreatesTheAccountOnceAndFindsItAfterARestart) {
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

TEST_F(BackendServiceTest, EveryRequestButLoginNeedsAKnownTicket) {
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

TEST_F(BackendServiceTest, APlayerWritesOnlyItsOwnDataAndReadsOthersPublicDataOnly) {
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

TEST_F(BackendServiceTest, StatisticsMustBeWholeNumbersAndARefusedListWritesNothing) {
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

TEST_F(BackendServiceTest, BoardsRankByValueWithTiesToWhoReachedItFirst) {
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

TEST_F(BackendServiceTest, ProfilesTitleDataAndContentFromTheSeed) {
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

TEST_F(BackendServiceTest, MalformedOrOversizedBodiesGetTheErrorObjectAndChangeNothing) {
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

TEST_F(BackendServiceTest, PlayerEventsAreKeptForTheTicketsPlayerAndReadBackNewestLast) {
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

TEST_F(BackendServiceTest, RefusedPlayerEventsGetTheErrorObjectAndKeepNothing) {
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

TEST_F(BackendServiceTest, LeaderboardEntriesCarryTheAvatarUrlStoredForThePlayer) {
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

TEST(BackendStorageTest, AFileOfTheFirstSchemaOpensWithItsPlayersAndGainsAvatarsAndEvents) {
  TempDir dir;
  const std::filesystem::path file = dir.path() / "old.sqlite";
  {
    // The tables as the backend made them before avatars and events, with one player on a board.
    engine::sqlite::Opened old = engine::sqlite::Open(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(old.db) << old.error;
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
    SqliteBackendStorage storage(file);
    std::vector<ScoreRow> top;
    std::vector<PlayerEventRow> events;
    storage.Transaction([&] {
      const std::optional<PlayerRow> p = storage.PlayerById("00000000000000AA");
      ASSERT_TRUE(p);
      EXPECT_EQ(p->displayName, "Old");
      EXPECT_EQ(p->avatarUrl, opening == 0 ? "" : "https://cdn.example/old.png");
      EXPECT_TRUE(storage.SetAvatarUrl("00000000000000AA", "https://cdn.example/old.png"));
      storage.AddPlayerEvent(p->row, {0, "Opened", "{}", 6});
      top = storage.Top("Kills", 0, 10);
      events = storage.PlayerEvents("00000000000000AA", 10);
    });
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].value, 12);
    EXPECT_EQ(top[0].player.avatarUrl, "https://cdn.example/old.png");
    EXPECT_EQ(events.size(), static_cast<std::size_t>(opening + 1));
  }

  // A file from a newer backend is refused, not changed.
  {
    engine::sqlite::Opened db = engine::sqlite::Open(file.string(), SQLITE_OPEN_READWRITE);
    ASSERT_EQ(engine::sqlite::Exec(db.db.get(), "PRAGMA user_version=99"), 0);
  }
  EXPECT_THROW(SqliteBackendStorage{file}, StorageError);
  engine::sqlite::Opened db = engine::sqlite::Open(file.string(), SQLITE_OPEN_READWRITE);
  EXPECT_EQ(engine::sqlite::QueryInt(db.db.get(), "PRAGMA user_version"), 99);
}

TEST(BackendSeedTest, LoadsTheRepositorySeedAndNamesWhatIsWrongInABadOne) {
  const BackendSeed seed = LoadSeed(korvadine::test::SourceContentDir() / BackendSeed::kContentPath);
  for (const char* key : {"CommonPromotionMessages_3", "HighlyPromotionMessages_3", "IsLogEnabled"}) {
    EXPECT_TRUE(seed.titleData.count(key)) << key;
  }
  EXPECT_EQ(seed.statistics, (std::vector<std::string>{"GlobalHeadShotLeaderboard_MaxNum_2",
                                                       "GlobalKillLeaderboard_MaxNum_2", "GlobalDefuseLeaderBoard_2"}));

  TempDir dir;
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
  dir.Write("other.sqlite", "not a database at all, just text that is long enough to look like a header");
  EXPECT_THROW(SqliteBackendStorage(dir.path() / "other.sqlite"), StorageError);
}

}  // namespace
}  // namespace services::backend
