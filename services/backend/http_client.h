#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace services::backend {

// Where an http://host[:port] address points.
struct HttpAddress {
  std::string host;
  std::string port;
  // The address's parts; none for what is not http://host[:port] (a trailing "/" is allowed).
  static std::optional<HttpAddress> Parse(std::string_view url);
};

struct HttpReply {
  int status = 0;  // 0: no answer, `error` says why
  std::string body;
  std::string error;
};

// A blocking HTTP/1.1 client on one kept-alive connection (Boost.Beast, as the server), made again
// when the server closed it. Connecting has a deadline, and so has each request with its answer.
// One thread at a time.
class HttpClient {
 public:
  HttpClient(HttpAddress address, std::chrono::milliseconds connectTimeout, std::chrono::milliseconds requestTimeout);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // POSTs a JSON `body` to `target`, with the ticket header when `ticket` is not empty.
  HttpReply Post(std::string_view target, std::string_view ticket, std::string_view body);

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace services::backend
