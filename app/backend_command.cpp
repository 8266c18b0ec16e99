#include "app/backend_command.h"

#include <algorithm>
#include <csignal>
#include <memory>
#include <ostream>
#include <vector>

#include <pthread.h>
#include <sys/resource.h>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "services/backend/backend_service.h"
#include "services/backend/http_backend_server.h"
#include "services/backend/served_storage.h"
#include "services/backend/synthetic_players.h"

namespace korvadine::app {

namespace be = services::backend;

namespace {

constexpr int kPostgresServices = 8;

// Each open connection holds a descriptor, and the usual soft limit (1024) is far below what an
// event-driven server holds; it may go up to the hard limit without privileges.
void RaiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

int RunBackendServe(const std::string& host, int port, const std::filesystem::path& db,
                    const std::filesystem::path& contentRoot, std::int64_t ticketLifetime, std::ostream& out,
                    std::ostream& err) {
  // A SQLite file is held by one service; a PostgreSQL database takes one service per worker, each
  // on a connection of its own, so calls reach the database side by side.
  const int count = be::IsPostgresUrl(db.string()) ? kPostgresServices : 1;
  std::vector<std::unique_ptr<be::BackendService>> services;
  try {
    for (int i = 0; i < count; ++i) {
      services.push_back(std::make_unique<be::BackendService>(be::OpenServedStorage(db.string()),
                                                              be::LoadSeedFromContent(contentRoot),
                                                              be::BackendService::Clock{}, ticketLifetime));
    }
  } catch (const std::exception& e) {
    fmt::print(err, "korvadine backend serve: {}\n", e.what());
    return 1;
  }
  // The stop signals are taken by sigwait below, so they are blocked before the server's threads
  // start (threads inherit the mask) and given back afterwards.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &stops, &previous);

  RaiseOpenFileLimit();
  std::vector<be::BackendService*> serving;
  for (const auto& service : services) serving.push_back(service.get());
  be::HttpServerOptions options;
  options.serviceWorkers = std::max(options.serviceWorkers, count);
  be::HttpBackendServer server(serving, options);
  const int bound = server.Start(host, port);
  if (bound < 0) {
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    fmt::print(err, "korvadine backend serve: {}\n", server.error());
    return 1;
  }
  fmt::print(out, "backend serving http://{}:{} from {} (SIGINT or SIGTERM stops)\n", host, bound,
             be::PrintableAddress(db.string()));
  out.flush();
  int signal = 0;
  sigwait(&stops, &signal);
  server.Stop();
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  fmt::print(out, "backend stopped ({})\n", signal == SIGINT ? "SIGINT" : "SIGTERM");
  return 0;
}

int RunBackendSeed(int players, const std::filesystem::path& db, const std::filesystem::path& contentRoot,
                   std::uint64_t seed, std::ostream& out, std::ostream& err) {
  if (players < 1) {
    fmt::print(err, "korvadine backend seed: --players must be at least 1\n");
    return 2;
  }
  try {
    const be::BackendSeed content = be::LoadSeedFromContent(contentRoot);
    const std::unique_ptr<be::BackendStorage> storage = be::OpenServedStorage(db.string());
    be::AddSyntheticPlayers(*storage, content.statistics, players, seed);
    fmt::print(out, "added {} players to {} with values on {} statistics\n", players, be::PrintableAddress(db.string()),
               content.statistics.size());
  } catch (const std::exception& e) {
    fmt::print(err, "korvadine backend seed: {}\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace korvadine::app
