/*
 * Runs the load generator against a real HTTP server on loopback and checks its figures against
 * the SQLite database behind it. A plan goes to app::RunLoad, whose devices remember each write
 * the server acknowledged; app::VerifyLoad then looks for those writes through the server's
 * address, while the tests read or alter the storage directly. The cases cover a clean run, writes
 * lost on purpose, a server that goes away for a while, and the command line.
 */
#include "app/backend_load.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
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

namespace be = services::backend;
using app::LoadStep;
using namespace std::chrono_literals;

// Equal weights for the steps. The first test expects requests from every step there is, so a new
// step has to be added here too.
constexpr const char* kEveryStep = "login=1,save=1,read=1,stats=1,board=1,rank=1,event=1";

// One server on loopback over a database of its own, as `backend serve` runs it.
class BackendLoadTest : public ::testing::Test {
 protected:
  // The service and its database are made once. The server is started separately so that a test
  // can replace it while the stored data stays.
  void SetUp() override {
    service_ =
        std::make_unique<be::BackendService>(std::make_unique<be::SqliteBackendStorage>(data_.path() / "server.sqlite"),
                                             be::LoadSeedFromContent(KORVADINE_SOURCE_CONTENT_DIR));
    StartServer();
  }
  void StartServer() {
    server_ = std::make_unique<be::HttpBackendServer>(*service_);
    // The first start passes 0 and keeps the port it is given; a restart passes that same port, so
    // clients still running find the server at the address they know.
    port_ = server_->Start("127.0.0.1", port_);
    ASSERT_GT(port_, 0) << server_->error();
  }
  std::string Url() const { return fmt::format("http://127.0.0.1:{}", port_); }
  // Reports a bad plan with EXPECT and returns an empty one, since ASSERT cannot be used in a
  // function that returns a value.
  app::LoadPlan Plan(int clients, double seconds) {
    std::string why;
    const std::optional<app::LoadPlan> plan =
        app::PlanLoad({Url(), clients, seconds, kEveryStep, false, false},
                      be::LoadSeedFromContent(KORVADINE_SOURCE_CONTENT_DIR).statistics, why);
    EXPECT_TRUE(plan) << why;
    return plan.value_or(app::LoadPlan{});
  }
  // What the database holds for a device, read behind the server's back.
  be::PlayerRow Player(const app::LoadDevice& device) {
    const std::optional<be::PlayerRow> player = service_->storage().PlayerByCustomId(device.customId);
    EXPECT_TRUE(player) << device.customId;
    return player.value_or(be::PlayerRow{});
  }

  // Members are destroyed in reverse order, so the server goes first, then the service with its
  // database, and the folder holding the file last.
  TempDir data_;
  std::unique_ptr<be::BackendService> service_;
  std::unique_ptr<be::HttpBackendServer> server_;
  int port_ = 0;
};

// Every step runs and is answered, and what each device counts as acknowledged is exactly what
// the database holds: no write counted that was not stored, none stored that was not counted.
TEST_F(BackendLoadTest, WhatTheDevicesCountAsAcknowledgedIsWhatTheDatabaseHolds) {
  std::ostringstream progress;
  const app::LoadRun run = app::RunLoad(Plan(3, 1.0), progress);
  EXPECT_THAT(progress.str(), ::testing::HasSubstr("requests"));
  for (std::size_t s = 0; s < app::kLoadStepCount; ++s) {
    SCOPED_TRACE(s);
    EXPECT_GT(run.steps[s].requests, 0);
    EXPECT_EQ(run.steps[s].errors, 0);
    // One measured time for each request.
    EXPECT_EQ(static_cast<std::int64_t>(run.steps[s].micros.size()), run.steps[s].requests);
  }
  ASSERT_EQ(run.devices.size(), 3u);
  std::int64_t checked = 0;
  for (const app::LoadDevice& device : run.devices) {
    SCOPED_TRACE(device.customId);
    const be::PlayerRow player = Player(device);
    EXPECT_EQ(static_cast<std::int64_t>(service_->storage().PlayerEvents(player.playerId, 1000000).size()),
              device.events);
    const std::vector<be::UserDataRow> stored = service_->storage().UserData(player.row, false);
    EXPECT_EQ(stored.size(), device.data.size());
    for (const be::UserDataRow& row : stored) {
      ASSERT_TRUE(device.data.contains(row.key)) << row.key;
      // A saved value begins with its sequence number; std::stoll reads that number and ignores
      // the text after it.
      EXPECT_EQ(std::stoll(row.value), device.data.at(row.key)) << row.key;
    }
    EXPECT_FALSE(device.statistics.empty());
    // Adds up every data key and statistic of all devices. The verdict must report the same total,
    // so a check that skipped some writes would fail even with nothing missing. Events are
    // compared above and are not part of this sum.
    checked += static_cast<std::int64_t>(device.data.size() + device.statistics.size());
  }
  const app::LoadVerdict verdict = app::VerifyLoad(*be::HttpAddress::Parse(Url()), run.devices);
  EXPECT_EQ(verdict.failure, "");
  EXPECT_THAT(verdict.missing, ::testing::IsEmpty());
  EXPECT_EQ(verdict.checked, checked);
}

// Writes the server acknowledged and then lost are found by the check, named by device and value.
TEST_F(BackendLoadTest, TheCheckFindsAcknowledgedWritesThatAreGone) {
  std::ostringstream progress;
  const app::LoadRun run = app::RunLoad(Plan(2, 0.5), progress);
  const app::LoadDevice& device = run.devices.front();
  // Both maps must hold something, because their first entries are read below.
  ASSERT_FALSE(device.data.empty());
  ASSERT_FALSE(device.statistics.empty());
  const be::PlayerRow player = Player(device);
  const auto& [key, sequence] = *device.data.begin();
  const auto& [statistic, value] = *device.statistics.begin();
  // Puts the database behind what the device was told: the save goes back to sequence 0 and the
  // statistic drops by one. If 7 was acknowledged, the check has to report 6 as found.
  service_->storage().Transaction([&] {
    service_->storage().PutUserData(player.row, {key, "0 an older save", false, 0});
    service_->storage().SetStatistic(statistic, player.row, value - 1);
  });
  const app::LoadVerdict verdict = app::VerifyLoad(*be::HttpAddress::Parse(Url()), run.devices);
  EXPECT_EQ(verdict.failure, "");
  EXPECT_THAT(verdict.missing, ::testing::UnorderedElementsAre(
                                   fmt::format("{} data {}: acknowledged {}, found 0", device.customId, key, sequence),
                                   fmt::format("{} statistic {}: acknowledged {}, found {}", device.customId, statistic,
                                               value, value - 1)));
}

// The server goes away during the run and comes back: the devices count what failed, carry on
// once it is back, and nothing it acknowledged is missing.
TEST_F(BackendLoadTest, TheDevicesOutliveTheServerGoingAway) {
  std::ostringstream progress;
  app::LoadRun run;
  const app::LoadPlan plan = Plan(3, 2.5);
  // RunLoad returns only when the run is over, so it needs its own thread for the server to be
  // stopped meanwhile. The results are not read before the join.
  std::thread load([&] { run = app::RunLoad(plan, progress); });
  std::this_thread::sleep_for(500ms);
  // Only the server goes; the service and its database stay, so earlier writes are still there
  // afterwards. The gap lasts about half a second, from 0.5 s to 1 s, and leaves some 1.5 s of the
  // run for the devices to carry on.
  server_.reset();
  std::this_thread::sleep_for(500ms);
  StartServer();
  load.join();
  EXPECT_GT(run.errorKinds["ConnectionError"], 0);
  const std::int64_t requests =
      std::accumulate(run.steps.begin(), run.steps.end(), std::int64_t{0},
                      [](std::int64_t sum, const app::LoadStepFigures& s) { return sum + s.requests; });
  // A run in which every request met a connection error would not pass.
  EXPECT_GT(requests, run.errorKinds["ConnectionError"]);
  const app::LoadVerdict verdict = app::VerifyLoad(*be::HttpAddress::Parse(Url()), run.devices);
  EXPECT_EQ(verdict.failure, "");
  EXPECT_THAT(verdict.missing, ::testing::IsEmpty());
  // Shows that nothing missing does not simply mean nothing was checked.
  EXPECT_GT(verdict.checked, 0);
}

// Runs the command as a user would: usable options end with code 0, unusable ones with code 2 and
// a message naming the option at fault.
TEST_F(BackendLoadTest, TheCommandPrintsItsTableAndRefusesUnusableOptions) {
  const CliRun ok =
      RunKorvadine({"backend", "load", "--url", Url(), "--clients", "2", "--duration", "0.5", "--verify"});
  EXPECT_EQ(ok.code, 0) << ok.err;
  // The last text starts with a comma so that a count ending in zero, such as 10, does not match.
  for (const char* part : {"step", "requests", "per s", "p50 ms", "p99 ms", "p99.9 ms", "errors", "login", "stats",
                           "all", "acknowledged writes:", ", 0 acknowledged writes missing"}) {
    EXPECT_THAT(ok.out, ::testing::HasSubstr(part));
  }
  const CliRun json = RunKorvadine(
      {"backend", "load", "--url", Url(), "--clients", "1", "--duration", "0.3", "--mix", "login=1,board=3", "--json"});
  // Has to stop the test, since parsing output that is not JSON would throw.
  ASSERT_EQ(json.code, 0) << json.err;
  const nlohmann::json figures = nlohmann::json::parse(json.out);
  EXPECT_GT(figures["steps"]["board"]["requests"].get<int>(), 0);
  // A step left out of the mix is still listed, with zero requests. Logins and board reads add no
  // acknowledged writes.
  EXPECT_EQ(figures["steps"]["stats"]["requests"].get<int>(), 0);
  EXPECT_EQ(figures["acknowledgedWrites"].get<int>(), 0);

  // In "login=0,stats=0" the names are valid, but the weights add up to nothing, which leaves no
  // step to run.
  const struct {
    std::vector<std::string> args;
    const char* said;
  } refused[] = {
      {{"--url", "https://127.0.0.1:1"}, "--url"}, {{"--clients", "0"}, "--clients"},
      {{"--duration", "0"}, "--duration"},         {{"--mix", "jump=1"}, "--mix"},
      {{"--mix", "login=0,stats=0"}, "--mix"},     {{"--mix", "login=x"}, "--mix"},
  };
  for (const auto& c : refused) {
    std::vector<std::string> args{"backend", "load"};
    // The other cases get the address of the running server, so the option under test is the only
    // thing that can be refused.
    if (c.args.front() != "--url") args.insert(args.end(), {"--url", Url()});
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(fmt::format("{}", fmt::join(c.args, " ")));
    const CliRun run = RunKorvadine(args);
    EXPECT_EQ(run.code, 2);
    EXPECT_THAT(run.err, ::testing::HasSubstr(c.said));
  }
}

}  // namespace
}  // namespace korvadine::test
