#include "services/backend/http_backend_server.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "services/backend/http_client.h"
#include "services/backend/sqlite_backend_storage.h"
#include "tests/common/test_runtime.h"
#include "tests/services/backend/raw_connection.h"

namespace services::backend {
namespace {

using korvadine::test::TempDir;

const std::string kLogin = R"({"customId":"d","createAccount":true})";

std::string LoginRequest() {
  return fmt::format("POST /LoginWithCustomId HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: {}\r\n\r\n{}",
                     kLogin.size(), kLogin);
}

// What a connection has sent when it stalls: nothing, part of a header, a header and part of
// its body (with a length or chunked).
const struct Stall {
  const char* name;
  const char* sent;
} kStalls[] = {
    {"idle", ""},
    {"half a header", "POST /LoginWithCustomId HTTP/1.1\r\nHost: 127.0.0.1\r\n"},
    {"half a body", "POST /LoginWithCustomId HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n{\"cus"},
    {"half a chunk",
     "POST /LoginWithCustomId HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"
     "40\r\n{\"cus"},
};

class HttpBackendServerTest : public ::testing::Test {
 protected:
  int Start(HttpServerOptions options = {}) {
    server_ = std::make_unique<HttpBackendServer>(service_, options);
    return server_->Start("127.0.0.1", 0);
  }

  TempDir dir_;
  BackendService service_{std::make_unique<SqliteBackendStorage>(dir_.path() / "b.sqlite"), BackendSeed{}};
  std::unique_ptr<HttpBackendServer> server_;
};

// Far more stalled connections than the server has threads: a login on a new connection is
// answered while every one of them is still held open, so none had to be dropped first.
TEST_F(HttpBackendServerTest, StalledConnectionsDoNotHoldUpALogin) {
  const int port = Start();
  ASSERT_GT(port, 0);
  std::vector<std::unique_ptr<RawConnection>> stalled;
  for (int i = 0; i < 100; ++i) {
    for (const Stall& stall : kStalls) {
      stalled.push_back(std::make_unique<RawConnection>(port));
      ASSERT_TRUE(stalled.back()->connected());
      ASSERT_TRUE(stalled.back()->Send(stall.sent));
    }
  }
  RawConnection login(port);
  ASSERT_TRUE(login.Send(LoginRequest()));
  EXPECT_EQ(login.Receive().first, 200);
  int open = 0;
  for (const auto& connection : stalled) open += connection->Open() ? 1 : 0;
  EXPECT_EQ(open, static_cast<int>(stalled.size()));
  // A stalled body that goes on is then read and answered.
  RawConnection& slow = *stalled[2];
  const std::string rest = R"(tomId":"e","createAccount":true})";
  ASSERT_TRUE(slow.Send(rest + std::string(100 - 5 - rest.size(), ' ')));
  EXPECT_EQ(slow.Receive().first, 200);
}

// A connection that stalls is closed once its header or body time is up, without an answer, and
// the server serves on.
TEST_F(HttpBackendServerTest, AStalledConnectionIsClosedWhenItsTimeIsUp) {
  const int port =
      Start({.headerTimeout = std::chrono::milliseconds(100), .bodyTimeout = std::chrono::milliseconds(100)});
  ASSERT_GT(port, 0);
  for (const Stall& stall : kStalls) {
    SCOPED_TRACE(stall.name);
    RawConnection connection(port);
    ASSERT_TRUE(connection.Send(stall.sent));
    // Receive() gives up after its own 30 s guard, long after both timeouts.
    EXPECT_EQ(connection.Receive().first, 0);
  }
  // An answered connection left idle is closed the same way.
  RawConnection kept(port);
  ASSERT_TRUE(kept.Send(LoginRequest()));
  EXPECT_EQ(kept.Receive().first, 200);
  EXPECT_EQ(kept.Receive().first, 0);
  RawConnection fresh(port);
  ASSERT_TRUE(fresh.Send(LoginRequest()));
  EXPECT_EQ(fresh.Receive().first, 200);
}

// A client that asks before sending its body is told to go on, and answered.
TEST_F(HttpBackendServerTest, AnExpectedContinueIsGranted) {
  const int port = Start();
  ASSERT_GT(port, 0);
  RawConnection connection(port);
  ASSERT_TRUE(
      connection.Send(fmt::format("POST /LoginWithCustomId HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
                                  "{}\r\nExpect: 100-continue\r\n\r\n",
                                  kLogin.size())));
  EXPECT_EQ(connection.Receive().first, 100);
  ASSERT_TRUE(connection.Send(kLogin));
  const auto [status, body] = connection.Receive();
  EXPECT_EQ(status, 200) << body;
  EXPECT_TRUE(Answer::FromText(body, status).data.contains(wire::kSessionTicket)) << body;
}

// Requests sent back to back before any answer are answered one by one, in their order.
TEST_F(HttpBackendServerTest, PipelinedRequestsAreAnsweredInOrder) {
  const int port = Start();
  ASSERT_GT(port, 0);
  RawConnection connection(port);
  const std::string untitled = "POST /GetTitleData HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n\r\n{}";
  ASSERT_TRUE(connection.Send(LoginRequest() + untitled + LoginRequest() + untitled));
  for (const int status : {200, 401, 200, 401}) EXPECT_EQ(connection.Receive().first, status);
}

// Requests that cannot be framed get the error object and the connection is closed, since what
// follows them cannot be read as a request.
TEST_F(HttpBackendServerTest, AnUnreadableRequestIsAnsweredAndItsConnectionClosed) {
  const int port = Start();
  ASSERT_GT(port, 0);
  const struct {
    std::string sent;
    int status;
    const char* name;
  } cases[] = {
      {"NOT HTTP AT ALL\r\n\r\n", 400, "InvalidRequest"},
      {"POST /LoginWithCustomId HTTP/1.1\r\nContent-Length: x\r\n\r\n", 400, "InvalidRequest"},
      {"POST /LoginWithCustomId HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400, "InvalidRequest"},
      {"POST /LoginWithCustomId HTTP/1.1\r\nX-Long: " + std::string(64 * 1024, 'a') + "\r\n\r\n", 413,
       "RequestTooLarge"},
      {"POST /LoginWithCustomId HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n", 413, "RequestTooLarge"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent.substr(0, 60));
    RawConnection connection(port);
    ASSERT_TRUE(connection.Send(c.sent));
    const auto [status, body] = connection.Receive();
    EXPECT_EQ(status, c.status);
    const Answer answer = Answer::FromText(body, status);
    ASSERT_TRUE(answer.error) << body;
    EXPECT_EQ(ToString(answer.error->code), c.name) << body;
    EXPECT_EQ(connection.Receive().first, 0);
  }
  RawConnection fresh(port);
  ASSERT_TRUE(fresh.Send(LoginRequest()));
  EXPECT_EQ(fresh.Receive().first, 200);
}

// Clients that go while their request is read, with the service or answered unread: each
// connection ends alone and the server serves on.
TEST_F(HttpBackendServerTest, ClientsThatLeaveMidwayEndOnlyTheirConnection) {
  const int port = Start();
  ASSERT_GT(port, 0);
  const std::string partial = LoginRequest().substr(0, LoginRequest().size() - 5);
  for (int i = 0; i < 50; ++i) {
    for (const std::string& sent : {LoginRequest(), LoginRequest() + LoginRequest(), partial}) {
      RawConnection leaving(port);
      ASSERT_TRUE(leaving.Send(sent));
      if (i % 2 == 0) leaving.ResetOnClose();
    }
  }
  RawConnection staying(port);
  ASSERT_TRUE(staying.Send(LoginRequest()));
  EXPECT_EQ(staying.Receive().first, 200);
}

// Lets calls into a transaction only two at a time: each waits for the other, and a call that
// waits in vain (the guard time is only there so that a serial server fails instead of hanging)
// is counted.
struct PairGate {
  std::mutex mutex;
  std::condition_variable changed;
  bool armed = false;
  int inside = 0;
  int waitedInVain = 0;

  void Pass() {
    std::unique_lock lock(mutex);
    if (!armed) return;
    ++inside;
    changed.notify_all();
    if (!changed.wait_for(lock, std::chrono::seconds(10), [&] { return inside >= 2; })) ++waitedInVain;
  }
};

class GatedStorage : public SqliteBackendStorage {
 public:
  GatedStorage(const std::filesystem::path& file, PairGate& gate) : SqliteBackendStorage(file), gate_(gate) {}
  void Transaction(const std::function<void()>& work) override {
    gate_.Pass();
    SqliteBackendStorage::Transaction(work);
  }

 private:
  PairGate& gate_;
};

// With two services, two requests are with the service at once: each login's transaction is
// entered while the other's is.
TEST(HttpBackendServerServicesTest, RequestsRunOnSeveralServicesAtOnce) {
  TempDir dir;
  PairGate gate;
  BackendService first(std::make_unique<GatedStorage>(dir.path() / "a.sqlite", gate), BackendSeed{});
  BackendService second(std::make_unique<GatedStorage>(dir.path() / "b.sqlite", gate), BackendSeed{});
  HttpBackendServer server({&first, &second});
  const int port = server.Start("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  {
    std::lock_guard lock(gate.mutex);
    gate.armed = true;
  }
  RawConnection one(port);
  RawConnection two(port);
  ASSERT_TRUE(one.Send(LoginRequest()));
  ASSERT_TRUE(two.Send(LoginRequest()));
  EXPECT_EQ(one.Receive().first, 200);
  EXPECT_EQ(two.Receive().first, 200);
  std::lock_guard lock(gate.mutex);
  EXPECT_EQ(gate.inside, 2);
  EXPECT_EQ(gate.waitedInVain, 0);
}

// Content stored as a local file is handed out as the server's own /content/<key> address and
// served byte for byte there; an address elsewhere is handed out as stored, and a key without a
// local file is not found.
TEST_F(HttpBackendServerTest, ALocalContentFileIsServedAtTheServersOwnAddress) {
  const std::string picture("\x89PNG\r\n\x1a\n\0 a picture's bytes", 26);
  { std::ofstream(dir_.path() / "pic.png", std::ios::binary) << picture; }
  service_.storage().Transaction([&] {
    service_.storage().ReplaceContent({{"Pic ture.png", "file://" + (dir_.path() / "pic.png").string()},
                                       {"gone.png", "file://" + (dir_.path() / "gone.png").string()},
                                       {"far.png", "https://cdn.example/far.png"}});
  });
  const int port = Start();
  ASSERT_GT(port, 0);
  HttpClient client({"127.0.0.1", std::to_string(port)}, std::chrono::seconds(2), std::chrono::seconds(5));
  const std::string ticket =
      Answer::FromText(client.Post("/LoginWithCustomId", "", kLogin).body, 200).data.value(wire::kSessionTicket, "");
  ASSERT_FALSE(ticket.empty());
  const auto address = [&](const char* key) {
    const HttpReply reply = client.Post("/GetContentDownloadUrl", ticket, nlohmann::json{{wire::kKey, key}}.dump());
    return Answer::FromText(reply.body, reply.status).data.value(wire::kUrl, "refused");
  };
  EXPECT_EQ(address("Pic ture.png"), fmt::format("http://127.0.0.1:{}/content/Pic%20ture.png", port));
  EXPECT_EQ(address("far.png"), "https://cdn.example/far.png");

  RawConnection connection(port);
  ASSERT_TRUE(connection.Send("GET /content/Pic%20ture.png HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  const auto [status, body] = connection.Receive();
  EXPECT_EQ(status, 200);
  EXPECT_EQ(body, picture);
  for (const char* path : {"/content/gone.png", "/content/far.png", "/content/nothing.png", "/content/..%2Fb.sqlite"}) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(connection.Send(fmt::format("GET {} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", path)));
    const auto [refused, why] = connection.Receive();
    EXPECT_EQ(refused, 404);
    ASSERT_TRUE(Answer::FromText(why, refused).error) << why;
    EXPECT_EQ(Answer::FromText(why, refused).error->code, ErrorCode::ContentNotFound) << why;
  }
}

}  // namespace
}  // namespace services::backend
