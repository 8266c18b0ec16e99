/*
 * Checks the HTTP client from address parsing up to whole calls. Parsing runs from a table without
 * a network. The fixture's tests start a server on loopback in the same process, build a client
 * from the port that Start returns, and then let the server drop the idle connection or destroy it
 * before the call.
 */
#include "services/backend/http_client.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "services/backend/http_backend_server.h"
#include "services/backend/sqlite_backend_storage.h"
#include "tests/common/test_runtime.h"

namespace services::backend {
namespace {

using korvadine::test::TempDir;
using namespace std::chrono_literals;

TEST(HttpAddressTest, OnlyPlainHttpAddressesWithAHostAndAPortAreTaken) {
  const struct {
    const char* url;
    // Empty when the address must be refused. A missing port becomes 80, but a colon with nothing
    // after it is refused, as is 65536, one past the highest port.
    std::optional<std::pair<const char*, const char*>> parts;
  } cases[] = {
      {"http://127.0.0.1:8080", {{"127.0.0.1", "8080"}}},
      {"http://backend.example:80/", {{"backend.example", "80"}}},
      {"http://backend.example", {{"backend.example", "80"}}},
      {"https://backend.example:443", std::nullopt},
      {"backend.example:80", std::nullopt},
      {"http://:80", std::nullopt},
      {"http://host:", std::nullopt},
      {"http://host:65536", std::nullopt},
      {"http://host:8x", std::nullopt},
      {"http://host/path:80", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const std::optional<HttpAddress> address = HttpAddress::Parse(c.url);
    // Past this check both optionals are set or both are empty, so testing one is enough before
    // reading the two.
    ASSERT_EQ(address.has_value(), c.parts.has_value());
    if (!address) continue;
    EXPECT_EQ(address->host, c.parts->first);
    EXPECT_EQ(address->port, c.parts->second);
  }
}

class HttpClientTest : public ::testing::Test {
 protected:
  TempDir dir_;
  BackendService service_{std::make_unique<SqliteBackendStorage>(dir_.path() / "b.sqlite"), BackendSeed{}};
};

// The server closes a connection left idle; the next request goes out on a new one instead of
// failing on the closed one.
TEST_F(HttpClientTest, AConnectionTheServerClosedIsMadeAgain) {
  HttpBackendServer server(service_, {.headerTimeout = 50ms});
  const int port = server.Start("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  HttpClient client({"127.0.0.1", std::to_string(port)}, 2s, 5s);
  const std::string login = R"({"customId":"d","createAccount":true})";
  // Each pass outlasts the 50 ms limit, so the second and third passes and the login after the
  // loop start with a connection the server has closed.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const HttpReply reply = client.Post("/LoginWithCustomId", "", login);
    EXPECT_EQ(reply.status, 200) << reply.error;
    EXPECT_FALSE(Answer::FromText(reply.body, reply.status).error) << reply.body;
    std::this_thread::sleep_for(200ms);  // well past the server's idle time
  }
  const std::string ticket =
      Answer::FromText(client.Post("/LoginWithCustomId", "", login).body, 200).data[wire::kSessionTicket];
  // The ticket goes in its header.
  EXPECT_EQ(client.Post("/GetTitleData", ticket, "{}").status, 200);
  EXPECT_EQ(client.Post("/GetTitleData", "", "{}").status, 401);
}

TEST_F(HttpClientTest, NoServerIsAnErrorWithoutAStatus) {
  // Kept outside the block: leaving it destroys the server, and the port is then a well-formed
  // address where that server no longer answers.
  int port = 0;
  {
    HttpBackendServer gone(service_);
    port = gone.Start("127.0.0.1", 0);
    ASSERT_GT(port, 0);
  }
  HttpClient client({"127.0.0.1", std::to_string(port)}, 2s, 5s);
  const HttpReply reply = client.Post("/LoginWithCustomId", "", "{}");
  // Status 0 means that no HTTP answer arrived; the error text carries the reason.
  EXPECT_EQ(reply.status, 0);
  EXPECT_FALSE(reply.error.empty());
}

}  // namespace
}  // namespace services::backend
