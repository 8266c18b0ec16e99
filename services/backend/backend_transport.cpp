/*
 * Carries requests either to a service in this process or over HTTP. The embedded transport runs
 * the service and the callback inside Send. The HTTP transport keeps callbacks on the calling side
 * under an id and queues a job for its worker, which posts it and queues the answer under the same
 * id for Poll to match. The two queues and the stop flag are shared between the threads under
 * mutex_.
 */
#include "services/backend/backend_transport.h"

#include <chrono>

#include <fmt/format.h>

#include "services/backend/http_client.h"
#include "services/backend/sqlite_backend_storage.h"

namespace services::backend {

namespace {
constexpr std::chrono::seconds kConnectTime{2};
constexpr std::chrono::seconds kRequestTime{5};
}  // namespace

EmbeddedTransport::EmbeddedTransport(std::filesystem::path database, std::filesystem::path contentRoot,
                                     std::int64_t ticketLifetime, engine::Durability durability)
    : database_(std::move(database)),
      contentRoot_(std::move(contentRoot)),
      ticketLifetime_(ticketLifetime),
      durability_(durability) {}

void EmbeddedTransport::Send(Operation operation, const std::string& ticket, std::string body, Done done) {
  if (!service_) {
    try {
      // Assigned only once both the storage and the seed have loaded, so an exception from either
      // leaves service_ null and the next Send starts over.
      service_ =
          std::make_unique<BackendService>(std::make_unique<SqliteBackendStorage>(database_, durability_),
                                           LoadSeedFromContent(contentRoot_), BackendService::Clock{}, ticketLifetime_);
    } catch (const std::exception& e) {
      Answer failed = Answer::Failure(ErrorCode::InternalError, e.what());
      failed.error->operation = std::string(ToString(operation));
      done(std::move(failed));
      return;
    }
  }
  // Through the same text door as the HTTP server, so both refuse the same bodies.
  done(service_->HandleText(ToString(operation), ticket, body));
}

// worker_ is declared last in the class, so the mutex, the queues and the stop flag exist before
// Work can touch them.
HttpTransport::HttpTransport(std::string url) : url_(std::move(url)), worker_([this] { Work(); }) {}

// The flag is set under the mutex so the worker can't miss it between its test and its sleep. The
// join waits for a request in flight; jobs still queued are dropped and their callbacks never run.
HttpTransport::~HttpTransport() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void HttpTransport::Send(Operation operation, const std::string& ticket, std::string body, Done done) {
  const std::uint64_t id = nextId_++;
  waiting_.emplace(id, std::move(done));
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({id, operation, ticket, std::move(body)});
  }
  wake_.notify_one();
}

void HttpTransport::Poll() {
  std::deque<std::pair<std::uint64_t, Answer>> answered;
  {
    std::lock_guard lock(mutex_);
    // Swapping the queue out lets the callbacks run without the lock, so one that calls Send again
    // does not deadlock.
    answered.swap(answered_);
  }
  for (auto& [id, answer] : answered) {
    auto it = waiting_.find(id);
    if (it == waiting_.end()) continue;
    // Taken out of the map before the call, so a callback that re-enters this transport finds its
    // own entry already gone.
    Done done = std::move(it->second);
    waiting_.erase(it);
    done(std::move(answer));
  }
}

void HttpTransport::Work() {
  const std::optional<HttpAddress> address = HttpAddress::Parse(url_);
  std::unique_ptr<HttpClient> client;
  // An address that does not parse leaves client null; the worker still runs and answers each job
  // with ConnectionError.
  if (address) client = std::make_unique<HttpClient>(*address, kConnectTime, kRequestTime);
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // The lock is released by now, so Send and Poll don't wait for the network.
    const std::string path = fmt::format("/{}", ToString(job.operation));
    const HttpReply reply =
        client ? client->Post(path, job.ticket, job.body) : HttpReply{0, {}, "not an http://host:port address"};
    Answer answer = reply.status != 0
                        ? Answer::FromText(reply.body, reply.status)
                        : Answer::Failure(ErrorCode::ConnectionError, fmt::format("{}: {}", url_, reply.error));
    if (answer.error && answer.error->operation.empty()) answer.error->operation = std::string(ToString(job.operation));
    std::lock_guard lock(mutex_);
    answered_.emplace_back(job.id, std::move(answer));
  }
}

}  // namespace services::backend
