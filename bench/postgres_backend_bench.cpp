// The backend on PostgreSQL under a populated title: the top-100 page, the own rank of a player in
// the middle of the board, a statistic update and a login, in process at two board sizes, so the
// figures show what the positions cost as the board grows. Runs on the server the
// KORVADINE_TEST_PG URL names (`scripts/pg-test-cluster.sh start DIR` prints one), in a database of
// its own that it drops afterwards; without the URL every benchmark here is skipped with a message.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include "services/backend/backend_service.h"
#include "services/backend/postgres_backend_storage.h"

namespace {

namespace be = services::backend;
using Json = nlohmann::json;

constexpr const char* kPgBoard = "GlobalKillLeaderboard_MaxNum_2";
constexpr const char* kPgSkipped =
    "KORVADINE_TEST_PG is not set: no PostgreSQL to measure (set it to a postgresql:// URL, e.g. the one "
    "`scripts/pg-test-cluster.sh start DIR` prints)";

std::string PgServer() {
  const char* url = std::getenv("KORVADINE_TEST_PG");
  return url ? url : "";
}

// The URL with its database replaced by `database`.
std::string PgDatabaseUrl(const std::string& url, const std::string& database) {
  const std::size_t scheme = url.find("://");
  const std::size_t path = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  const std::size_t query = url.find('?');
  const std::size_t cut = path == std::string::npos || (query != std::string::npos && path > query) ? query : path;
  return url.substr(0, cut) + "/" + database + (query == std::string::npos ? "" : url.substr(query));
}

void PgAdmin(const std::string& sql) {
  pqxx::connection c(PgServer());
  pqxx::nontransaction tx(c);
  tx.exec(sql);
}

// A database with `players` players, each with a value from 0 to 5000 on the board (as
// `backend seed` draws them), written in bulk; one real player logged in.
struct PgWorld {
  std::string name;
  std::unique_ptr<be::BackendService> service;
  std::string ticket;
  std::string middle;

  explicit PgWorld(int players) : name(fmt::format("korvadine_bench_{}_{}", ::getpid(), players)) {
    PgAdmin(fmt::format("DROP DATABASE IF EXISTS {}", name));
    PgAdmin(fmt::format("CREATE DATABASE {}", name));
    const std::string url = PgDatabaseUrl(PgServer(), name);
    auto storage = std::make_unique<be::PostgresBackendStorage>(url);  // builds the schema
    {
      pqxx::connection c(url);
      pqxx::work tx(c);
      tx.exec("SELECT setseed(0.25)");
      tx.exec_params(
          "INSERT INTO players(player_id, custom_id, display_name, country, created) "
          "SELECT lpad(upper(to_hex(g)), 16, '0'), 'synthetic-' || g, 'Player' || (1000 + g % 99000), 'US', 0 "
          "FROM generate_series(1, $1) g",
          players);
      tx.exec_params(
          "INSERT INTO statistics(name, player, value, seq) "
          "SELECT $1, row, floor(random() * 5001), nextval('statistics_seq') FROM players ORDER BY row",
          std::string(kPgBoard));
      tx.exec(
          "INSERT INTO board_values(name, value, players) SELECT name, value, count(*) FROM statistics "
          "GROUP BY name, value");
      tx.commit();
      pqxx::nontransaction maintain(c);
      maintain.exec("VACUUM ANALYZE");
    }
    service = std::make_unique<be::BackendService>(std::move(storage), be::BackendSeed{});
    ticket = Call("LoginWithCustomId", {{"customId", "bench-device"}, {"createAccount", true}})["sessionTicket"];
    const Json page =
        Call("GetLeaderboard", {{"statisticName", kPgBoard}, {"startPosition", players / 2}, {"maxResults", 1}});
    middle = page["leaderboard"][0]["playerId"];
  }
  ~PgWorld() {
    service.reset();
    try {
      PgAdmin(fmt::format("DROP DATABASE IF EXISTS {} WITH (FORCE)", name));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "postgres bench: %s was not dropped: %s\n", name.c_str(), e.what());
    }
  }
  Json Call(const char* op, const Json& body) {
    const be::Answer a = service->HandleText(op, ticket, body.dump());
    if (a.error) throw std::runtime_error(a.error->GenerateErrorReport());
    return a.data;
  }
};

std::map<int, std::unique_ptr<PgWorld>>& PgWorlds() {
  static auto* worlds = new std::map<int, std::unique_ptr<PgWorld>>;  // emptied at exit, below
  return *worlds;
}
void DropPgWorlds() { PgWorlds().clear(); }

// Made once per size for the whole run; none without a server.
PgWorld* PgWorldOf(benchmark::State& state) {
  if (PgServer().empty()) {
    state.SkipWithError(kPgSkipped);
    return nullptr;
  }
  const int players = static_cast<int>(state.range(0));
  auto& w = PgWorlds()[players];
  if (!w) {
    w = std::make_unique<PgWorld>(players);
    // The databases are dropped at exit while libpqxx still works: a handler registered after
    // its first results runs before the library's own statics are gone.
    static const bool dropAtExit = std::atexit(DropPgWorlds) == 0;
    (void)dropAtExit;
  }
  return w.get();
}

void BM_PostgresTop100(benchmark::State& state) {
  PgWorld* w = PgWorldOf(state);
  if (!w) return;
  const Json body = {{"statisticName", kPgBoard}, {"startPosition", 0}, {"maxResults", 100}};
  for (auto _ : state) benchmark::DoNotOptimize(w->Call("GetLeaderboard", body));
}
void BM_PostgresOwnRank(benchmark::State& state) {
  PgWorld* w = PgWorldOf(state);
  if (!w) return;
  const Json body = {{"statisticName", kPgBoard}, {"playerId", w->middle}, {"maxResults", 1}};
  for (auto _ : state) benchmark::DoNotOptimize(w->Call("GetLeaderboardAroundPlayer", body));
}
void BM_PostgresStatisticUpdate(benchmark::State& state) {
  PgWorld* w = PgWorldOf(state);
  if (!w) return;
  int value = 0;
  for (auto _ : state) {
    w->Call("UpdatePlayerStatistics",
            {{"statistics", Json::array({{{"statisticName", kPgBoard}, {"value", ++value % 5000}}})}});
  }
}
void BM_PostgresLogin(benchmark::State& state) {
  PgWorld* w = PgWorldOf(state);
  if (!w) return;
  const Json body = {{"customId", "bench-device"}, {"createAccount", true}};
  for (auto _ : state) benchmark::DoNotOptimize(w->Call("LoginWithCustomId", body));
}
BENCHMARK(BM_PostgresTop100)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PostgresOwnRank)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PostgresStatisticUpdate)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PostgresLogin)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
