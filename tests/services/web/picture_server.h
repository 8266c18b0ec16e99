#pragma once

#include <httplib.h>
#include <png.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/runtime.h"

namespace korvadine::test {

// The bytes of a `width` x `height` PNG filled with one RGBA colour.
inline std::string PngBytes(int width, int height, std::array<std::uint8_t, 4> rgba) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height) * rgba.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = rgba[i % rgba.size()];
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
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
// paths whose answer is held back until the server is destroyed.
class PictureServer {
 public:
  PictureServer() {
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      ++hits_[req.path];
      heard_.notify_all();
      if (held_.count(req.path)) released_.wait(lock, [this] { return releasing_; });
      const auto it = answers_.find(req.path);
      if (it == answers_.end()) {
        res.status = 404;
        res.set_content("no such picture", "text/plain");
        return;
      }
      res.status = it->second.status;
      res.set_content(it->second.body, it->second.type);
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("no free port for the picture server");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PictureServer() {
    Release();
    server_.stop();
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
    std::lock_guard lock(mutex_);
    releasing_ = true;
    released_.notify_all();
  }
  int Hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    return hits_[path];
  }
  // Waits (real time, a few seconds at most) until `path` was asked `count` times.
  bool AwaitHits(const std::string& path, int count) {
    std::unique_lock lock(mutex_);
    return heard_.wait_for(lock, std::chrono::seconds(5), [&] { return hits_[path] >= count; });
  }
  std::string Url(const std::string& path) const { return fmt::format("http://127.0.0.1:{}{}", port_, path); }
  int port() const { return port_; }

 private:
  struct Answer {
    int status = 200;
    std::string body;
    std::string type;
  };
  httplib::Server server_;
  std::thread thread_;
  int port_ = -1;
  std::mutex mutex_;
  std::condition_variable heard_;
  std::condition_variable released_;
  std::map<std::string, Answer> answers_;
  std::set<std::string> held_;
  std::map<std::string, int> hits_;
  bool releasing_ = false;
};

// Steps frames until `done` holds, for at most a few seconds of real time: web answers come from
// other threads, so game time alone does not bring them.
inline bool AwaitFrames(engine::Runtime& runtime, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    runtime.Step();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace korvadine::test
