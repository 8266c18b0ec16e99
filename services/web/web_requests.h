#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/service_reply.h"
#include "engine/system.h"

namespace engine {
class Runtime;
class Texture;
}  // namespace engine

namespace services::web {

enum class WebErrorCode {
  BadUrl,            // not an http:// address with a host
  ConnectionFailed,  // no answer: refused, unreachable, cut off
  Timeout,           // no whole answer within the request's time
  HttpStatus,        // answered with a status other than 200
  TooLarge,          // a body over kMaxBodyBytes
  NotAPicture,       // a body that does not decode as a PNG
};
std::string_view ToString(WebErrorCode code);

struct WebError {
  WebErrorCode code = WebErrorCode::ConnectionFailed;
  std::string message;  // names the address and what went wrong
  int status = 0;       // the status received, for HttpStatus
};

// Exactly one of the two is set.
struct TextureResult {
  std::shared_ptr<const engine::Texture> texture;
  std::shared_ptr<const std::string> bytes;  // the body as received, with the texture
  std::optional<WebError> error;
  bool ok() const { return texture != nullptr; }
};
using TextureReply = engine::Reply<TextureResult>;

// The web request SDK stand-in, one per runtime: downloads run on a few background workers and
// their results reach their replies on the main thread at the start of a later frame, never
// inside the call; a reply whose owner is gone is dropped. Destroying the runtime cuts off the
// downloads in flight, waits for the workers and drops what has not been delivered.
class WebRequests : public engine::System {
 public:
  static constexpr std::size_t kMaxBodyBytes = std::size_t{1} << 20;
  static constexpr std::size_t kWorkers = 4;

  explicit WebRequests(engine::Runtime& runtime);
  ~WebRequests() override;
  static WebRequests& Of(engine::Runtime& runtime);

  // Fetches an http:// picture and decodes it as a PNG. The time runs from this call, waiting
  // for a free worker included.
  void GetTexture(const std::string& url, double timeoutSeconds, TextureReply reply);

  // Hands finished downloads to their replies.
  void AfterInput() override;

 private:
  struct Shared;
  void StartWorkers();

  std::unique_ptr<Shared> shared_;                 // also seen by the workers, who are joined before it goes
  std::map<std::uint64_t, TextureReply> waiting_;  // main thread only
  std::uint64_t nextId_ = 1;
  std::vector<std::thread> workers_;
};

}  // namespace services::web
