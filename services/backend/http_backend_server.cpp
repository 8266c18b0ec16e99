#include "services/backend/http_backend_server.h"

#include <httplib.h>

#include <chrono>

#include <fmt/format.h>

namespace services::backend {

namespace {

constexpr const char* kJson = "application/json";
// httplib itself refuses bodies beyond this; the service's own, smaller limit answers first.
constexpr std::size_t kTransportLimit = 4 * Limits::kMaxBodyBytes;

void Reply(httplib::Response& res, const Answer& answer) {
  res.status = answer.error ? HttpStatus(answer.error->code) : 200;
  res.set_content(answer.ToJson().dump(), kJson);
}

}  // namespace

HttpBackendServer::HttpBackendServer(BackendService& service)
    : service_(service), server_(std::make_unique<httplib::Server>()) {
  server_->set_payload_max_length(kTransportLimit);
  server_->set_tcp_nodelay(true);
  server_->Post(R"(/([A-Za-z]+))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string ticket = req.get_header_value(wire::kTicketHeader);
    Answer answer;
    {
      std::lock_guard lock(serviceMutex_);
      answer = service_.HandleText(req.matches[1].str(), ticket, req.body);
    }
    Reply(res, answer);
  });
  // Whatever httplib refused by itself (no route, a body beyond its limit) still gets the error object.
  server_->set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    if (!res.body.empty()) return;  // already the service's own answer
    const ErrorCode code = res.status == 413   ? ErrorCode::RequestTooLarge
                           : res.status == 404 ? ErrorCode::UnknownOperation
                                               : ErrorCode::InvalidRequest;
    Answer answer = Answer::Failure(code, fmt::format("{} {} refused with HTTP {}", req.method, req.path, res.status));
    const int status = res.status;
    res.set_content(answer.ToJson().dump(), kJson);
    res.status = status;
  });
}

HttpBackendServer::~HttpBackendServer() { Stop(); }

int HttpBackendServer::Start(const std::string& host, int port) {
  if (thread_.joinable()) return port_;
  if (port == 0) {
    port_ = server_->bind_to_any_port(host);
  } else {
    port_ = server_->bind_to_port(host, port) ? port : -1;
  }
  if (port_ < 0) return -1;
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() only reaches a server that already runs its accept loop.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port_;
}

void HttpBackendServer::Stop() {
  if (!thread_.joinable()) return;
  server_->stop();
  thread_.join();
}

}  // namespace services::backend
