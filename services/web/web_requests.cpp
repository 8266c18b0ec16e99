/*
 * Downloads PNG pictures over plain HTTP on background threads and hands the results back on the
 * main thread. GetTexture parses the address, keeps the reply in waiting_ under a new id and
 * queues a job with that id; a worker takes the job, runs Fetch and appends the result to
 * finished; AfterInput collects what has finished and completes the matching replies. Only the id,
 * the address and the deadline cross to the workers, never the reply. The queues and the set of
 * active downloads are shared under one mutex.
 */
#include "services/web/web_requests.h"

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
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "engine/asset.h"
#include "engine/resources.h"
#include "engine/runtime.h"

namespace services::web {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kScheme = "http://";
constexpr int kDefaultPort = 80;
constexpr int kMaxPort = 65535;
constexpr int kOkStatus = 200;
constexpr double kLongestTimeoutSeconds = 24 * 60 * 60;
// How far past the deadline the event loop may run, so that the stream's own timer gets to report
// its timeout first.
constexpr std::chrono::milliseconds kSocketSlack{50};

struct ErrorName {
  WebErrorCode code;
  std::string_view name;
};
// ToString searches this table, so a code without a row here prints as "?".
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
  // The path goes into the request line as it stands, where a space or line break would end it
  // early. The cast keeps bytes from 0x80 up, as in UTF-8, from counting as negative and being
  // refused.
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
  // The slash goes in before the fragment is cut, so the path is never empty: "?x=1" becomes
  // "/?x=1", and "#top" becomes "/#top" and then "/".
  if (address.path.front() != '/') address.path.insert(0, 1, '/');
  if (const std::size_t hash = address.path.find('#'); hash != std::string::npos) address.path.resize(hash);
  // Only the part before the path is searched, so an '@' inside the path is allowed.
  if (authority.find('@') != std::string_view::npos) {
    why = "credentials in the address";
    return std::nullopt;
  }
  if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    const std::string_view digits = authority.substr(colon + 1);
    int port = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // Each test catches a different input: "host:" has no digits, "host:99999999999" overflows
    // int, "host:80a" leaves a letter over, and "host:-1" or "host:70000" is out of range.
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

// Leaves the texture null, so ok() is false and only the error is set.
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

// What the main thread and the workers both touch. The mutex guards both queues and the active
// set.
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
  std::set<net::io_context*> active;  // so the destructor can cut them off
  // Set under the mutex, but atomic because Fetch also reads it without the lock once its download
  // has ended.
  std::atomic<bool> stopping = false;

  void Work();
  TextureResult Fetch(const Job& job);
};

// Each worker's loop. The lock is held only to take a job and to store its result, so downloads
// run side by side.
void WebRequests::Shared::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, [&] { return stopping || !jobs.empty(); });
      // Stopping is tested before the queue is used, so jobs still waiting at shutdown are
      // abandoned.
      if (stopping) return;
      job = std::move(jobs.front());
      jobs.pop_front();
    }
    TextureResult result = Fetch(job);
    std::lock_guard lock(mutex);
    finished.emplace_back(job.id, std::move(result));
  }
}

// Runs one download to its end on the calling worker, with an io_context of its own. All handlers
// run inside run_until on this thread, so they can use the locals by reference without a lock.
TextureResult WebRequests::Shared::Fetch(const Job& job) {
  const auto timedOut = [&] {
    return Failure(WebErrorCode::Timeout, fmt::format("{}: no whole answer in time", job.url));
  };
  const auto left = std::chrono::duration_cast<std::chrono::microseconds>(job.deadline - Clock::now());
  // A job that used up its time in the queue, or was given none, fails before a socket is opened.
  if (left.count() <= 0) return timedOut();

  net::io_context io;
  {
    std::lock_guard lock(mutex);
    // Testing and registering under one lock leaves no gap: either the destructor finds this
    // context and stops it, or this download sees stopping and never begins. A context stopped
    // before run_until stays stopped.
    if (stopping) return Failure(WebErrorCode::ConnectionFailed, "stopped");
    active.insert(&io);
  }
  net::ip::tcp::resolver resolver(io);
  beast::tcp_stream stream(io);
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  parser.body_limit(kMaxBodyBytes);
  http::request<http::empty_body> request{http::verb::get, job.address.path, 11};
  // The port is named only when it is not the default: "host" for 80, "host:8080" for 8080.
  request.set(http::field::host, job.address.port == kDefaultPort
                                     ? job.address.host
                                     : fmt::format("{}:{}", job.address.host, job.address.port));
  std::optional<TextureResult> refused;
  beast::error_code failed;
  // Connecting, sending and reading all end at the deadline.
  stream.expires_at(job.deadline);
  // Each handler starts the next step: look up, connect, send, read the header, read the body. One
  // that gets an error stores it in failed and starts nothing, so the context runs out of work and
  // run_until returns.
  resolver.async_resolve(
      job.address.host, std::to_string(job.address.port), [&](beast::error_code ec, const auto& found) {
        if ((failed = ec)) return;
        stream.async_connect(found, [&](beast::error_code connected, const auto&) {
          if ((failed = connected)) return;
          http::async_write(stream, request, [&](beast::error_code wrote, std::size_t) {
            if ((failed = wrote)) return;
            http::async_read_header(stream, buffer, parser, [&](beast::error_code header, std::size_t) {
              if ((failed = header)) return;
              const int status = static_cast<int>(parser.get().result_int());
              // Decided on the header alone, so the body of an error page is not downloaded.
              // Redirects are not followed: a 301 ends here as well.
              if (status != kOkStatus) {
                refused = Failure(WebErrorCode::HttpStatus, fmt::format("{}: HTTP {}", job.url, status), status);
                return;
              }
              http::async_read(stream, buffer, parser, [&](beast::error_code body, std::size_t) { failed = body; });
            });
          });
        });
      });
  // The name lookup is outside the stream's deadline; this bounds it too.
  io.run_until(job.deadline + kSocketSlack);
  {
    // The context must leave the set before it is destroyed on return, or the destructor could
    // call stop on a dead object.
    std::lock_guard lock(mutex);
    active.erase(&io);
  }
  // Tested first, because a stopped context leaves failed unset and the unfinished answer would
  // pass for a timeout.
  if (stopping) return Failure(WebErrorCode::ConnectionFailed, "stopped");
  if (refused) return std::move(*refused);
  if (failed == http::error::body_limit) {
    // The length is known only if the server announced it; a chunked body is cut off when it
    // passes the limit, with no total to report.
    const auto announced = parser.content_length();
    return Failure(WebErrorCode::TooLarge,
                   announced ? fmt::format("{}: a body of {} bytes, over {}", job.url, *announced, kMaxBodyBytes)
                             : fmt::format("{}: a body over {} bytes", job.url, kMaxBodyBytes));
  }
  // The clock is tested too because a lookup that never ended leaves no error behind. A whole body
  // that arrives after the deadline is also late.
  if (failed == beast::error::timeout || Clock::now() >= job.deadline) return timedOut();
  if (failed) return Failure(WebErrorCode::ConnectionFailed, fmt::format("{}: {}", job.url, failed.message()));
  if (!parser.is_done()) return timedOut();
  std::string body = std::move(parser.get().body());
  std::string why;
  std::unique_ptr<engine::Texture> texture = engine::DecodePng(body, why);
  if (!texture) return Failure(WebErrorCode::NotAPicture, fmt::format("{}: {}", job.url, why));
  texture->path = job.url;
  texture->name = job.url;
  TextureResult result;
  result.texture = std::move(texture);
  // Moved only after decoding, which reads the same string.
  result.bytes = std::make_shared<const std::string>(std::move(body));
  return result;
}

WebRequests::WebRequests(engine::Runtime&) : shared_(std::make_unique<Shared>()) {}

// Setting the flag under the lock means that a worker about to sleep cannot miss the wake-up.
// Running downloads are stopped, idle workers woken, and all are joined before the members they
// use are destroyed.
WebRequests::~WebRequests() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
    for (net::io_context* io : shared_->active) io->stop();
  }
  shared_->wake.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

WebRequests& WebRequests::Of(engine::Runtime& runtime) { return runtime.GetOrCreate<WebRequests>(); }

// The threads start with the first usable address, so a runtime that downloads nothing has none.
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
  // Downloads finish in any order; the id is what leads a result back to its reply.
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
    // Swapping the queue out keeps the lock short and lets the replies run without it: one that
    // calls GetTexture again needs the same mutex.
    finished.swap(shared_->finished);
  }
  for (auto& [id, result] : finished) {
    auto it = waiting_.find(id);
    if (it == waiting_.end()) continue;
    // The entry is gone before the reply runs, since its callback may add to the map.
    TextureReply reply = std::move(it->second);
    waiting_.erase(it);
    reply.Complete(std::move(result));
  }
}

}  // namespace services::web
