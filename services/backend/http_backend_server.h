#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "services/backend/backend_service.h"

namespace services::backend {

struct HttpServerOptions {
  // From a connection's start, or the end of its last answer, to the end of the next request's
  // header: a connection that stays idle or sends its header slowly is closed after this.
  std::chrono::milliseconds headerTimeout{15000};
  // For a request's body once its header is in, and for sending an answer.
  std::chrono::milliseconds bodyTimeout{30000};
  // Threads that move bytes; none of them ever waits on the storage.
  int ioThreads = 2;
  // Threads that run the service's calls (at least one per service).
  int serviceWorkers = 4;
};

// Serves a BackendService as JSON over HTTP: POST /<Operation> with the body as JSON and the
// session ticket in the X-Authorization header. Every answer, also to a malformed, oversized or
// misrouted request, is an answer object ({"data": ...} or {"error": ...}), and nothing a client
// sends ends the process. Connections are event driven, so an idle or slow one holds no thread;
// the service's calls run on worker threads, off the threads that move bytes, each service taking
// one call at a time.
class HttpBackendServer {
 public:
  explicit HttpBackendServer(BackendService& service, HttpServerOptions options = {});
  // Several services over one database (each with a connection of its own) take calls at once.
  explicit HttpBackendServer(std::vector<BackendService*> services, HttpServerOptions options = {});
  ~HttpBackendServer();
  HttpBackendServer(const HttpBackendServer&) = delete;
  HttpBackendServer& operator=(const HttpBackendServer&) = delete;

  // Binds `host`:`port` (0: any free port) and serves on threads of its own; the bound port,
  // or -1 when it cannot bind, with error() saying why (a port in use is refused, not shared).
  int Start(const std::string& host, int port);
  // Stops serving, drops the open connections and waits for the threads; also done by the
  // destructor.
  void Stop();
  int port() const { return port_; }
  const std::string& error() const { return error_; }

  struct Core;

 private:
  std::unique_ptr<Core> core_;
  int port_ = -1;
  std::string error_;
};

}  // namespace services::backend
