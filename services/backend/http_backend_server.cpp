#include "services/backend/http_backend_server.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace services::backend {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;

namespace {

constexpr const char* kJson = "application/json";
// Bodies beyond this are read to their end and dropped, whatever their framing; the service's
// own, smaller limit answers what is kept.
constexpr std::size_t kTransportLimit = 4 * Limits::kMaxBodyBytes;
// Dropping keeps the connection usable, but only up to here: past it the connection is closed.
constexpr std::uint64_t kDiscardLimit = 4096 * Limits::kMaxBodyBytes;
constexpr std::uint32_t kHeaderLimit = 16 * 1024;
constexpr std::size_t kSmallBody = 4 * 1024;
constexpr std::size_t kBodyBuffer = 64 * 1024;
// Out of descriptors, the acceptor waits this long before trying again rather than spinning.
constexpr std::chrono::milliseconds kAcceptPause{50};

constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kContentRoute = "/content/";
// A stored file is served whole; content is small pictures.
constexpr std::size_t kMaxContentBytes = std::size_t{1} << 20;

// A request body that keeps at most kTransportLimit bytes and counts the rest, so a body of any
// framing costs bounded memory.
struct CappedBody {
  struct value_type {
    std::string text;
    std::uint64_t received = 0;
    bool overflowed() const { return received > kTransportLimit; }
  };

  class reader {
   public:
    template <bool isRequest, class Fields>
    reader(http::header<isRequest, Fields>&, value_type& body) : body_(body) {}

    void init(const boost::optional<std::uint64_t>& length, beast::error_code& ec) {
      if (length && *length <= kTransportLimit) body_.text.reserve(static_cast<std::size_t>(*length));
      ec = {};
    }
    template <class ConstBufferSequence>
    std::size_t put(const ConstBufferSequence& buffers, beast::error_code& ec) {
      std::size_t taken = 0;
      for (const auto buffer : beast::buffers_range_ref(buffers)) {
        const std::size_t room = kTransportLimit - std::min<std::size_t>(body_.text.size(), kTransportLimit);
        body_.text.append(static_cast<const char*>(buffer.data()), std::min(room, buffer.size()));
        body_.received += buffer.size();
        taken += buffer.size();
      }
      ec = {};
      return taken;
    }
    void finish(beast::error_code& ec) { ec = {}; }

   private:
    value_type& body_;
  };
};

std::string_view Std(beast::string_view text) { return {text.data(), text.size()}; }

std::optional<std::string_view> OperationOf(std::string_view target) {
  const std::string_view path = target.substr(0, target.find('?'));
  if (path.size() < 2 || path[0] != '/') return std::nullopt;
  const std::string_view name = path.substr(1);
  const bool letters =
      std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
  if (!letters) return std::nullopt;
  return name;
}

std::string PercentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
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

// %XX sequences as their bytes; anything else, a stray % included, as it is.
std::string PercentDecoded(std::string_view text) {
  const auto digit = [](char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && digit(text[i + 1]) >= 0 && digit(text[i + 2]) >= 0) {
      out += static_cast<char>(digit(text[i + 1]) * 16 + digit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Content stored as a local file (a seed's file next to it) is only reachable on this machine, so
// its address is handed out as this server's own /content/<key>.
void AddressLocalContent(std::string_view operation, std::string_view host, std::string_view requestBody,
                         Answer& answer) {
  if (ParseOperation(operation) != Operation::GetContentDownloadUrl || answer.error || host.empty() ||
      !answer.data.contains(wire::kUrl))
    return;
  const nlohmann::json& url = answer.data[wire::kUrl];
  if (!url.is_string() || !url.get_ref<const std::string&>().starts_with(kFileScheme)) return;
  const nlohmann::json body = nlohmann::json::parse(requestBody, nullptr, false);
  if (!body.is_object() || !body.contains(wire::kKey) || !body[wire::kKey].is_string()) return;
  answer.data[wire::kUrl] =
      fmt::format("http://{}{}{}", host, kContentRoute, PercentEncoded(body[wire::kKey].get<std::string>()));
}

// What goes back on a connection.
struct Outgoing {
  unsigned status = 200;
  const char* type = kJson;
  std::string body;

  static Outgoing Of(const Answer& answer) {
    return {static_cast<unsigned>(answer.error ? HttpStatus(answer.error->code) : 200), kJson, answer.ToText()};
  }
};

}  // namespace

struct HttpBackendServer::Core {
  Core(std::vector<BackendService*> s, HttpServerOptions o) : services(std::move(s)), idle(services), options(o) {}

  // A BackendService is not thread-safe: a call takes one that is idle, waiting for one if need
  // be, and gives it back.
  template <class Work>
  auto WithService(Work work) {
    BackendService* taken = nullptr;
    {
      std::unique_lock lock(idleMutex);
      freed.wait(lock, [&] { return !idle.empty(); });
      taken = idle.back();
      idle.pop_back();
    }
    struct GiveBack {
      Core& core;
      BackendService* service;
      ~GiveBack() {
        {
          std::lock_guard lock(core.idleMutex);
          core.idle.push_back(service);
        }
        core.freed.notify_one();
      }
    } giveBack{*this, taken};
    return work(*taken);
  }

  Answer Call(const std::string& operation, const std::string& ticket, const std::string& body) {
    try {
      return WithService([&](BackendService& service) { return service.HandleText(operation, ticket, body); });
    } catch (const std::exception& e) {
      return Answer::Failure(ErrorCode::InternalError, fmt::format("the request failed: {}", e.what()));
    } catch (...) {
      return Answer::Failure(ErrorCode::InternalError, "the request failed");
    }
  }
  // The bytes behind a local content address; none for any other key.
  std::optional<std::string> LocalContent(const std::string& key) {
    const std::optional<std::string> address =
        WithService([&](BackendService& service) { return service.storage().ContentAddress(key); });
    if (!address || !address->starts_with(kFileScheme)) return std::nullopt;
    std::ifstream in(address->substr(kFileScheme.size()), std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(kMaxContentBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad() || static_cast<std::size_t>(in.gcount()) > kMaxContentBytes) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
  }
  void Accept();

  std::vector<BackendService*> services;
  std::vector<BackendService*> idle;
  std::mutex idleMutex;
  std::condition_variable freed;
  HttpServerOptions options;
  std::unique_ptr<net::io_context> io;
  std::unique_ptr<tcp::acceptor> acceptor;
  std::unique_ptr<net::steady_timer> acceptPause;
  std::unique_ptr<net::thread_pool> workers;
  std::vector<std::thread> threads;
};

namespace {

// One connection: read a header, then its body, hand the request to a worker, write the answer,
// and again while the client keeps the connection. Between those steps it is only a socket.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket socket, HttpBackendServer::Core& core) : stream_(std::move(socket)), core_(core) {}

  void Begin() {
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->ReadHeader(); });
  }

 private:
  void ReadHeader() {
    if (buffer_.size() == 0 && buffer_.capacity() > kSmallBody) buffer_.shrink_to_fit();
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    parser_->body_limit(kDiscardLimit);
    stream_.expires_after(core_.options.headerTimeout);
    http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->Fail(ec);
      const auto& request = self->parser_->get();
      if (beast::iequals(request[http::field::expect], "100-continue")) {
        self->stream_.expires_after(self->core_.options.bodyTimeout);
        http::async_write(self->stream_, self->continue_, [self](beast::error_code wrote, std::size_t) {
          if (wrote) return self->Close();
          self->ReadBody();
        });
        return;
      }
      self->ReadBody();
    });
  }

  void ReadBody() {
    // Growing the buffer read by read would churn the allocator for a long body; one fixed size
    // serves any length, and an idle connection gives it back (ReadHeader).
    const auto length = parser_->content_length();
    if (!length || *length > kSmallBody) buffer_.reserve(kBodyBuffer);
    stream_.expires_after(core_.options.bodyTimeout);
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->Fail(ec);
      self->Dispatch();
    });
  }

  // A peer that left or stalled gets nothing more; a request that cannot be read gets the error
  // object and the connection ends, since what follows it cannot be framed.
  void Fail(beast::error_code ec) {
    if (ec.category() != http::make_error_code(http::error::end_of_stream).category() ||
        ec == http::error::end_of_stream || ec == http::error::partial_message) {
      return Close();
    }
    Answer answer =
        ec == http::error::body_limit
            ? Answer::Failure(ErrorCode::RequestTooLarge, fmt::format("a body over {} bytes", kDiscardLimit))
        : ec == http::error::header_limit
            ? Answer::Failure(ErrorCode::RequestTooLarge, fmt::format("a header over {} bytes", kHeaderLimit))
            : Answer::Failure(ErrorCode::InvalidRequest,
                              fmt::format("the request could not be read: {}", ec.message()));
    Reply(std::move(answer), false);
  }

  void Dispatch() {
    auto& request = parser_->get();
    const bool keepAlive = request.keep_alive();
    const std::string_view target = Std(request.target());
    if (request.method() == http::verb::get && target.starts_with(kContentRoute) &&
        target.size() > kContentRoute.size()) {
      return OnWorker(keepAlive, [this, key = PercentDecoded(target.substr(kContentRoute.size()))] {
        std::optional<std::string> bytes;
        try {
          bytes = core_.LocalContent(key);
        } catch (const std::exception& e) {
          return Outgoing::Of(
              Answer::Failure(ErrorCode::InternalError, fmt::format("the request failed: {}", e.what())));
        }
        if (!bytes) {
          return Outgoing::Of(
              Answer::Failure(ErrorCode::ContentNotFound, fmt::format("no content file under \"{}\"", key)));
        }
        return Outgoing{200, "application/octet-stream", std::move(*bytes)};
      });
    }
    const std::optional<std::string_view> operation = OperationOf(target);
    if (request.method() != http::verb::post || !operation) {
      return Reply(Answer::Failure(ErrorCode::UnknownOperation,
                                   fmt::format("{} {} refused with HTTP {}", Std(request.method_string()), target,
                                               HttpStatus(ErrorCode::UnknownOperation))),
                   keepAlive);
    }
    if (request.body().overflowed()) {
      Answer answer = Answer::Failure(ErrorCode::RequestTooLarge, fmt::format("a body over {} bytes (at most {})",
                                                                              kTransportLimit, Limits::kMaxBodyBytes));
      answer.error->operation = std::string(*operation);
      return Reply(std::move(answer), keepAlive);
    }
    OnWorker(keepAlive, [this, op = std::string(*operation), ticket = std::string(Std(request[wire::kTicketHeader])),
                         host = std::string(Std(request[http::field::host])), body = std::move(request.body().text)] {
      Answer answer = core_.Call(op, ticket, body);
      AddressLocalContent(op, host, body, answer);
      return Outgoing::Of(answer);
    });
  }

  // Runs `job` on a worker, off the I/O threads, and sends what it made. The connection has no
  // deadline meanwhile.
  template <class Job>
  void OnWorker(bool keepAlive, Job job) {
    stream_.expires_never();
    net::post(*core_.workers, [self = shared_from_this(), keepAlive, job = std::move(job)]() mutable {
      // Nothing may leave a worker's task: the pool would end the process.
      try {
        Outgoing out = job();
        net::post(self->stream_.get_executor(),
                  [self, keepAlive, out = std::move(out)]() mutable { self->Send(std::move(out), keepAlive); });
      } catch (...) {
        // Out of memory: the connection closes unanswered as its last owner lets it go.
      }
    });
  }

  void Reply(const Answer& answer, bool keepAlive) { Send(Outgoing::Of(answer), keepAlive); }

  void Send(Outgoing out, bool keepAlive) {
    keepAlive_ = keepAlive;
    response_ = {};
    response_.version(11);
    response_.result(out.status);
    response_.set(http::field::content_type, out.type);
    response_.keep_alive(keepAlive);
    response_.body() = std::move(out.body);
    response_.prepare_payload();
    stream_.expires_after(core_.options.bodyTimeout);
    http::async_write(stream_, response_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec || !self->keepAlive_) return self->Close();
      self->ReadHeader();
    });
  }

  void Close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  HttpBackendServer::Core& core_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<CappedBody>> parser_;
  http::response<http::empty_body> continue_{http::status::continue_, 11};
  http::response<http::string_body> response_;
  bool keepAlive_ = false;
};

}  // namespace

void HttpBackendServer::Core::Accept() {
  acceptor->async_accept(net::make_strand(*io), [this](beast::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted) return;
    if (ec) {
      // Typically out of descriptors: the connections already open go on, new ones wait.
      acceptPause->expires_after(kAcceptPause);
      acceptPause->async_wait([this](beast::error_code waited) {
        if (!waited) Accept();
      });
      return;
    }
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    try {
      std::make_shared<HttpSession>(std::move(socket), *this)->Begin();
    } catch (...) {
      // Out of memory: this connection is dropped, the next ones are still taken.
    }
    Accept();
  });
}

HttpBackendServer::HttpBackendServer(BackendService& service, HttpServerOptions options)
    : HttpBackendServer(std::vector<BackendService*>{&service}, options) {}

HttpBackendServer::HttpBackendServer(std::vector<BackendService*> services, HttpServerOptions options)
    : core_(std::make_unique<Core>(std::move(services), options)) {
  if (core_->services.empty()) throw std::invalid_argument("a server needs at least one service");
}

HttpBackendServer::~HttpBackendServer() { Stop(); }

int HttpBackendServer::Start(const std::string& host, int port) {
  if (core_->io) return port_;
  error_.clear();
  port_ = -1;
  auto io = std::make_unique<net::io_context>(std::max(1, core_->options.ioThreads));
  beast::error_code ec;
  const auto refuse = [&](std::string why) {
    error_ = std::move(why);
    return -1;
  };
  if (port < 0 || port > 65535) return refuse(fmt::format("cannot listen on {}:{} (not a port)", host, port));
  tcp::endpoint endpoint;
  const net::ip::address address = net::ip::make_address(host, ec);
  if (!ec) {
    endpoint = tcp::endpoint(address, static_cast<std::uint16_t>(port));
  } else {
    tcp::resolver resolver(*io);
    const auto found = resolver.resolve(host, std::to_string(port), ec);
    if (ec || found.empty()) return refuse(fmt::format("cannot listen on {}:{} ({})", host, port, ec.message()));
    endpoint = found.begin()->endpoint();
  }
  auto acceptor = std::make_unique<tcp::acceptor>(*io);
  // Only the restart after TIME_WAIT is wanted: no SO_REUSEPORT, so a second server cannot share
  // the port and split its clients.
  if (!acceptor->open(endpoint.protocol(), ec)) acceptor->set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) acceptor->bind(endpoint, ec);
  if (ec == net::error::address_in_use) return refuse(fmt::format("{}:{} is in use", host, port));
  if (!ec) acceptor->listen(net::socket_base::max_listen_connections, ec);
  if (ec) return refuse(fmt::format("cannot listen on {}:{} ({})", host, port, ec.message()));
  port_ = acceptor->local_endpoint().port();

  core_->io = std::move(io);
  core_->acceptor = std::move(acceptor);
  core_->acceptPause = std::make_unique<net::steady_timer>(*core_->io);
  core_->workers = std::make_unique<net::thread_pool>(
      std::max(static_cast<std::size_t>(std::max(1, core_->options.serviceWorkers)), core_->services.size()));
  core_->Accept();
  for (int i = 0; i < std::max(1, core_->options.ioThreads); ++i) {
    core_->threads.emplace_back([io = core_->io.get()] {
      for (;;) {
        try {
          io->run();
          return;
        } catch (...) {
          // A fault in one connection's step ends that connection only.
        }
      }
    });
  }
  return port_;
}

void HttpBackendServer::Stop() {
  if (!core_->io) return;
  core_->io->stop();
  for (std::thread& thread : core_->threads) thread.join();
  core_->threads.clear();
  // Requests still with a worker finish and post their answers to the stopped context, which
  // drops them with their connections below.
  core_->workers->join();
  core_->workers.reset();
  core_->acceptPause.reset();
  core_->acceptor.reset();
  core_->io.reset();
}

}  // namespace services::backend
