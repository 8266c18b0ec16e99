// The HTTP server with many idle connections open: a login from a device that connects anew, and
// one on a kept connection, beside 0 and 10,000 idle sockets that never send a byte (held by a
// child process; the server needs one descriptor for each, so the open-file limit is raised). The p99 and
// the slowest login are counters (goal: a login answers in at most 50 ms beside 10,000 idle).
//
// The throughput figure comes from the load command against a release server, pinned to 4 cores:
//   taskset -c 8-11 korvadine backend serve --port 18080 --db /tmp/load.sqlite &
//   taskset -c 8-11 korvadine backend load --url http://127.0.0.1:18080 --clients 200 --duration 60
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "services/backend/backend_service.h"
#include "services/backend/http_backend_server.h"
#include "services/backend/http_client.h"
#include "services/backend/sqlite_backend_storage.h"

namespace {

namespace be = services::backend;
using namespace std::chrono_literals;

constexpr const char* kIdleLogin = R"({"customId":"idle-bench-device","createAccount":true})";

// Raises the open-file limit as far as the hard limit allows; whether `wanted` fit under it.
bool RaiseFileLimit(rlim_t wanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
  return limit.rlim_max >= wanted;
}

double ResidentKib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6));
  }
  return 0;
}

// A server over its own database with `idle` connections open to it, accepted and silent. The
// idle ends are held by a child process, so that each process needs one descriptor per
// connection; the child makes only system calls, as a child of a threaded process must.
struct IdleWorld {
  std::filesystem::path folder;
  std::unique_ptr<be::BackendService> service;
  std::unique_ptr<be::HttpBackendServer> server;
  pid_t holder = -1;
  int release = -1;  // closing it lets the holder go
  int port = -1;
  std::string failure;
  double kibPerIdle = 0;  // what the server's process grew by for each idle connection

  explicit IdleWorld(int idle) {
    std::string templ = (std::filesystem::temp_directory_path() / "korvadine-idle-bench-XXXXXX").string();
    folder = ::mkdtemp(templ.data());
    service = std::make_unique<be::BackendService>(std::make_unique<be::SqliteBackendStorage>(folder / "b.sqlite"),
                                                   be::BackendSeed{});
    // The idle ones must outlast the whole run.
    server = std::make_unique<be::HttpBackendServer>(*service, be::HttpServerOptions{.headerTimeout = 1h});
    port = server->Start("127.0.0.1", 0);
    if (port < 0) {
      failure = server->error();
      return;
    }
    if (!RaiseFileLimit(static_cast<rlim_t>(idle + 1024))) {
      failure = "the open-file limit is below the idle connections";
      return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const double before = ResidentKib();
    int ready[2];
    int hold[2];
    if (::pipe(ready) != 0 || ::pipe(hold) != 0) {
      failure = "no pipe";
      return;
    }
    holder = ::fork();
    if (holder == 0) {
      ::close(ready[0]);
      ::close(hold[1]);
      char opened = 1;
      for (int i = 0; i < idle; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
          opened = 0;
          break;
        }
      }
      [[maybe_unused]] const ssize_t told = ::write(ready[1], &opened, 1);
      char byte;
      [[maybe_unused]] const ssize_t done = ::read(hold[0], &byte, 1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    release = hold[1];
    char opened = 0;
    const bool told = holder > 0 && ::read(ready[0], &opened, 1) == 1;
    ::close(ready[0]);
    if (!told || !opened) {
      failure = fmt::format("the {} idle connections could not all be opened", idle);
      return;
    }
    // Connections are accepted in order: once a later one is answered, every idle one is in.
    be::HttpClient client({"127.0.0.1", std::to_string(port)}, 10s, 60s);
    if (client.Post("/LoginWithCustomId", "", kIdleLogin).status != 200) failure = "the first login failed";
    if (idle > 0) kibPerIdle = (ResidentKib() - before) / idle;
  }
  ~IdleWorld() {
    if (release >= 0) ::close(release);
    if (holder > 0) ::waitpid(holder, nullptr, 0);
    server.reset();
    service.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

IdleWorld& IdleWorldOf(int idle) {
  static std::map<int, std::unique_ptr<IdleWorld>> worlds;
  // One world at a time: the descriptors of the last one go first.
  if (!worlds.contains(idle)) worlds.clear();
  auto& w = worlds[idle];
  if (!w) w = std::make_unique<IdleWorld>(idle);
  return *w;
}

void Tail(benchmark::State& state, const IdleWorld& w, std::vector<double>& ms) {
  if (ms.empty()) return;
  if (w.kibPerIdle > 0) state.counters["kib_per_idle"] = w.kibPerIdle;
  std::sort(ms.begin(), ms.end());
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["max_ms"] = ms.back();
  state.counters["idle"] = static_cast<double>(state.range(0));
}

void BM_BackendLoginOnANewConnection(benchmark::State& state) {
  IdleWorld& w = IdleWorldOf(static_cast<int>(state.range(0)));
  if (!w.failure.empty()) {
    state.SkipWithError(w.failure.c_str());
    return;
  }
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    be::HttpClient client({"127.0.0.1", std::to_string(w.port)}, 10s, 10s);
    if (client.Post("/LoginWithCustomId", "", kIdleLogin).status != 200) state.SkipWithError("a login failed");
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  Tail(state, w, ms);
}

void BM_BackendLoginOnAKeptConnection(benchmark::State& state) {
  IdleWorld& w = IdleWorldOf(static_cast<int>(state.range(0)));
  if (!w.failure.empty()) {
    state.SkipWithError(w.failure.c_str());
    return;
  }
  be::HttpClient client({"127.0.0.1", std::to_string(w.port)}, 10s, 10s);
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (client.Post("/LoginWithCustomId", "", kIdleLogin).status != 200) state.SkipWithError("a login failed");
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  Tail(state, w, ms);
}

BENCHMARK(BM_BackendLoginOnANewConnection)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BackendLoginOnAKeptConnection)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
