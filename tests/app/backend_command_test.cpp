#include "app/backend_command.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tests/common/local_port.h"
#include "tests/common/test_runtime.h"
#include "tests/services/backend/raw_connection.h"

namespace korvadine::test {
namespace {

using services::backend::RawConnection;

// Started under a soft limit of 256 open files, as a shell may leave it, `backend serve` still
// holds 400 open connections and answers a login beside them: each connection is a descriptor.
TEST(BackendServeTest, HoldsMoreConnectionsThanTheSoftOpenFileLimitItStartedWith) {
  constexpr int kConnections = 400;
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  if (limit.rlim_max < 2 * kConnections + 256) GTEST_SKIP() << "the hard open-file limit is too low here";
  TempDir data;
  const int port = UnusedLocalPort();
  ASSERT_GT(port, 0);
  // `exec` makes the shell the timeout program, whose pid it printed; timeout hands SIGTERM on.
  const std::string line = fmt::format(
      "ulimit -Sn 256 && echo $$ && exec timeout 120 '{}' --data '{}' backend serve --port {} --db '{}' 2>&1",
      KORVADINE_EXE, data.path().string(), port, (data.path() / "b.sqlite").string());
  FILE* pipe = ::popen(line.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char text[512];
  ASSERT_NE(std::fgets(text, sizeof text, pipe), nullptr);
  const pid_t server = std::stoi(text);
  ASSERT_NE(std::fgets(text, sizeof text, pipe), nullptr);
  EXPECT_NE(std::string(text).find("backend serving"), std::string::npos) << text;

  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < kConnections; ++i) {
    idle.push_back(std::make_unique<RawConnection>(port));
    ASSERT_TRUE(idle.back()->connected()) << i;
  }
  RawConnection login(port);
  const std::string body = R"({"customId":"d","createAccount":true})";
  ASSERT_TRUE(login.SendRequest("POST", "/LoginWithCustomId", body));
  EXPECT_EQ(login.Receive().first, 200);
  int open = 0;
  for (const auto& connection : idle) open += connection->Open() ? 1 : 0;
  EXPECT_EQ(open, kConnections);

  ::kill(server, SIGTERM);
  std::string rest;
  while (std::fgets(text, sizeof text, pipe)) rest += text;
  ::pclose(pipe);
  EXPECT_NE(rest.find("backend stopped"), std::string::npos) << rest;
}

}  // namespace
}  // namespace korvadine::test
