// The backend under a populated title: login, a statistic update, the top-100 page and the own
// rank, in process (the embedded transport's path) and over HTTP on localhost. The rank runs at
// two board sizes to show that it does not grow with the players above.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "services/backend/backend_service.h"
#include "services/backend/http_backend_server.h"
#include "services/backend/http_client.h"
#include "services/backend/sqlite_backend_storage.h"
#include "services/backend/synthetic_players.h"

namespace {

namespace be = services::backend;
using Json = nlohmann::json;

// The seeding, the updates and the rank queries must all name this same board, or the World
// constructor would look for its middle player on a board without the synthetic ones.
constexpr const char* kBoard = "GlobalKillLeaderboard_MaxNum_2";

// A title with `players` synthetic players, one real one logged in, and a player in the middle
// of the board; made once per size for the whole run.
struct World {
  std::filesystem::path folder;
  std::unique_ptr<be::BackendService> service;
  std::unique_ptr<be::HttpBackendServer> server;
  std::unique_ptr<be::HttpClient> http;
  // Empty until the constructor's login returns; from then on it goes with each request, in
  // process or over HTTP.
  std::string ticket;
  std::string middle;

  explicit World(int players) {
    // mkdtemp overwrites the trailing X characters in place, so the path has to be a writable
    // string.
    std::string templ = (std::filesystem::temp_directory_path() / "korvadine-backend-bench-XXXXXX").string();
    folder = ::mkdtemp(templ.data());
    auto storage = std::make_unique<be::SqliteBackendStorage>(folder / "backend.sqlite");
    // The board is filled through the storage directly, before the move below hands it to the
    // service and leaves this pointer null.
    be::AddSyntheticPlayers(*storage, {"GlobalHeadShotLeaderboard_MaxNum_2", kBoard, "GlobalDefuseLeaderBoard_2"},
                            players, 1);
    service = std::make_unique<be::BackendService>(std::move(storage), be::BackendSeed{});
    ticket = Call("LoginWithCustomId", {{"customId", "bench-device"}, {"createAccount", true}})["sessionTicket"];
    // Positions start at 0, so 100000 players give startPosition 50000; with one result asked for,
    // the wanted player is entry 0 of the page.
    const Json page =
        Call("GetLeaderboard", {{"statisticName", kBoard}, {"startPosition", players / 2}, {"maxResults", 1}});
    middle = page["leaderboard"][0]["playerId"];
  }
  ~World() {
    // The order matters: the client goes before its server, the server before the service it was
    // built on, and the service, which owns the storage, before the database folder is deleted.
    http.reset();
    server.reset();
    service.reset();
    // With an error code remove_all reports a failed deletion without throwing, which a destructor
    // must not do.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  // Runs an operation without a socket, but still passes the body as JSON text, so serializing it
  // is part of the measured time. A backend error becomes an exception.
  Json Call(const char* op, const Json& body) {
    const be::Answer a = service->HandleText(op, ticket, body.dump());
    if (a.error) throw std::runtime_error(a.error->GenerateErrorReport());
    return a.data;
  }
  // Starts the server on first use, so a World used only in process never opens a port. Port 0
  // lets the system pick a free one, and Start returns the number the client needs.
  be::HttpClient& Http() {
    if (!http) {
      server = std::make_unique<be::HttpBackendServer>(*service);
      const int port = server->Start("127.0.0.1", 0);
      http = std::make_unique<be::HttpClient>(be::HttpAddress{"127.0.0.1", std::to_string(port)},
                                              std::chrono::seconds(2), std::chrono::seconds(10));
    }
    return *http;
  }
  // Unlike Call, a failure here marks the benchmark as failed instead of throwing, and the reply's
  // body is not parsed.
  void Post(benchmark::State& state, const char* op, const Json& body) {
    const be::HttpReply res = Http().Post(std::string("/") + op, ticket, body.dump());
    if (res.status != 200) state.SkipWithError("the HTTP request failed");
  }
};

// Benchmarks of the same size share one World, so scores written by the update runs are still
// there for later ones. The map slot starts as null; if construction throws it stays null and the
// next call tries again.
World& WorldOf(int players) {
  static std::map<int, std::unique_ptr<World>> worlds;
  auto& w = worlds[players];
  if (!w) w = std::make_unique<World>(players);
  return *w;
}

// The same device id the World constructor logged in with, so the timed logins repeat a known
// device.
Json LoginBody() { return {{"customId", "bench-device"}, {"createAccount", true}}; }
// Json::array keeps the single statistic inside a list, giving [{"statisticName": ..., "value":
// ...}].
Json UpdateBody(int value) { return {{"statistics", Json::array({{{"statisticName", kBoard}, {"value", value}}})}}; }
Json TopBody() { return {{"statisticName", kBoard}, {"startPosition", 0}, {"maxResults", 100}}; }
Json RankBody(const World& w) { return {{"statisticName", kBoard}, {"playerId", w.middle}, {"maxResults", 1}}; }

void BM_BackendLogin(benchmark::State& state) {
  World& w = WorldOf(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(w.Call("LoginWithCustomId", LoginBody()));
}
void BM_BackendStatisticUpdate(benchmark::State& state) {
  World& w = WorldOf(static_cast<int>(state.range(0)));
  int value = 0;
  // The values run 1 to 4999, then 0, then 1 again, so each update differs from the one before it.
  for (auto _ : state) w.Call("UpdatePlayerStatistics", UpdateBody(++value % 5000));
}
void BM_BackendTop100(benchmark::State& state) {
  World& w = WorldOf(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(w.Call("GetLeaderboard", TopBody()));
}
void BM_BackendOwnRank(benchmark::State& state) {
  World& w = WorldOf(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(w.Call("GetLeaderboardAroundPlayer", RankBody(w)));
}
BENCHMARK(BM_BackendLogin)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BackendStatisticUpdate)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BackendTop100)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
// Both sizes ask for the middle player, with about 500 and 50000 players above, so similar times
// mean the rank's cost does not follow the position.
BENCHMARK(BM_BackendOwnRank)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_BackendHttpLogin(benchmark::State& state) {
  World& w = WorldOf(static_cast<int>(state.range(0)));
  for (auto _ : state) w.Post(state, "LoginWithCustomId", LoginBody());
}
void BM_BackendHttpStatisticUpdate(benchmark::State& state) {
  World& w = WorldOf(static_cast<int>(state.range(0)));
  int value = 0;
  for (auto _ : state) w.Post(state, "UpdatePlayerStatistics", UpdateBody(++value % 5000));
}
void BM_BackendHttpTop100(benchmark::State& state) {
  World& w = WorldOf(static_cast<int>(state.range(0)));
  for (auto _ : state) w.Post(state, "GetLeaderboard", TopBody());
}
void BM_BackendHttpOwnRank(benchmark::State& state) {
  World& w = WorldOf(static_cast<int>(state.range(0)));
  for (auto _ : state) w.Post(state, "GetLeaderboardAroundPlayer", RankBody(w));
}
// The HTTP runs use the same size as the in-process ones and so the same World; the difference
// within a pair is mainly the cost of the transport.
BENCHMARK(BM_BackendHttpLogin)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BackendHttpStatisticUpdate)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BackendHttpTop100)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BackendHttpOwnRank)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
