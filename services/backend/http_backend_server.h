#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "services/backend/backend_service.h"

namespace httplib {
class Server;
}

namespace services::backend {

// Serves a BackendService as JSON over HTTP: POST /<Operation> with the body as JSON and the
// session ticket in the X-Authorization header. Every answer, also to a malformed, oversized or
// misrouted request, is an answer object ({"data": ...} or {"error": ...}), and nothing a client
// sends ends the process. Requests are handled one at a time.
class HttpBackendServer {
 public:
  explicit HttpBackendServer(BackendService& service);
  ~HttpBackendServer();
  HttpBackendServer(const HttpBackendServer&) = delete;
  HttpBackendServer& operator=(const HttpBackendServer&) = delete;

  // Binds `host`:`port` (0: any free port) and serves on a thread of its own; the bound port,
  // or -1 when it cannot bind, with error() saying why (a port in use is refused, not shared).
  int Start(const std::string& host, int port);
  // Stops serving and waits for the thread; also done by the destructor.
  void Stop();
  int port() const { return port_; }
  const std::string& error() const { return error_; }

 private:
  BackendService& service_;
  std::unique_ptr<httplib::Server> server_;
  std::mutex serviceMutex_;
  std::thread thread_;
  int port_ = -1;
  std::string error_;
};

}  // namespace services::backend
