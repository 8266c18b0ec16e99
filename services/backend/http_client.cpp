#include "services/backend/http_client.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "services/backend/backend_wire.h"

namespace services::backend {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;

namespace {
// An answer larger than this is not one of the backend's.
constexpr std::uint64_t kAnswerLimit = 64 * 1024 * 1024;
}  // namespace

std::optional<HttpAddress> HttpAddress::Parse(std::string_view url) {
  constexpr std::string_view kScheme = "http://";
  if (!url.starts_with(kScheme)) return std::nullopt;
  url.remove_prefix(kScheme.size());
  if (url.ends_with('/')) url.remove_suffix(1);
  const std::size_t colon = url.rfind(':');
  HttpAddress address{std::string(url.substr(0, colon)),
                      colon == std::string_view::npos ? "80" : std::string(url.substr(colon + 1))};
  const bool digits =
      !address.port.empty() && address.port.size() <= 5 &&
      std::all_of(address.port.begin(), address.port.end(), [](char c) { return c >= '0' && c <= '9'; });
  const bool host = !address.host.empty() && address.host.find_first_of("/?#@ ") == std::string::npos;
  if (!digits || !host || std::stoi(address.port) > 65535) return std::nullopt;
  return address;
}

struct HttpClient::Connection {
  Connection(HttpAddress a, std::chrono::milliseconds connect, std::chrono::milliseconds request)
      : address(std::move(a)), connectTimeout(connect), requestTimeout(request), stream(io) {}

  // Runs the operations started on `io` to their end.
  void Run() {
    io.restart();
    io.run();
  }

  beast::error_code Connect() {
    beast::error_code ec;
    tcp::resolver resolver(io);
    const auto endpoints = resolver.resolve(address.host, address.port, ec);
    if (ec) return ec;
    stream.expires_after(connectTimeout);
    stream.async_connect(endpoints, [&](beast::error_code e, const tcp::endpoint&) { ec = e; });
    Run();
    if (!ec) stream.socket().set_option(tcp::no_delay(true), ec);
    open = !ec;
    uses = 0;
    return ec;
  }

  void Close() {
    beast::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream.close();
    buffer.clear();
    open = false;
  }

  // One request and its answer; `early` tells whether it failed before any of the answer came.
  beast::error_code Exchange(const http::request<http::string_body>& request, HttpReply& reply, bool& early) {
    http::response_parser<http::string_body> parser;
    parser.body_limit(kAnswerLimit);
    beast::error_code ec;
    stream.expires_after(requestTimeout);
    http::async_write(stream, request, [&](beast::error_code wrote, std::size_t) {
      ec = wrote;
      if (ec) return;
      http::async_read(stream, buffer, parser, [&](beast::error_code read, std::size_t) { ec = read; });
    });
    Run();
    early = !parser.got_some() && ec != beast::error::timeout;
    if (ec) return ec;
    ++uses;
    reply.status = static_cast<int>(parser.get().result_int());
    reply.body = std::move(parser.get().body());
    if (!parser.get().keep_alive()) Close();
    return ec;
  }

  HttpAddress address;
  std::chrono::milliseconds connectTimeout;
  std::chrono::milliseconds requestTimeout;
  net::io_context io;
  beast::tcp_stream stream;
  beast::flat_buffer buffer;
  bool open = false;
  int uses = 0;  // answers on the present connection
};

HttpClient::HttpClient(HttpAddress address, std::chrono::milliseconds connectTimeout,
                       std::chrono::milliseconds requestTimeout)
    : connection_(std::make_unique<Connection>(std::move(address), connectTimeout, requestTimeout)) {}

HttpClient::~HttpClient() = default;

HttpReply HttpClient::Post(std::string_view target, std::string_view ticket, std::string_view body) {
  Connection& c = *connection_;
  http::request<http::string_body> request{http::verb::post, beast::string_view(target.data(), target.size()), 11};
  request.set(http::field::host, c.address.port == "80" ? c.address.host : c.address.host + ":" + c.address.port);
  request.set(http::field::content_type, "application/json");
  if (!ticket.empty()) request.set(wire::kTicketHeader, beast::string_view(ticket.data(), ticket.size()));
  request.body() = std::string(body);
  request.keep_alive(true);
  request.prepare_payload();

  HttpReply reply;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const bool reused = c.open && c.uses > 0;
    beast::error_code ec;
    if (!c.open) ec = c.Connect();
    bool early = false;
    if (!ec) ec = c.Exchange(request, reply, early);
    if (!ec) return reply;
    c.Close();
    reply.error = ec == beast::error::timeout ? "timed out" : ec.message();
    // A kept connection that the server closed while it was idle fails before any answer: the
    // request goes once more on a new one.
    if (!(reused && early)) break;
  }
  return reply;
}

}  // namespace services::backend
