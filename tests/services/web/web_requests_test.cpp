/*
 * Runs texture downloads against a local picture server and follows each from GetTexture to its
 * reply. Replies arrive in a later frame, so the tests step frames until the Heard record filled
 * by Into shows a call. Besides a table of good and failing addresses, two lifetimes are covered:
 * an owner destroyed while its answer is held back, and a runtime stopped with downloads running
 * and queued. Holding paths on the server fixes the order of events in both.
 */
#include "services/web/web_requests.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/asset.h"
#include "engine/runtime.h"
#include "tests/common/test_runtime.h"
#include "tests/services/web/picture_server.h"

namespace services::web {
namespace {

// Has no behaviour of its own; it exists to own replies and to be destroyed with its object.
class Asker : public engine::Component {};

// A port of 127.0.0.1 bound by nobody who listens: connecting to it is refused.
class RefusingPort {
 public:
  RefusingPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    // The port stays 0, which lets the system choose a free one; getsockname then reads back
    // which. The socket stays open but never listens, so the port is taken and connections to it
    // are refused.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("no port to refuse on");
    port_ = ntohs(address.sin_port);
  }
  ~RefusingPort() { ::close(socket_); }
  int port() const { return port_; }

 private:
  int socket_;
  int port_ = 0;
};

class WebRequestsTest : public korvadine::test::RuntimeTest {
 protected:
  // What one request answered, once it has.
  struct Heard {
    int calls = 0;
    std::optional<TextureResult> result;
  };
  // The reply writes through a reference, so `heard` must still exist when it comes. Counting the
  // calls shows a reply that comes twice or not at all.
  TextureReply Into(engine::Component& owner, Heard& heard) {
    return TextureReply(owner, [&heard](TextureResult r) {
      ++heard.calls;
      heard.result = std::move(r);
    });
  }
  Asker* NewAsker() { return rt().CreateGameObject("Asker")->AddComponent<Asker>(); }
  WebRequests& web() { return WebRequests::Of(rt()); }

  korvadine::test::PictureServer server_;
};

TEST_F(WebRequestsTest, APictureIsDecodedAndEveryFailureIsNamed) {
  server_.Serve("/dot.png", korvadine::test::PngBytes(3, 2, {10, 20, 30, 255}));
  server_.Serve("/text.png", "just some text, no picture");
  // The first 33 bytes are the PNG signature and the IHDR chunk, so a cut at 40 leaves a whole
  // header with the picture data missing.
  server_.Serve("/broken.png", korvadine::test::PngBytes(3, 2, {1, 2, 3, 4}).substr(0, 40));
  server_.Serve("/moved.png", "", 302);
  server_.Serve("/huge.png", std::string(WebRequests::kMaxBodyBytes + 1, 'x'));
  server_.Hold("/slow.png");
  const RefusingPort refusing;
  const std::string refused = fmt::format("http://127.0.0.1:{}/dot.png", refusing.port());

  const struct {
    std::string url;
    double timeout;
    std::optional<WebErrorCode> error;  // none: the picture
    // The HTTP code for HttpStatus, 0 for the other errors. A 302 is reported like a 404, as an
    // error.
    int status;
  } cases[] = {
      {server_.Url("/dot.png"), 5, std::nullopt, 0},
      {"HTTP://127.0.0.1:" + std::to_string(server_.port()) + "/dot.png", 5, std::nullopt, 0},
      {server_.Url("/missing.png"), 5, WebErrorCode::HttpStatus, 404},
      {server_.Url("/moved.png"), 5, WebErrorCode::HttpStatus, 302},
      {server_.Url("/text.png"), 5, WebErrorCode::NotAPicture, 0},
      {server_.Url("/broken.png"), 5, WebErrorCode::NotAPicture, 0},
      {server_.Url("/huge.png"), 5, WebErrorCode::TooLarge, 0},
      {server_.Url("/slow.png"), 0.2, WebErrorCode::Timeout, 0},
      {refused, 5, WebErrorCode::ConnectionFailed, 0},
      {"https://127.0.0.1/dot.png", 5, WebErrorCode::BadUrl, 0},
      {"file:///tmp/dot.png", 5, WebErrorCode::BadUrl, 0},
      {"http://", 5, WebErrorCode::BadUrl, 0},
      {"http://127.0.0.1:70000/dot.png", 5, WebErrorCode::BadUrl, 0},
      {"http://127.0.0.1/a dot.png", 5, WebErrorCode::BadUrl, 0},
      {"", 5, WebErrorCode::BadUrl, 0},
  };
  Asker* asker = NewAsker();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    Heard heard;
    web().GetTexture(c.url, c.timeout, Into(*asker, heard));
    // A malformed address gets its answer in a later frame too, so callers see one order of events
    // for good and bad input.
    EXPECT_EQ(heard.calls, 0) << "never inside the call";
    ASSERT_TRUE(korvadine::test::AwaitFrames(rt(), [&] { return heard.calls > 0; }));
    const TextureResult& r = *heard.result;
    if (!c.error) {
      ASSERT_TRUE(r.ok()) << r.error->message;
      EXPECT_FALSE(r.error);
      EXPECT_EQ(r.texture->width, 3);
      EXPECT_EQ(r.texture->height, 2);
      ASSERT_EQ(r.texture->rgba.size(), 24u);
      EXPECT_EQ(std::vector<std::uint8_t>(r.texture->rgba.begin(), r.texture->rgba.begin() + 4),
                (std::vector<std::uint8_t>{10, 20, 30, 255}));
      continue;
    }
    ASSERT_FALSE(r.ok());
    ASSERT_TRUE(r.error);
    EXPECT_EQ(ToString(r.error->code), ToString(*c.error)) << r.error->message;
    EXPECT_EQ(r.error->status, c.status);
    EXPECT_NE(r.error->message.find(c.url), std::string::npos) << r.error->message;
  }
  Frames(3);
}

TEST_F(WebRequestsTest, AReplyWhoseOwnerIsGoneIsDropped) {
  server_.Serve("/dot.png", korvadine::test::PngBytes(1, 1, {0, 0, 0, 255}));
  server_.Hold("/dot.png");
  Asker* goes = NewAsker();
  Asker* stays = NewAsker();
  Heard gone;
  Heard kept;
  web().GetTexture(server_.Url("/dot.png"), 5, Into(*goes, gone));
  web().GetTexture(server_.Url("/dot.png"), 5, Into(*stays, kept));
  // Both requests must have reached the server before the destroy; otherwise the dropped reply
  // might belong to a download that had not begun.
  ASSERT_TRUE(server_.AwaitHits("/dot.png", 2));
  rt().Destroy(&goes->gameObject());
  Frames(1);  // the destroy is done at the end of a frame
  server_.Release();
  ASSERT_TRUE(korvadine::test::AwaitFrames(rt(), [&] { return kept.calls > 0; }));
  // Both answers were let go together; a few more frames give the dropped one every chance.
  for (int i = 0; i < 50; ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(kept.result->ok());
  EXPECT_EQ(gone.calls, 0);
}

TEST_F(WebRequestsTest, TheRuntimeGoesWithDownloadsInFlightAndQueued) {
  server_.Hold("/slow.png");
  Asker* asker = NewAsker();
  Heard heard;
  // More than there are workers: some wait in the queue, the rest are on the wire.
  for (std::size_t i = 0; i < WebRequests::kWorkers + 3; ++i)
    web().GetTexture(server_.Url("/slow.png"), 30, Into(*asker, heard));
  // Each held request keeps one worker busy, so kWorkers of them reach the server and the other 3
  // stay in the queue.
  ASSERT_TRUE(server_.AwaitHits("/slow.png", static_cast<int>(WebRequests::kWorkers)));
  Frames(2);
  // The answers are still held and the timeouts are 30 seconds, so the stop meets unfinished
  // downloads as well as queued ones. Neither kind may call back.
  Stop();
  EXPECT_EQ(heard.calls, 0);
  EXPECT_EQ(server_.Hits("/slow.png"), static_cast<int>(WebRequests::kWorkers)) << "queued downloads never started";
}

}  // namespace
}  // namespace services::web
