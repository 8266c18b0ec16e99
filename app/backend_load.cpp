/*
 * Puts load on a running backend with many simulated devices and can then check that acknowledged
 * writes survived. RunBackendLoad has PlanLoad turn the options into a checked plan, RunLoad play
 * it with one thread and one LoadClient per device, and VerifyLoad log the devices in again and
 * compare. The LoadDevice records link the last two: clients note there only what the server
 * acknowledged. Sequence numbers that grow with each request serve as the written values, so a
 * stored value below the noted one means a lost write.
 */
#include "app/backend_load.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <ostream>
#include <random>
#include <stdexcept>
#include <thread>

#include <fmt/format.h>
#include <fmt/ostream.h>
#include <nlohmann/json.hpp>

#include "services/backend/backend_seed.h"
#include "services/backend/backend_wire.h"

namespace korvadine::app {

namespace be = services::backend;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// One row per step, placed in LoadStep order because RowOf indexes the table by the enum's value.
struct StepRow {
  LoadStep step;
  const char* name;
  int weight;  // in the default mix
  be::Operation operation;
  bool write;
};
// A session as a phone plays it: a match posts its statistics, boards are looked at, the cloud
// record is saved and read now and then, and a login starts each session.
constexpr StepRow kSteps[kLoadStepCount] = {
    {LoadStep::Login, "login", 1, be::Operation::LoginWithCustomId, false},
    {LoadStep::Save, "save", 1, be::Operation::UpdateUserData, true},
    {LoadStep::Read, "read", 1, be::Operation::GetUserData, false},
    {LoadStep::Stats, "stats", 4, be::Operation::UpdatePlayerStatistics, true},
    {LoadStep::Board, "board", 2, be::Operation::GetLeaderboard, false},
    {LoadStep::Rank, "rank", 1, be::Operation::GetLeaderboardAroundPlayer, false},
    {LoadStep::Event, "event", 1, be::Operation::WritePlayerEvent, true},
};

constexpr int kMaxClients = 2000;
constexpr double kMaxDuration = 3600;
constexpr std::chrono::milliseconds kConnectTime = 2s;
constexpr std::chrono::milliseconds kRequestTime = 10s;
// After a request found no server, a device waits this long before its next one.
constexpr std::chrono::milliseconds kRetryPause = 200ms;
// The check waits this long in all for a server that is not there (yet) before it gives up.
constexpr std::chrono::seconds kVerifyPatience = 30s;
// Saves rotate over this many keys by sequence number: 5 goes to slot1 and 8 to slot0.
constexpr int kSaveSlots = 4;
constexpr int kBoardPage = 100;
constexpr int kRankWindow = 10;
constexpr const char* kEventName = "load_session";
// A save carries about what a cloud record does.
constexpr std::size_t kSaveBytes = 600;
constexpr std::size_t kShownMissing = 20;

const StepRow& RowOf(LoadStep step) { return kSteps[static_cast<std::size_t>(step)]; }

// An answer, or the error object a transport would give when no answer came.
be::Answer Call(be::HttpClient& client, be::Operation operation, const std::string& ticket, const Json& body) {
  // The path is the operation's name. Status 0 stands for no HTTP reply at all and becomes
  // ConnectionError, the code that both the load loop and the check treat as "no server".
  const be::HttpReply reply = client.Post(fmt::format("/{}", be::ToString(operation)), ticket, body.dump());
  if (reply.status == 0) return be::Answer::Failure(be::ErrorCode::ConnectionError, reply.error);
  return be::Answer::FromText(reply.body, reply.status);
}

// Reads back the sequence number a save starts with: "17 rrr" gives 17. Text without a leading
// number, or with one out of range, gives -1, which lies below every sequence since those start at
// 1.
std::int64_t LeadingNumber(const std::string& text) {
  try {
    return std::stoll(text);
  } catch (const std::exception&) {
    return -1;
  }
}

// One simulated device: its own connection, its random choices, and what was acknowledged.
class LoadClient {
 public:
  // Plan and device are held by reference and must outlive the client. The distribution takes its
  // weights in LoadStep order, so a drawn index converts straight to a step.
  LoadClient(const LoadPlan& plan, LoadDevice& device, std::uint64_t seed)
      : plan_(plan),
        device_(device),
        client_(plan.address, kConnectTime, kRequestTime),
        random_(seed),
        pick_(plan.weights.begin(), plan.weights.end()) {}

  struct Outcome {
    LoadStep step;
    bool answered;  // false: no server
    std::optional<be::ErrorCode> error;
    std::uint32_t micros;
  };

  // Sends one request and waits for its answer. The step is drawn from the weights, its body built
  // around a new sequence number, and the device's record updated only after success.
  Outcome Next() {
    // Without a ticket the only useful step is a login, so it is forced even when the mix gives
    // login a weight of 0.
    const LoadStep step = ticket_.empty() ? LoadStep::Login : static_cast<LoadStep>(pick_(random_));
    const StepRow& row = RowOf(step);
    // Raised before sending and not taken back on failure, so no two requests of a device share a
    // number and later writes carry higher values.
    const std::int64_t sequence = ++sequence_;
    const std::string& statistic = plan_.statistics[random_() % plan_.statistics.size()];
    const std::string slot = fmt::format("slot{}", sequence % kSaveSlots);
    Json body;
    switch (step) {
      case LoadStep::Login: body = be::ToJson(be::LoginWithCustomIdRequest{device_.customId, true, false}, ""); break;
      case LoadStep::Save:
        body = be::ToJson(be::UpdateUserDataRequest{
            {{slot, fmt::format("{} {}", sequence, std::string(kSaveBytes, 'r'))}}, be::UserDataPermission::Private});
        break;
      case LoadStep::Read: body = be::ToJson(be::GetUserDataRequest{}); break;
      case LoadStep::Stats: {
        be::UpdatePlayerStatisticsRequest request;
        // All statistics go out in one request with the same value, so one acknowledgement covers
        // the whole list.
        for (const std::string& name : plan_.statistics) request.statistics.push_back({name, sequence});
        body = be::ToJson(request);
        break;
      }
      case LoadStep::Board: body = be::ToJson(be::GetLeaderboardRequest{statistic, 0, kBoardPage}); break;
      case LoadStep::Rank: body = be::ToJson(be::GetLeaderboardAroundPlayerRequest{statistic, "", kRankWindow}); break;
      case LoadStep::Event: body = be::ToJson(be::WritePlayerEventRequest{kEventName, {{"sequence", sequence}}}); break;
    }
    const Clock::time_point start = Clock::now();
    const be::Answer answer = Call(client_, row.operation, step == LoadStep::Login ? "" : ticket_, body);
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    Outcome outcome{
        step, !answer.error || answer.error->code != be::ErrorCode::ConnectionError,
        answer.error ? std::optional(answer.error->code) : std::nullopt,
        static_cast<std::uint32_t>(std::min<std::int64_t>(micros, std::numeric_limits<std::uint32_t>::max()))};
    if (answer.error) {
      // A refused ticket is dropped, which makes the next call to Next log in again; after other
      // errors the ticket is kept.
      if (answer.error->code == be::ErrorCode::NotAuthenticated) ticket_.clear();
      return outcome;
    }
    // Only what the server acknowledged is remembered.
    switch (step) {
      case LoadStep::Login: {
        const be::Result<be::LoginResult> login = be::ReadResult<be::LoginResult>(answer, row.operation);
        if (login.ok()) ticket_ = login.value->sessionTicket;
        break;
      }
      case LoadStep::Save: device_.data[slot] = sequence; break;
      case LoadStep::Stats:
        for (const std::string& name : plan_.statistics) device_.statistics[name] = sequence;
        break;
      case LoadStep::Event: ++device_.events; break;
      default: break;
    }
    if (row.write) ++device_.writes;
    return outcome;
  }

 private:
  const LoadPlan& plan_;
  LoadDevice& device_;
  be::HttpClient client_;
  std::mt19937_64 random_;
  std::discrete_distribution<int> pick_;
  std::string ticket_;
  std::int64_t sequence_ = 0;
};

// Nearest-rank percentile of ascending microseconds, in milliseconds. With 10 values, 0.5 gives
// rank 5 and index 4, while 0.99 gives ceil(9.9) = 10 and index 9, the largest. An empty list
// gives 0.
double Percentile(const std::vector<std::uint32_t>& sorted, double fraction) {
  if (sorted.empty()) return 0;
  const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size()))) - 1;
  return sorted[std::min(index, sorted.size() - 1)] / 1000.0;
}

// Two draws fill the high and low halves of the seed. A new one for each run makes the custom ids
// of separate runs unlikely to meet.
std::uint64_t RunSeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

std::string DefaultLoadMix() {
  std::vector<std::string> parts;
  for (const StepRow& row : kSteps) parts.push_back(fmt::format("{}={}", row.name, row.weight));
  return fmt::format("{}", fmt::join(parts, ","));
}

// Checks the options one by one and stops at the first bad one: `why` then names it and nothing is
// returned. On success `why` is left as it was.
std::optional<LoadPlan> PlanLoad(const LoadOptions& options, std::vector<std::string> statistics, std::string& why) {
  LoadPlan plan;
  const std::optional<be::HttpAddress> address = be::HttpAddress::Parse(options.url);
  if (!address) {
    why = fmt::format("--url {}: an address is http://host:port", options.url);
    return std::nullopt;
  }
  plan.address = *address;
  if (options.clients < 1 || options.clients > kMaxClients) {
    why = fmt::format("--clients must be 1 to {}", kMaxClients);
    return std::nullopt;
  }
  plan.clients = options.clients;
  // Written as a negated range so that NaN, for which both comparisons are false, is refused too.
  if (!(options.duration > 0 && options.duration <= kMaxDuration)) {
    why = fmt::format("--duration must be over 0 and at most {} seconds", kMaxDuration);
    return std::nullopt;
  }
  plan.duration = options.duration;
  for (const StepRow& row : kSteps) plan.weights[static_cast<std::size_t>(row.step)] = row.weight;
  if (!options.mix.empty()) {
    // A given mix replaces the defaults entirely: "stats=3" alone leaves the other steps at 0,
    // apart from the logins Next forces.
    plan.weights.fill(0);
    std::vector<std::string> names;
    for (const StepRow& row : kSteps) names.emplace_back(row.name);
    std::string_view rest = options.mix;
    while (!rest.empty()) {
      const std::string_view pair = rest.substr(0, rest.find(','));
      // Drops the part and its comma; the minimum covers the last part, which has none. For
      // "stats=3,board=1" that is 8 characters, then 7.
      rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
      const std::size_t equals = pair.find('=');
      const std::string name(pair.substr(0, equals));
      const auto row =
          std::find_if(std::begin(kSteps), std::end(kSteps), [&](const StepRow& r) { return r.name == name; });
      int weight = -1;
      // The size test counts the equals sign, so it allows four digits: "save=9999" passes,
      // "save=10000" does not, and stoi cannot overflow.
      if (equals != std::string_view::npos && pair.size() > equals + 1 && pair.size() - equals <= 5 &&
          std::all_of(pair.begin() + static_cast<std::ptrdiff_t>(equals) + 1, pair.end(),
                      [](char c) { return c >= '0' && c <= '9'; })) {
        weight = std::stoi(std::string(pair.substr(equals + 1)));
      }
      if (row == std::end(kSteps) || weight < 0) {
        why = fmt::format("--mix {}: each part is name=weight (a whole number), the names {}", options.mix,
                          fmt::join(names, ", "));
        return std::nullopt;
      }
      plan.weights[static_cast<std::size_t>(row->step)] = weight;
    }
    // The distribution in LoadClient needs a positive sum to draw from.
    if (std::all_of(plan.weights.begin(), plan.weights.end(), [](int w) { return w == 0; })) {
      why = fmt::format("--mix {}: at least one weight above 0", options.mix);
      return std::nullopt;
    }
  }
  // Next picks a statistic modulo the list's size, so an empty list would divide by zero.
  if (statistics.empty()) {
    why = "the content names no statistics to post";
    return std::nullopt;
  }
  plan.statistics = std::move(statistics);
  return plan;
}

// Runs the plan with one thread per device until the deadline, while the calling thread prints
// progress. Threads tally locally and merge under a lock at the end; each writes only its own
// LoadDevice, so those need no lock.
LoadRun RunLoad(const LoadPlan& plan, std::ostream& progress) {
  LoadRun run;
  const std::uint64_t seed = RunSeed();
  const std::string prefix = fmt::format("load-{:08x}", static_cast<std::uint32_t>(seed));
  // Sized before the threads start: they hold references to elements, which a later resize could
  // invalidate.
  run.devices.resize(static_cast<std::size_t>(plan.clients));
  for (std::size_t i = 0; i < run.devices.size(); ++i) run.devices[i].customId = fmt::format("{}-{}", prefix, i);

  std::atomic<std::int64_t> requests{0};
  std::atomic<std::int64_t> errors{0};
  std::atomic<int> running{plan.clients};
  std::mutex merge;
  const Clock::time_point start = Clock::now();
  const Clock::time_point end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(plan.duration));
  std::vector<std::thread> threads;
  threads.reserve(run.devices.size());
  for (std::size_t i = 0; i < run.devices.size(); ++i) {
    threads.emplace_back([&, i] {
      std::array<LoadStepFigures, kLoadStepCount> steps;
      std::map<std::string, std::int64_t> kinds;
      try {
        LoadClient client(plan, run.devices[i], seed + i);
        // The deadline is tested between requests, so one already under way at the end is still
        // finished and counted.
        while (Clock::now() < end) {
          const LoadClient::Outcome outcome = client.Next();
          LoadStepFigures& figures = steps[static_cast<std::size_t>(outcome.step)];
          ++figures.requests;
          ++requests;
          // Times exist only for answered requests, error answers included. RunBackendLoad relies
          // on this, taking the number of times as the number of answers.
          if (outcome.answered) figures.micros.push_back(outcome.micros);
          if (outcome.error) {
            ++figures.errors;
            ++errors;
            ++kinds[std::string(be::ToString(*outcome.error))];
          }
          // Keeps a device from spinning on refused connections; the pause is cut short at the
          // deadline.
          if (!outcome.answered) std::this_thread::sleep_until(std::min(end, Clock::now() + kRetryPause));
        }
      } catch (const std::exception& e) {
        // An exception ends this device alone. Letting it leave the thread function would
        // terminate the process.
        ++kinds[fmt::format("device stopped: {}", e.what())];
      }
      std::lock_guard lock(merge);
      for (std::size_t s = 0; s < kLoadStepCount; ++s) {
        run.steps[s].requests += steps[s].requests;
        run.steps[s].errors += steps[s].errors;
        run.steps[s].micros.insert(run.steps[s].micros.end(), steps[s].micros.begin(), steps[s].micros.end());
      }
      for (const auto& [kind, count] : kinds) run.errorKinds[kind] += count;
      // Lowered last, after the figures are merged, as the progress loop ends when it reaches 0.
      --running;
    });
  }
  // The progress line is written over in place each second.
  while (running.load() > 0) {
    // Sleeps a second at most, or just the rest of the run: 0.3 s before the end it sleeps 0.3 s.
    // Past the deadline it polls every 10 ms for devices still finishing.
    std::this_thread::sleep_for(std::min<Clock::duration>(1s, std::max<Clock::duration>(end - Clock::now(), 10ms)));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    fmt::print(progress, "\r{:6.1f} s of {:.0f}: {} requests, {:.0f}/s, {} errors   ", seconds, plan.duration,
               requests.load(), static_cast<double>(requests.load()) / std::max(seconds, 1e-3), errors.load());
    progress.flush();
  }
  for (std::thread& thread : threads) thread.join();
  fmt::print(progress, "\n");
  // Taken after the joins, so rates divide by the time really spent, including requests that ran
  // past the deadline.
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // Percentile expects ascending values, and the merge appended them device by device.
  for (LoadStepFigures& figures : run.steps) std::sort(figures.micros.begin(), figures.micros.end());
  return run;
}

// Logs each device with noted values in again and compares what is stored with what was
// acknowledged. `missing` collects losses and the check goes on; `failure` means the check itself
// could not finish, and the verdict is returned as it stands.
LoadVerdict VerifyLoad(const be::HttpAddress& address, const std::vector<LoadDevice>& devices) {
  LoadVerdict verdict;
  be::HttpClient client(address, kConnectTime, kRequestTime);
  // One deadline for the whole check, not one per request or device.
  const Clock::time_point giveUp = Clock::now() + kVerifyPatience;
  // A request that found no server is asked again until the patience is spent.
  const auto ask = [&](be::Operation operation, const std::string& ticket, const Json& body) {
    for (;;) {
      be::Answer answer = Call(client, operation, ticket, body);
      if (!answer.error || answer.error->code != be::ErrorCode::ConnectionError || Clock::now() >= giveUp) {
        return answer;
      }
      std::this_thread::sleep_for(kRetryPause);
    }
  };
  for (const LoadDevice& device : devices) {
    // Nothing to compare; acknowledged events do not count here, as the check has no step for
    // them.
    if (device.data.empty() && device.statistics.empty()) continue;
    const be::Operation loginOp = be::Operation::LoginWithCustomId;
    const be::Result<be::LoginResult> login = be::ReadResult<be::LoginResult>(
        ask(loginOp, "", be::ToJson(be::LoginWithCustomIdRequest{device.customId, false, false}, "")), loginOp);
    if (!login.ok()) {
      // No server ends the check. Another login error is a finding about this device: it is listed
      // once and its values are not counted as checked.
      if (login.error->code == be::ErrorCode::ConnectionError) {
        verdict.failure =
            fmt::format("{} cannot log in again: {}", device.customId, login.error->GenerateErrorReport());
        return verdict;
      }
      verdict.missing.push_back(
          fmt::format("{}: the account is gone ({})", device.customId, login.error->GenerateErrorReport()));
      continue;
    }
    const std::string& ticket = login.value->sessionTicket;
    if (!device.data.empty()) {
      const be::Result<be::UserDataResult> stored = be::ReadResult<be::UserDataResult>(
          ask(be::Operation::GetUserData, ticket, be::ToJson(be::GetUserDataRequest{})), be::Operation::GetUserData);
      if (!stored.ok()) {
        verdict.failure = fmt::format("{}: {}", device.customId, stored.error->GenerateErrorReport());
        return verdict;
      }
      for (const auto& [key, acknowledged] : device.data) {
        ++verdict.checked;
        const auto it = stored.value->data.find(key);
        const std::int64_t found = it == stored.value->data.end() ? -1 : LeadingNumber(it->second.value);
        // Only a lower number is a loss. A write whose answer never arrived may still have been
        // stored, so with 9 acknowledged, 13 is fine and 5 is not.
        if (found < acknowledged) {
          verdict.missing.push_back(fmt::format("{} data {}: acknowledged {}, found {}", device.customId, key,
                                                acknowledged, found < 0 ? "nothing" : std::to_string(found)));
        }
      }
    }
    for (const auto& [name, acknowledged] : device.statistics) {
      ++verdict.checked;
      const be::Operation rankOp = be::Operation::GetLeaderboardAroundPlayer;
      // The value is read off the board around the device's own id, and the entry is then found by
      // id, since the page may hold neighbours.
      const be::Result<be::LeaderboardResult> board = be::ReadResult<be::LeaderboardResult>(
          ask(rankOp, ticket, be::ToJson(be::GetLeaderboardAroundPlayerRequest{name, login.value->playFabId, 1})),
          rankOp);
      if (!board.ok()) {
        verdict.failure = fmt::format("{}: {}", device.customId, board.error->GenerateErrorReport());
        return verdict;
      }
      const auto own =
          std::find_if(board.value->leaderboard.begin(), board.value->leaderboard.end(),
                       [&](const be::LeaderboardEntry& e) { return e.playFabId == login.value->playFabId; });
      const std::int64_t found = own == board.value->leaderboard.end() ? -1 : own->statValue;
      if (found < acknowledged) {
        verdict.missing.push_back(fmt::format("{} statistic {}: acknowledged {}, found {}", device.customId, name,
                                              acknowledged, found < 0 ? "nothing" : std::to_string(found)));
      }
    }
  }
  return verdict;
}

// Returns 0 when requests were answered and no check failed, 1 for unusable content, no answer at
// all or a failed check, 2 for options PlanLoad refused. Error answers from the server alone do
// not change the code.
int RunBackendLoad(const LoadOptions& options, const std::filesystem::path& contentRoot, std::ostream& out,
                   std::ostream& err) {
  std::vector<std::string> statistics;
  try {
    statistics = be::LoadSeedFromContent(contentRoot).statistics;
  } catch (const std::exception& e) {
    fmt::print(err, "korvadine backend load: {}\n", e.what());
    return 1;
  }
  std::string why;
  const std::optional<LoadPlan> plan = PlanLoad(options, std::move(statistics), why);
  if (!plan) {
    fmt::print(err, "korvadine backend load: {}\n", why);
    return 2;
  }
  // Progress goes to `err`, which leaves `out` with the report alone, so JSON stays parseable.
  const LoadRun run = RunLoad(*plan, err);
  std::optional<LoadVerdict> verdict;
  if (options.verify) verdict = VerifyLoad(plan->address, run.devices);

  std::int64_t requests = 0, errors = 0, answered = 0, writes = 0;
  for (const LoadStepFigures& s : run.steps) {
    requests += s.requests;
    errors += s.errors;
    answered += static_cast<std::int64_t>(s.micros.size());
  }
  for (const LoadDevice& d : run.devices) writes += d.writes;
  const double perSecond = static_cast<double>(requests) / std::max(run.seconds, 1e-3);
  const std::int64_t failed = requests - answered;

  if (options.json) {
    Json report = {{"url", options.url},   {"clients", plan->clients},       {"seconds", run.seconds},
                   {"requests", requests}, {"requestsPerSecond", perSecond}, {"errors", errors},
                   {"unanswered", failed}, {"acknowledgedWrites", writes},   {"errorKinds", run.errorKinds}};
    Json steps = Json::object();
    for (const StepRow& row : kSteps) {
      const LoadStepFigures& s = run.steps[static_cast<std::size_t>(row.step)];
      steps[row.name] = {{"requests", s.requests},
                         {"errors", s.errors},
                         {"perSecond", static_cast<double>(s.requests) / std::max(run.seconds, 1e-3)},
                         {"p50Ms", Percentile(s.micros, 0.5)},
                         {"p99Ms", Percentile(s.micros, 0.99)},
                         {"p999Ms", Percentile(s.micros, 0.999)}};
    }
    report["steps"] = std::move(steps);
    if (verdict) {
      report["verify"] = {{"checked", verdict->checked},
                          {"missing", verdict->missing.size()},
                          {"missingWrites", verdict->missing},
                          {"failure", verdict->failure}};
    }
    fmt::print(out, "{}\n", report.dump(2));
  } else {
    fmt::print(out, "{} clients for {:.1f} s on {}\n", plan->clients, run.seconds, options.url);
    fmt::print(out, "{:<8} {:>10} {:>10} {:>8} {:>8} {:>8} {:>8}\n", "step", "requests", "per s", "p50 ms", "p99 ms",
               "p99.9 ms", "errors");
    std::vector<std::uint32_t> all;
    for (const StepRow& row : kSteps) {
      const LoadStepFigures& s = run.steps[static_cast<std::size_t>(row.step)];
      // Collected before the skip below, for the line over all steps; a step without requests gets
      // no row here but keeps its entry in the JSON.
      all.insert(all.end(), s.micros.begin(), s.micros.end());
      if (s.requests == 0) continue;
      fmt::print(out, "{:<8} {:>10} {:>10.1f} {:>8.2f} {:>8.2f} {:>8.2f} {:>8}\n", row.name, s.requests,
                 static_cast<double>(s.requests) / std::max(run.seconds, 1e-3), Percentile(s.micros, 0.5),
                 Percentile(s.micros, 0.99), Percentile(s.micros, 0.999), s.errors);
    }
    std::sort(all.begin(), all.end());
    fmt::print(out, "{:<8} {:>10} {:>10.1f} {:>8.2f} {:>8.2f} {:>8.2f} {:>8}\n", "all", requests, perSecond,
               Percentile(all, 0.5), Percentile(all, 0.99), Percentile(all, 0.999), errors);
    for (const auto& [kind, count] : run.errorKinds) fmt::print(out, "errors {}: {}\n", kind, count);
    fmt::print(out, "acknowledged writes: {}\n", writes);
    if (verdict) {
      if (!verdict->failure.empty()) fmt::print(out, "verify could not finish: {}\n", verdict->failure);
      fmt::print(out, "verify: {} acknowledged values read back, {} acknowledged writes missing\n", verdict->checked,
                 verdict->missing.size());
      for (std::size_t i = 0; i < std::min(kShownMissing, verdict->missing.size()); ++i) {
        fmt::print(out, "  missing: {}\n", verdict->missing[i]);
      }
    }
  }
  // Checked after printing, so the report with its error kinds comes out even when the server was
  // not there.
  if (answered == 0) {
    fmt::print(err, "korvadine backend load: no request was answered by {}\n", options.url);
    return 1;
  }
  if (verdict && (!verdict->missing.empty() || !verdict->failure.empty())) return 1;
  return 0;
}

}  // namespace korvadine::app
