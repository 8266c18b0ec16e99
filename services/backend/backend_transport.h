#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/device/durability.h"
#include "services/backend/backend_service.h"

namespace services::backend {

// Carries requests to a service. `done` always runs on the main thread: inside Send for an
// in-process service, or in a later Poll() for a remote one.
class BackendTransport {
 public:
  using Done = std::function<void(Answer)>;
  virtual ~BackendTransport() = default;
  virtual void Send(Operation operation, const std::string& ticket, std::string body, Done done) = 0;
  // Runs the `done` of requests answered since the last call.
  virtual void Poll() {}
};

// The service in this process, on a database file, opened at the first request. A file that
// cannot be opened answers every request with InternalError (and is tried again next time).
class EmbeddedTransport : public BackendTransport {
 public:
  EmbeddedTransport(std::filesystem::path database, std::filesystem::path contentRoot,
                    std::int64_t ticketLifetime = Limits::kTicketLifetimeSeconds,
                    engine::Durability durability = engine::Durability::Synced);
  void Send(Operation operation, const std::string& ticket, std::string body, Done done) override;

 private:
  std::filesystem::path database_;
  std::filesystem::path contentRoot_;
  std::int64_t ticketLifetime_;
  engine::Durability durability_;
  std::unique_ptr<BackendService> service_;
};

// JSON over HTTP to a running service; requests go out one at a time on a worker thread.
class HttpTransport : public BackendTransport {
 public:
  explicit HttpTransport(std::string url);
  ~HttpTransport() override;
  void Send(Operation operation, const std::string& ticket, std::string body, Done done) override;
  void Poll() override;

 private:
  struct Job {
    std::uint64_t id;
    Operation operation;
    std::string ticket;
    std::string body;
  };
  void Work();

  std::string url_;
  std::map<std::uint64_t, Done> waiting_;  // main thread only
  std::uint64_t nextId_ = 1;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::deque<std::pair<std::uint64_t, Answer>> answered_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace services::backend
