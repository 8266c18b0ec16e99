/*
 * Serves fixed HTTP answers to tests from a background thread, builds small PNG bodies for them
 * and steps a runtime until an awaited answer has arrived. The server's thread accepts, reads,
 * counts and answers requests through asynchronous handlers, while the test's thread sets up
 * answers and reads the counts under one mutex. A request for a held path is counted but parked,
 * so a test can wait until it was asked, look at the state in between and then release it.
 */
#pragma once

#include <png.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "engine/runtime.h"

namespace korvadine::test {

// The bytes of a `width` x `height` PNG filled with one RGBA colour.
inline std::string PngBytes(int width, int height, std::array<std::uint8_t, 4> rgba) {
  // Four bytes per pixel: a 2 x 2 picture takes 16, and the index modulo 4 repeats the colour.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height) * rgba.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = rgba[i % rgba.size()];
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // The first write has no buffer and only reports the size needed; the second fills the buffer
  // and sets size to the bytes really written.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
    throw std::runtime_error(image.message);
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr))
    throw std::runtime_error(image.message);
  bytes.resize(size);
  return bytes;
}

// A web server on a free port of 127.0.0.1 with fixed answers by path (404 for any other), and
// paths whose answer is held back until Release() or the server's end.
class PictureServer {
 public:
  // Port 0 lets the system pick a free one, read back here for Url(). Accept() comes before the
  // thread starts, because run() returns at once when there is no work.
  PictureServer() : acceptor_(io_, {boost::asio::ip::address_v4::loopback(), 0}) {
    port_ = acceptor_.local_endpoint().port();
    Accept();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~PictureServer() {
    Release();
    io_.stop();
    // The handlers use the members below, so the thread must have ended before they are destroyed.
    thread_.join();
  }
  PictureServer(const PictureServer&) = delete;
  PictureServer& operator=(const PictureServer&) = delete;

  void Serve(const std::string& path, std::string body, int status = 200, std::string type = "image/png") {
    std::lock_guard lock(mutex_);
    answers_[path] = {status, std::move(body), std::move(type)};
  }
  void Hold(const std::string& path) {
    std::lock_guard lock(mutex_);
    held_.insert(path);
  }
  // Lets held answers go.
  void Release() {
    std::vector<std::shared_ptr<Connection>> parked;
    {
      std::lock_guard lock(mutex_);
      // Stays true from here on: a held path asked later is answered at once.
      releasing_ = true;
      parked.swap(parked_);
    }
    // Posted so that the sockets are used on the server's thread only.
    boost::asio::post(io_, [this, parked] {
      for (const auto& connection : parked) Answer(connection);
    });
  }
  int Hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    return hits_[path];
  }
  // Waits (real time, a few seconds at most) until `path` was asked `count` times.
  bool AwaitHits(const std::string& path, int count) {
    std::unique_lock lock(mutex_);
    // Returns at once if the count is already reached, and false after the timeout.
    return heard_.wait_for(lock, std::chrono::seconds(5), [&] { return hits_[path] >= count; });
  }
  std::string Url(const std::string& path) const { return fmt::format("http://127.0.0.1:{}{}", port_, path); }
  int port() const { return port_; }

 private:
  // One client's socket with its current request and answer. The handlers hold it by shared_ptr,
  // so it lives as long as a read or write is under way or it is parked.
  struct Connection {
    explicit Connection(boost::asio::ip::tcp::socket s) : socket(std::move(s)) {}
    boost::asio::ip::tcp::socket socket;
    // Kept between requests, as a read may already have taken in bytes of the next one.
    boost::beast::flat_buffer buffer;
    boost::beast::http::request<boost::beast::http::string_body> request;
    boost::beast::http::response<boost::beast::http::string_body> response;
  };
  struct Reply {
    int status = 200;
    std::string body;
    std::string type;
  };

  void Accept() {
    acceptor_.async_accept([this](boost::beast::error_code ec, boost::asio::ip::tcp::socket socket) {
      if (ec) return;
      Read(std::make_shared<Connection>(std::move(socket)));
      Accept();
    });
  }
  void Read(const std::shared_ptr<Connection>& connection) {
    connection->request = {};
    boost::beast::http::async_read(connection->socket, connection->buffer, connection->request,
                                   [this, connection](boost::beast::error_code ec, std::size_t) {
                                     if (!ec) Heard(connection);
                                   });
  }
  void Heard(const std::shared_ptr<Connection>& connection) {
    const std::string target(connection->request.target());
    // The query is cut off: "/a.png?v=2" counts as "/a.png".
    const std::string path = target.substr(0, target.find('?'));
    {
      std::lock_guard lock(mutex_);
      ++hits_[path];
      heard_.notify_all();
      // Checked and parked under the lock Release() takes, so no request can be parked after the
      // list was emptied.
      if (held_.count(path) && !releasing_) {
        parked_.push_back(connection);
        return;
      }
    }
    Answer(connection);
  }
  void Answer(const std::shared_ptr<Connection>& connection) {
    const std::string target(connection->request.target());
    Reply reply{404, "no such picture", "text/plain"};
    {
      std::lock_guard lock(mutex_);
      const auto it = answers_.find(target.substr(0, target.find('?')));
      // Looked up when answering, not when asked, so a held path can still be given its answer
      // before the release.
      if (it != answers_.end()) reply = it->second;
    }
    auto& response = connection->response;
    response = {};
    response.version(11);
    response.result(static_cast<unsigned>(reply.status));
    response.set(boost::beast::http::field::content_type, reply.type);
    response.keep_alive(connection->request.keep_alive());
    response.body() = std::move(reply.body);
    // Sets Content-Length from the body, so it must follow the body.
    response.prepare_payload();
    boost::beast::http::async_write(connection->socket, response,
                                    [this, connection](boost::beast::error_code ec, std::size_t) {
                                      if (!ec && connection->response.keep_alive()) Read(connection);
                                    });
  }

  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::thread thread_;
  int port_ = -1;
  // Guards answers_, held_, parked_, hits_ and releasing_, which both threads use.
  std::mutex mutex_;
  std::condition_variable heard_;
  std::map<std::string, Reply> answers_;
  std::set<std::string> held_;
  std::vector<std::shared_ptr<Connection>> parked_;
  std::map<std::string, int> hits_;
  bool releasing_ = false;
};

// Steps frames until `done` holds, for at most a few seconds of real time: web answers come from
// other threads, so game time alone does not bring them.
inline bool AwaitFrames(engine::Runtime& runtime, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Checked before the first step: a condition that already holds costs no frame.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    runtime.Step();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace korvadine::test
