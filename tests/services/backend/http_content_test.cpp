
/*
 * Runs a backend server and a game runtime in one process and checks how pictures stored as local
 * files reach the game. The game logs in, asks for a key's download address and fetches the
 * picture from it, while paths without a local file are requested over a raw connection. Game-side
 * replies arrive as frames run, so a call is started first and frames are then run until its
 * callback has stored a result.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "engine/runtime.h"
#include "services/backend/backend_client.h"
#include "services/backend/http_backend_server.h"
#include "services/backend/sqlite_backend_storage.h"
#include "services/web/web_requests.h"
#include "tests/common/test_runtime.h"
#include "tests/services/backend/raw_connection.h"
#include "tests/services/web/picture_server.h"

namespace services::backend {
namespace {

using korvadine::test::RuntimeTest;
using korvadine::test::TempDir;

class ContentAsker : public engine::Component {};

// A server seeded with a picture file next to its seed, asked by a game over HTTP.
class HttpContentTest : public RuntimeTest {
 protected:
  // The server must be started before the runtime is set up, because config() reads the port from
  // server_.
  void SetUp() override {
    picture_ = korvadine::test::PngBytes(3, 2, {10, 20, 30, 255});
    content_.Write("backend/icons/Pic ture.png", picture_);
    // The icons/ paths are relative to the seed's own folder. No file is written for gone.png, so
    // that key has an entry but nothing to serve.
    content_.Write(BackendSeed::kContentPath,
                   R"({"content": {"Pic ture.png": "icons/Pic ture.png", "gone.png": "icons/gone.png",
                                   "far.png": "https://cdn.example/far.png"}})");
    service_ = std::make_unique<BackendService>(std::make_unique<SqliteBackendStorage>(serverData_.path() / "b.sqlite"),
                                                LoadSeedFromContent(content_.path()));
    server_ = std::make_unique<HttpBackendServer>(*service_);
    ASSERT_GT(server_->Start("127.0.0.1", 0), 0);
    RuntimeTest::SetUp();
    asker_ = rt().CreateGameObject("Asker")->AddComponent<ContentAsker>();
  }
  // The runtime goes down first, while the server it talks to is still up.
  void TearDown() override {
    RuntimeTest::TearDown();
    server_.reset();
  }
  engine::RuntimeConfig config() override {
    engine::RuntimeConfig c = RuntimeTest::config();
    c.settings["backend"] = {{"transport", "http"}, {"url", fmt::format("http://127.0.0.1:{}", server_->port())}};
    return c;
  }
  // Asks for the address from inside the login reply, so the request goes out only after the login
  // has been answered. An error or a missing result gives "refused", which equals none of the
  // expected addresses.
  std::string Address(const std::string& key) {
    std::optional<Result<ContentDownloadUrlResult>> got;
    BackendClient::Of(rt()).LoginWithCustomId(
        {"device-1", true}, BackendReply<LoginResult>(*asker_, [&, key](Result<LoginResult>) {
          BackendClient::Of(rt()).GetContentDownloadUrl(
              {key, "GET", true},
              BackendReply<ContentDownloadUrlResult>(*asker_, [&](Result<ContentDownloadUrlResult> r) { got = r; }));
        }));
    // ASSERT_TRUE needs a function returning void, so the wait is only expected to succeed and got
    // is tested again below.
    EXPECT_TRUE(korvadine::test::AwaitFrames(rt(), [&] { return got.has_value(); }));
    return got && got->ok() ? got->value->url : "refused";
  }

  TempDir serverData_;
  std::string picture_;
  // Declared before server_, which is built on it, so that it is destroyed after the server.
  std::unique_ptr<BackendService> service_;
  std::unique_ptr<HttpBackendServer> server_;
  ContentAsker* asker_ = nullptr;
};

TEST_F(HttpContentTest, ALocalContentFileIsHandedOutAsTheServersOwnAddressAndServedByteForByte) {
  const std::string url = Address("Pic ture.png");
  EXPECT_EQ(url, fmt::format("http://127.0.0.1:{}/content/Pic%20ture.png", server_->port()));
  std::optional<web::TextureResult> got;
  web::WebRequests::Of(rt()).GetTexture(url, 5,
                                        web::TextureReply(*asker_, [&](web::TextureResult r) { got = std::move(r); }));
  ASSERT_TRUE(korvadine::test::AwaitFrames(rt(), [&] { return got.has_value(); }));
  ASSERT_TRUE(got->ok()) << got->error->message;
  EXPECT_EQ(got->texture->width, 3);
  EXPECT_EQ(*got->bytes, picture_);
  EXPECT_EQ(Address("far.png"), "https://cdn.example/far.png") << "an address elsewhere is handed out as stored";
}

TEST_F(HttpContentTest, KeysWithoutALocalFileAreNotFound) {
  RawConnection http(server_->port());
  ASSERT_TRUE(http.connected());
  // All four requests share one connection, so a 404 must leave it usable. In the last path %2F is
  // an encoded slash, which makes the key ../seed.json.
  for (const char* path :
       {"/content/gone.png", "/content/far.png", "/content/nothing.png", "/content/..%2Fseed.json"}) {
    ASSERT_TRUE(http.SendRequest("GET", path, "")) << path;
    EXPECT_EQ(http.Receive().first, 404) << path;
  }
}

}  // namespace
}  // namespace services::backend
