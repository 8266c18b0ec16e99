#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/backend/backend_seed.h"
#include "services/backend/backend_service.h"
#include "services/backend/http_backend_server.h"
#include "services/backend/sqlite_backend_storage.h"
#include "tests/app/cli_run.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

namespace backend = services::backend;

// One backend served over HTTP on a free localhost port, shared by the devices of a test, each a
// data folder of its own with a pinned device id.
class OnlineCliTest : public ::testing::Test {
 protected:
  // If this fails fatally, for example without a port, GoogleTest does not run the test body.
  void SetUp() override { StartServer(); }

  // Serves as first start and as restart: the database path is the same each time, so a restarted
  // service finds the players stored before.
  void StartServer() {
    service_ = std::make_unique<backend::BackendService>(
        std::make_unique<backend::SqliteBackendStorage>(serverData_.path() / "server.sqlite"),
        backend::LoadSeedFromContent(KORVADINE_SOURCE_CONTENT_DIR));
    // The server works on the service it is handed here, so the service is made first, and
    // StopServer drops it last.
    server_ = std::make_unique<backend::HttpBackendServer>(*service_);
    // The same port again after a restart: the devices keep the address they were given.
    port_ = server_->Start("127.0.0.1", port_ > 0 ? port_ : 0);
    // An ASSERT leaves only this method, so a test that calls it again has to check for the
    // failure itself.
    ASSERT_GT(port_, 0);
  }
  void StopServer() {
    server_.reset();
    service_.reset();
  }

  // The shared options come before the command, so `command` may begin with further options such
  // as --backend-settings. The same id with a new folder stands for a reinstall.
  CliRun Run(const TempDir& data, const std::string& id, std::vector<std::string> command) {
    std::vector<std::string> args{"--data",   data.path().string(), "--device",
                                  "id=" + id, "--backend",          fmt::format("http://127.0.0.1:{}", port_)};
    args.insert(args.end(), command.begin(), command.end());
    return RunKorvadine(args);
  }
  // A failed run is recorded without ending the test and yields an empty object. Match results are
  // therefore read with value() and a default, so the next check fails on the default instead of
  // throwing.
  nlohmann::json Json(const TempDir& data, const std::string& id, std::vector<std::string> command) {
    const CliRun run = Run(data, id, std::move(command));
    EXPECT_EQ(run.code, 0) << run.err;
    return run.code == 0 ? nlohmann::json::parse(run.out) : nlohmann::json::object();
  }
  nlohmann::json Match(const TempDir& data, const std::string& id) {
    return Json(data, id, {"match", "--mode", "Normal", "--level", "1", "--seed", "2", "--json"});
  }
  nlohmann::json Profile(const TempDir& data, const std::string& id) { return Json(data, id, {"profile", "--json"}); }

  // Declared before the service and the server, so it is destroyed after them and the database
  // folder outlasts its users.
  TempDir serverData_;
  std::unique_ptr<backend::BackendService> service_;
  std::unique_ptr<backend::HttpBackendServer> server_;
  // Zero asks for a free port at the first start; later starts reuse the number found then.
  int port_ = 0;
};

// A reinstall (a fresh data folder, the same device id) gets back the progress of a match the
// first folder played, without the first one starting again.
TEST_F(OnlineCliTest, TwoFoldersWithOneDeviceIdShareProgress) {
  TempDir first, second;
  const nlohmann::json match = Match(first, "phone-1");
  ASSERT_EQ(match.value("result", ""), "Win");
  // Read before the first folder runs again: another start there could upload the progress and
  // hide that the match itself had not.
  const nlohmann::json after = Profile(second, "phone-1");
  EXPECT_TRUE(after["identity"]["online"].get<bool>());

  const nlohmann::json before = Profile(first, "phone-1");
  const int coins = before["archive"]["coins"];
  ASSERT_GT(coins, 0);
  EXPECT_EQ(after["identity"]["player_id"], before["identity"]["player_id"]);
  EXPECT_EQ(after["archive"]["coins"], coins);
  EXPECT_EQ(after["archive"]["kills"], match["kills"]);
  // Winning level 1 moves the first Normal entry on to 2.
  EXPECT_EQ(after["archive"]["map_levels"]["Normal"][0], 2);
  EXPECT_EQ(after["archive"]["saved_version"], before["archive"]["saved_version"]);
}

TEST_F(OnlineCliTest, TwoDeviceIdsSeeEachOtherOnTheBoards) {
  TempDir a, b;
  // Both matches use the same seed and may tie, so the rows below are told apart by their self
  // flag, not by position or kills.
  const int killsA = Match(a, "phone-a").value("kills", 0);
  const int killsB = Match(b, "phone-b").value("kills", 0);
  ASSERT_GT(killsA, 0);
  ASSERT_GT(killsB, 0);
  // Names are generated, so the expected one is read from the device's own profile.
  const std::string nameA = Profile(a, "phone-a")["identity"]["display_name"];

  const nlohmann::json board = Json(b, "phone-b", {"leaderboard", "--board", "Kill", "--json"});
  EXPECT_EQ(board["title"], "Kills");
  ASSERT_EQ(board["rows"].size(), 2u) << board.dump();
  const std::string nameB = board["own"]["name"];
  EXPECT_NE(nameA, nameB) << "each device draws its own generated name";
  int selfRows = 0;
  for (const auto& row : board["rows"]) {
    if (row["self"].get<bool>()) {
      ++selfRows;
      EXPECT_EQ(row["name"], nameB);
      EXPECT_EQ(row["value"], std::to_string(killsB));
      EXPECT_EQ(row["rank"], board["own"]["rank"]);
    } else {
      EXPECT_EQ(row["name"], nameA);
      EXPECT_EQ(row["value"], std::to_string(killsA));
    }
  }
  // The loop alone would accept two rows of one player. Two rows with exactly one marked self
  // prove that both devices are listed.
  EXPECT_EQ(selfRows, 1);
  EXPECT_EQ(board["own"]["value"], std::to_string(killsB));
}

TEST_F(OnlineCliTest, BackendSettingsGiveTheLocationAndTheFaults) {
  TempDir phone;
  // A failure value of 1 makes the login fail, yet the command must still exit with 0, which Json
  // checks. The player id is then the text "null", not a JSON null.
  const nlohmann::json failed =
      Json(phone, "phone-1", {"--backend-settings", "LoginWithCustomId.failure=1", "profile", "--json"});
  EXPECT_FALSE(failed["identity"]["online"].get<bool>());
  EXPECT_EQ(failed["identity"]["player_id"], "null");

  // Settings hold for the run they are passed to, so they are put in front of both commands.
  const std::vector<std::string> inBrazil{"--backend-settings", "country=BR"};
  std::vector<std::string> match = inBrazil;
  for (const char* a : {"match", "--mode", "Normal", "--level", "1", "--json"}) match.emplace_back(a);
  ASSERT_EQ(Json(phone, "phone-1", match).value("result", ""), "Win");
  std::vector<std::string> board = inBrazil;
  for (const char* a : {"leaderboard", "--board", "Kill", "--json"}) board.emplace_back(a);
  const nlohmann::json shown = Json(phone, "phone-1", board);
  ASSERT_EQ(shown["rows"].size(), 1u) << shown.dump();
  EXPECT_EQ(shown["rows"][0]["country"], "BR");
  // This run passes no country, so BR has to come from what the earlier runs stored.
  EXPECT_EQ(Profile(phone, "phone-1")["identity"]["country"], "BR");

  // Unlike the profile, a leaderboard that cannot be fetched has nothing to show, so the command
  // exits with 1.
  const CliRun lost = Run(phone, "phone-1", {"--backend-settings", "GetLeaderboard.failure=1", "leaderboard"});
  EXPECT_EQ(lost.code, 1);
  EXPECT_NE(lost.err.find("did not arrive"), std::string::npos) << lost.err;
}

// A plain reset empties the folder, and the next start restores the cloud record, as the reset
// says; with --cloud that record is overwritten too, over HTTP and on the embedded backend alike.
TEST_F(OnlineCliTest, AResetWithCloudStartsOverWhereAPlainOneIsRestored) {
  for (const bool http : {true, false}) {
    SCOPED_TRACE(http ? "over HTTP" : "embedded");
    TempDir phone, fresh, reinstall;
    auto run = [&](const TempDir& data, const std::string& id, std::vector<std::string> command) {
      if (http) return Run(data, id, std::move(command));
      std::vector<std::string> args{"--data", data.path().string(), "--device", "id=" + id};
      args.insert(args.end(), command.begin(), command.end());
      return RunKorvadine(args);
    };
    auto profile = [&](const TempDir& data, const std::string& id) {
      const CliRun r = run(data, id, {"profile", "--json"});
      EXPECT_EQ(r.code, 0) << r.err;
      return r.code == 0 ? nlohmann::json::parse(r.out) : nlohmann::json::object();
    };
    const CliRun match = run(phone, "phone-1", {"match", "--mode", "Normal", "--level", "1", "--seed", "2", "--json"});
    ASSERT_EQ(match.code, 0) << match.err;
    ASSERT_EQ(nlohmann::json::parse(match.out)["result"], "Win");
    const nlohmann::json played = profile(phone, "phone-1");
    const nlohmann::json untouched = profile(fresh, "phone-2");
    ASSERT_NE(played["archive"]["coins"], untouched["archive"]["coins"]);

    const CliRun plain = run(phone, "phone-1", {"profile", "reset"});
    ASSERT_EQ(plain.code, 0) << plain.err;
    EXPECT_THAT(plain.out, ::testing::HasSubstr("next start brings it back"));
    EXPECT_THAT(plain.out, ::testing::HasSubstr("profile reset --cloud"));
    EXPECT_EQ(profile(phone, "phone-1")["archive"]["coins"], played["archive"]["coins"]);

    const CliRun cloud = run(phone, "phone-1", {"profile", "reset", "--cloud"});
    ASSERT_EQ(cloud.code, 0) << cloud.err;
    EXPECT_THAT(cloud.out, ::testing::HasSubstr(played["identity"]["player_id"].get<std::string>()));
    EXPECT_THAT(cloud.out, ::testing::Not(::testing::HasSubstr("next start brings it back")));
    // The embedded backend lives in the folder: only over HTTP does a reinstall meet the same record.
    std::vector<const TempDir*> folders{&phone};
    if (http) folders.push_back(&reinstall);
    for (const TempDir* folder : folders) {
      const nlohmann::json after = profile(*folder, "phone-1");
      EXPECT_EQ(after["identity"]["player_id"], played["identity"]["player_id"]);
      for (const char* key : {"coins", "kills", "headshots", "defused", "medical_kits", "grenades", "map_levels"}) {
        EXPECT_EQ(after["archive"][key], untouched["archive"][key]) << key;
      }
      for (const auto& [board, own] : after["identity"]["ranks"].items()) {
        EXPECT_EQ(own.is_null() ? 0 : own["value"].get<int>(), 0) << board;
      }
    }

    const CliRun none = run(fresh, "phone-3", {"profile", "reset", "--cloud"});
    EXPECT_EQ(none.code, 0) << none.err;
    EXPECT_THAT(none.out, ::testing::HasSubstr("no account"));
  }
  StopServer();
  TempDir phone;
  const CliRun dead = Run(phone, "phone-1", {"profile", "reset", "--cloud"});
  EXPECT_EQ(dead.code, 1);
  EXPECT_THAT(dead.err, ::testing::HasSubstr(fmt::format("http://127.0.0.1:{}", port_)));
  EXPECT_THAT(dead.err, ::testing::HasSubstr("next start brings it back"));
}

// Without its server the game plays on offline; the next start with the server back uploads the
// progress made meanwhile.
TEST_F(OnlineCliTest, ADeadServerLeavesTheGameOfflineAndTheNextStartUploads) {
  TempDir phone, reinstall;
  // Makes the player known to the server before the outage.
  ASSERT_TRUE(Profile(phone, "phone-1")["identity"]["online"].get<bool>());
  StopServer();

  const nlohmann::json match = Match(phone, "phone-1");
  EXPECT_EQ(match.value("result", ""), "Win");
  const CliRun offline = Run(phone, "phone-1", {"leaderboard"});
  EXPECT_EQ(offline.code, 1);
  EXPECT_NE(offline.err.find("offline"), std::string::npos) << offline.err;
  EXPECT_FALSE(Profile(phone, "phone-1")["identity"]["online"].get<bool>());
  // Taken while the server is still down, so it is the offline progress that the restarted server
  // must receive.
  const int coins = Profile(phone, "phone-1")["archive"]["coins"];
  ASSERT_GT(coins, 0);

  ASSERT_NO_FATAL_FAILURE(StartServer());
  // This start does the upload, so it has to come before the reinstall asks for the coins.
  ASSERT_TRUE(Profile(phone, "phone-1")["identity"]["online"].get<bool>());
  EXPECT_EQ(Profile(reinstall, "phone-1")["archive"]["coins"], coins);
}

// A second server on a port another one holds is refused at start, naming the port, instead of
// sharing the port's clients with the first one (run as the program: a server that starts does not
// return until it is stopped).
TEST_F(OnlineCliTest, ServeRefusesAPortInUse) {
  TempDir data;
  const std::string line =
      fmt::format("timeout 30 '{}' --data '{}' backend serve --port {} --db '{}' 2>&1", KORVADINE_EXE,
                  data.path().string(), port_, (data.path() / "second.sqlite").string());
  const auto [code, said] = RunShell(line);
  EXPECT_EQ(code, 1) << said;
  EXPECT_THAT(said, ::testing::HasSubstr(fmt::format("127.0.0.1:{} is in use", port_)));
  // The first server still has its clients.
  TempDir device;
  EXPECT_TRUE(Profile(device, "phone-1")["identity"]["online"].get<bool>());
}

}  // namespace
}  // namespace korvadine::test
