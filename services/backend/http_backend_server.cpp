#include "services/backend/http_backend_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include <fmt/format.h>

namespace services::backend {

namespace {

constexpr const char* kJson = "application/json";
// Bodies beyond this are read to their end and dropped, whatever their framing; the service's
// own, smaller limit answers what is kept.
constexpr std::size_t kTransportLimit = 4 * Limits::kMaxBodyBytes;

// Each connection holds a worker while it is open and idle, so an idle client costs a worker
// for up to the keep-alive time; more workers and a shorter wait keep a few dozen idle
// connections from queueing a login behind them.
constexpr std::size_t kWorkers = 64;
constexpr time_t kKeepAliveSeconds = 2;

void Reply(httplib::Response& res, const Answer& answer) {
  res.status = answer.error ? HttpStatus(answer.error->code) : 200;
  res.set_content(answer.ToText(), kJson);
}

constexpr std::string_view kFileScheme = "file://";
constexpr const char* kContentRoute = "/content/";
// A stored file is served whole; content is small pictures.
constexpr std::size_t kMaxContentBytes = std::size_t{1} << 20;

std::string EncodedKey(std::string_view key) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : key) {
    const auto b = static_cast<unsigned char>(c);
    if (std::isalnum(b) || b == '-' || b == '.' || b == '_' || b == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

// Content stored as a local file (a seed's file next to it) is only reachable on this machine, so
// its address is handed out as this server's own /content/<key>.
void ServeLocalContentOverHttp(const httplib::Request& req, std::string_view operation, std::string_view requestBody,
                               Answer& answer) {
  if (ParseOperation(operation) != Operation::GetContentDownloadUrl || answer.error ||
      !answer.data.contains(wire::kUrl))
    return;
  const nlohmann::json& url = answer.data[wire::kUrl];
  if (!url.is_string() || url.get<std::string>().rfind(kFileScheme, 0) != 0 || !req.has_header("Host")) return;
  const nlohmann::json body = nlohmann::json::parse(requestBody, nullptr, false);
  if (!body.is_object() || !body.contains(wire::kKey) || !body[wire::kKey].is_string()) return;
  answer.data[wire::kUrl] = fmt::format("http://{}{}{}", req.get_header_value("Host"), kContentRoute,
                                        EncodedKey(body[wire::kKey].get<std::string>()));
}

// httplib's own options also set SO_REUSEPORT, which lets a second server share a port in use
// and split its clients; only the restart after TIME_WAIT is wanted.
void SocketOptions(int socket) {
  const int yes = 1;
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

}  // namespace

HttpBackendServer::HttpBackendServer(BackendService& service)
    : service_(service), server_(std::make_unique<httplib::Server>()) {
  server_->set_payload_max_length(kTransportLimit);
  server_->set_tcp_nodelay(true);
  server_->set_socket_options(SocketOptions);
  server_->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  server_->set_keep_alive_timeout(kKeepAliveSeconds);
  server_->Post(R"(/([A-Za-z]+))", [this](const httplib::Request& req, httplib::Response& res,
                                          const httplib::ContentReader& content) {
    // A chunked body has no length to refuse up front, so every body is taken piece by piece
    // and what is past the limit is dropped as it arrives.
    std::string body;
    std::size_t received = 0;
    const bool read = content([&](const char* data, std::size_t length) {
      received += length;
      if (received <= kTransportLimit) body.append(data, length);
      return true;
    });
    Answer answer;
    if (!read || received > kTransportLimit) {
      const bool tooLarge = received > kTransportLimit || res.status == 413;
      answer = tooLarge
                   ? Answer::Failure(ErrorCode::RequestTooLarge, fmt::format("a body over {} bytes (at most {})",
                                                                             kTransportLimit, Limits::kMaxBodyBytes))
                   : Answer::Failure(ErrorCode::InvalidRequest, "the body could not be read");
      answer.error->operation = req.matches[1].str();
    } else {
      const std::string ticket = req.get_header_value(wire::kTicketHeader);
      std::lock_guard lock(serviceMutex_);
      answer = service_.HandleText(req.matches[1].str(), ticket, body);
    }
    ServeLocalContentOverHttp(req, req.matches[1].str(), body, answer);
    Reply(res, answer);
  });
  // The files behind local content addresses; any other key is not found.
  server_->Get(R"(/content/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string key = httplib::detail::decode_url(req.matches[1].str(), false);
    std::optional<std::string> address;
    {
      std::lock_guard lock(serviceMutex_);
      address = service_.storage().ContentAddress(key);
    }
    std::string bytes;
    bool found = false;
    if (address && address->rfind(kFileScheme, 0) == 0) {
      std::ifstream in(address->substr(kFileScheme.size()), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      found = in.good() || in.eof();
      bytes = text.str();
    }
    if (!found || bytes.size() > kMaxContentBytes) {
      Reply(res, Answer::Failure(ErrorCode::ContentNotFound, fmt::format("no content file under \"{}\"", key)));
      return;
    }
    res.status = 200;
    res.set_content(bytes, "application/octet-stream");
  });
  // Whatever httplib refused by itself (no route, a body beyond its limit) still gets the error
  // object. httplib calls this outside its own exception guard, so it must not throw.
  server_->set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    if (!res.body.empty()) return;  // already the service's own answer
    const int status = res.status;
    const ErrorCode code = status == 413   ? ErrorCode::RequestTooLarge
                           : status == 404 ? ErrorCode::UnknownOperation
                                           : ErrorCode::InvalidRequest;
    try {
      Reply(res, Answer::Failure(code, fmt::format("{} {} refused with HTTP {}", req.method, req.path, status)));
    } catch (...) {
      try {
        Reply(res, Answer::Failure(code, fmt::format("{} refused with HTTP {}", req.method, status)));
      } catch (...) {
        // Out of memory: the status alone goes out.
      }
    }
    res.status = status;
  });
  // A fault in a handler answers its request and leaves the server running.
  server_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr fault) {
    std::string why = "unknown fault";
    try {
      std::rethrow_exception(fault);
    } catch (const std::exception& e) {
      why = e.what();
    } catch (...) {}
    Reply(res, Answer::Failure(ErrorCode::InternalError, "the request failed: " + why));
  });
}

HttpBackendServer::~HttpBackendServer() { Stop(); }

int HttpBackendServer::Start(const std::string& host, int port) {
  if (thread_.joinable()) return port_;
  error_.clear();
  errno = 0;
  if (port == 0) {
    port_ = server_->bind_to_any_port(host);
  } else {
    port_ = server_->bind_to_port(host, port) ? port : -1;
  }
  if (port_ < 0) {
    const int why = errno;
    error_ = why == EADDRINUSE ? fmt::format("{}:{} is in use", host, port)
                               : fmt::format("cannot listen on {}:{}{}", host, port,
                                             why != 0 ? fmt::format(" ({})", std::strerror(why)) : "");
    return -1;
  }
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
