#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace services::backend {

// A raw HTTP/1.1 connection: the body goes out in chunks from one buffer, so the sender itself
// allocates nothing while it sends.
class RawConnection {
 public:
  explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // Only so that a server that never answers fails the test instead of hanging it.
    timeval wait{30, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  ~RawConnection() { ::close(fd_); }
  bool connected() const { return connected_; }
  // Makes the close a reset, as a client that crashed or lost its network gives.
  void ResetOnClose() {
    linger abrupt{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
  }
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  bool SendRequest(std::string_view method, std::string_view path, std::string_view body) {
    return Send(fmt::format("{} {} HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                            "Content-Length: {}\r\n\r\n",
                            method, path, body.size())) &&
           Send(body);
  }
  bool SendChunked(const std::string& path, std::size_t bytes) {
    static const std::string piece(64 * 1024, ' ');
    if (!Send(fmt::format("POST {} HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                          "Transfer-Encoding: chunked\r\n\r\n2\r\n{{}}\r\n",
                          path))) {
      return false;
    }
    for (std::size_t sent = 2; sent < bytes;) {
      const std::size_t n = std::min(piece.size(), bytes - sent);
      if (!Send(fmt::format("{:x}\r\n", n)) || !Send(std::string_view(piece).substr(0, n)) || !Send("\r\n")) {
        return false;
      }
      sent += n;
    }
    return Send("0\r\n\r\n");
  }
  // Whether the server still holds the connection open (nothing sent to it is waiting unread).
  bool Open() {
    char byte;
    const ssize_t n = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  // The next response's status and body; status 0 when none could be read.
  std::pair<int, std::string> Receive() {
    std::size_t end;
    while ((end = buffered_.find("\r\n\r\n")) == std::string::npos) {
      if (!Fill()) return {0, {}};
    }
    const std::string head = buffered_.substr(0, end);
    buffered_.erase(0, end + 4);
    const int status = std::stoi(head.substr(head.find(' ') + 1, 3));
    const std::size_t length = head.find("Content-Length: ");
    const std::size_t bodyBytes = length == std::string::npos ? 0 : std::stoul(head.substr(length + 16));
    while (buffered_.size() < bodyBytes) {
      if (!Fill()) return {0, {}};
    }
    std::string body = buffered_.substr(0, bodyBytes);
    buffered_.erase(0, bodyBytes);
    return {status, body};
  }

 private:
  bool Fill() {
    char buf[4096];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) return false;
    buffered_.append(buf, static_cast<std::size_t>(n));
    return true;
  }
  int fd_;
  bool connected_ = false;
  std::string buffered_;
};

}  // namespace services::backend
