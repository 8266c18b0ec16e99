#include "services/web/web_requests.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "engine/asset.h"
#include "engine/resources.h"
#include "engine/runtime.h"

namespace services::web {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kScheme = "http://";
constexpr int kDefaultPort = 80;
constexpr int kMaxPort = 65535;
constexpr int kOkStatus = 200;
constexpr double kLongestTimeoutSeconds = 24 * 60 * 60;
constexpr std::chrono::milliseconds kSocketSlack{50};

struct ErrorName {
  WebErrorCode code;
  std::string_view name;
};
constexpr ErrorName kErrorNames[] = {
    {WebErrorCode::BadUrl, "BadUrl"},     {WebErrorCode::ConnectionFailed, "ConnectionFailed"},
    {WebErrorCode::Timeout, "Timeout"},   {WebErrorCode::HttpStatus, "HttpStatus"},
    {WebErrorCode::TooLarge, "TooLarge"}, {WebErrorCode::NotAPicture, "NotAPicture"},
};

struct Address {
  std::string host;
  int port = kDefaultPort;
  std::string path;
};

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// "http://host[:port][/path]"; why not, when it is not one.
std::optional<Address> ParseUrl(std::string_view url, std::string& why) {
  for (char c : url) {
    if (static_cast<unsigned char>(c) <= ' ') {
      why = "spaces or control characters in the address";
      return std::nullopt;
    }
  }
  if (url.size() < kScheme.size() || !SameLetters(url.substr(0, kScheme.size()), kScheme)) {
    why = "not an http:// address";
    return std::nullopt;
  }
  std::string_view rest = url.substr(kScheme.size());
  const std::size_t pathAt = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, pathAt);
  Address address;
  address.path = pathAt == std::string_view::npos ? "/" : std::string(rest.substr(pathAt));
  if (address.path.front() != '/') address.path.insert(0, 1, '/');
  if (const std::size_t hash = address.path.find('#'); hash != std::string::npos) address.path.resize(hash);
  if (authority.find('@') != std::string_view::npos) {
    why = "credentials in the address";
    return std::nullopt;
  }
  if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    const std::string_view digits = authority.substr(colon + 1);
    int port = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || port < 1 || port > kMaxPort) {
      why = "a bad port";
      return std::nullopt;
    }
    address.port = port;
    authority = authority.substr(0, colon);
  }
  if (authority.empty()) {
    why = "no host";
    return std::nullopt;
  }
  address.host = std::string(authority);
  return address;
}

TextureResult Failure(WebErrorCode code, std::string message, int status = 0) {
  TextureResult result;
  result.error = WebError{code, std::move(message), status};
  return result;
}

}  // namespace

std::string_view ToString(WebErrorCode code) {
  for (const ErrorName& e : kErrorNames) {
    if (e.code == code) return e.name;
  }
  return "?";
}

struct WebRequests::Shared {
  struct Job {
    std::uint64_t id = 0;
    std::string url;
    Address address;
    Clock::time_point deadline;
  };

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Job> jobs;
  std::deque<std::pair<std::uint64_t, TextureResult>> finished;
  std::set<httplib::Client*> active;  // so the destructor can cut them off
  std::atomic<bool> stopping = false;

  void Work();
  TextureResult Fetch(const Job& job);
};

void WebRequests::Shared::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, [&] { return stopping || !jobs.empty(); });
      if (stopping) return;
      job = std::move(jobs.front());
      jobs.pop_front();
    }
    TextureResult result = Fetch(job);
    std::lock_guard lock(mutex);
    finished.emplace_back(job.id, std::move(result));
  }
}

TextureResult WebRequests::Shared::Fetch(const Job& job) {
  const auto timedOut = [&] {
    return Failure(WebErrorCode::Timeout, fmt::format("{}: no whole answer in time", job.url));
  };
  const auto left = std::chrono::duration_cast<std::chrono::microseconds>(job.deadline - Clock::now());
  if (left.count() <= 0) return timedOut();

  httplib::Client client(job.address.host, job.address.port);
  // The socket waits are rounded to milliseconds; a little more lets a wait that ends at the
  // deadline be told from a broken connection.
  client.set_connection_timeout(left + kSocketSlack);
  client.set_read_timeout(left + kSocketSlack);
  client.set_write_timeout(left + kSocketSlack);
  {
    std::lock_guard lock(mutex);
    if (stopping) return Failure(WebErrorCode::ConnectionFailed, "stopped");
    active.insert(&client);
  }
  std::string body;
  std::optional<TextureResult> refused;
  const httplib::Result res = client.Get(
      job.address.path,
      [&](const httplib::Response& response) {
        if (stopping) return false;
        if (response.status != kOkStatus) {
          refused =
              Failure(WebErrorCode::HttpStatus, fmt::format("{}: HTTP {}", job.url, response.status), response.status);
          return false;
        }
        const std::string length = response.get_header_value("Content-Length");
        std::size_t announced = 0;
        const auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), announced);
        if (ec == std::errc() && end == length.data() + length.size() && announced > kMaxBodyBytes) {
          refused = Failure(WebErrorCode::TooLarge,
                            fmt::format("{}: a body of {} bytes, over {}", job.url, announced, kMaxBodyBytes));
          return false;
        }
        return true;
      },
      [&](const char* data, std::size_t size) {
        if (stopping) return false;
        if (Clock::now() > job.deadline) {
          refused = timedOut();
          return false;
        }
        if (body.size() + size > kMaxBodyBytes) {
          refused = Failure(WebErrorCode::TooLarge, fmt::format("{}: a body over {} bytes", job.url, kMaxBodyBytes));
          return false;
        }
        body.append(data, size);
        return true;
      });
  {
    std::lock_guard lock(mutex);
    active.erase(&client);
  }
  if (refused) return std::move(*refused);
  if (!res) {
    if (res.error() == httplib::Error::ConnectionTimeout || Clock::now() >= job.deadline) return timedOut();
    return Failure(WebErrorCode::ConnectionFailed, fmt::format("{}: {}", job.url, httplib::to_string(res.error())));
  }
  std::string why;
  std::unique_ptr<engine::Texture> texture = engine::DecodePng(body, why);
  if (!texture) return Failure(WebErrorCode::NotAPicture, fmt::format("{}: {}", job.url, why));
  texture->path = job.url;
  texture->name = job.url;
  TextureResult result;
  result.texture = std::move(texture);
  result.bytes = std::make_shared<const std::string>(std::move(body));
  return result;
}

WebRequests::WebRequests(engine::Runtime&) : shared_(std::make_unique<Shared>()) {}

WebRequests::~WebRequests() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
    for (httplib::Client* client : shared_->active) client->stop();
  }
  shared_->wake.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

WebRequests& WebRequests::Of(engine::Runtime& runtime) { return runtime.GetOrCreate<WebRequests>(); }

void WebRequests::StartWorkers() {
  if (!workers_.empty()) return;
  for (std::size_t i = 0; i < kWorkers; ++i) workers_.emplace_back([shared = shared_.get()] { shared->Work(); });
}

void WebRequests::GetTexture(const std::string& url, double timeoutSeconds, TextureReply reply) {
  std::string why;
  const std::optional<Address> address = ParseUrl(url, why);
  if (!address) {
    reply.Complete(Failure(WebErrorCode::BadUrl, fmt::format("{}: {}", url, why)));
    return;
  }
  StartWorkers();
  const std::uint64_t id = nextId_++;
  waiting_.emplace(id, std::move(reply));
  // NaN and negative times count as none; longer ones are cut to a day so the deadline cannot overflow.
  const double seconds = timeoutSeconds > 0 ? std::min(timeoutSeconds, kLongestTimeoutSeconds) : 0.0;
  const auto timeout = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  {
    std::lock_guard lock(shared_->mutex);
    shared_->jobs.push_back({id, url, *address, Clock::now() + timeout});
  }
  shared_->wake.notify_one();
}

void WebRequests::AfterInput() {
  std::deque<std::pair<std::uint64_t, TextureResult>> finished;
  {
    std::lock_guard lock(shared_->mutex);
    finished.swap(shared_->finished);
  }
  for (auto& [id, result] : finished) {
    auto it = waiting_.find(id);
    if (it == waiting_.end()) continue;
    TextureReply reply = std::move(it->second);
    waiting_.erase(it);
    reply.Complete(std::move(result));
  }
}

}  // namespace services::web
