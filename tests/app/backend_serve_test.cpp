#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "services/backend/http_client.h"
#include "tests/common/local_port.h"
#include "tests/common/test_runtime.h"
#include "tests/services/backend/pg_test_database.h"

namespace korvadine::test {
namespace {

using Json = nlohmann::json;

// `korvadine backend serve` as a process of its own, stopped with SIGTERM when the object goes.
class ServeProcess {
 public:
  ServeProcess(const std::string& db, int port) : port_(port) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    const std::vector<std::string> args{
        KORVADINE_EXE, "--content", KORVADINE_SOURCE_CONTENT_DIR, "backend", "serve", "--port", std::to_string(port),
        "--db",        db};
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(pipeFds[1], STDOUT_FILENO);
      ::dup2(pipeFds[1], STDERR_FILENO);
      ::close(pipeFds[0]);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    out_ = pipeFds[0];
    // Its first line says it serves, or why it does not; a stuck start is cut off.
    while (said_.find('\n') == std::string::npos) {
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, 30000) <= 0) break;
      char buf[512];
      const ssize_t n = ::read(out_, buf, sizeof buf);
      if (n <= 0) break;
      said_.append(buf, static_cast<std::size_t>(n));
    }
  }
  ~ServeProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  ServeProcess(const ServeProcess&) = delete;
  ServeProcess& operator=(const ServeProcess&) = delete;

  pid_t pid() const { return pid_; }
  const std::string& said() const { return said_; }
  bool serving() const { return said_.rfind("backend serving", 0) == 0; }
  // Its exit code once it ended by itself; -1 when it serves instead (it is stopped at the end).
  int Exit() {
    int status = 0;
    if (serving() || pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The answer's data, or the error object under "error".
  Json Post(const std::string& operation, const std::string& ticket, const Json& body) {
    services::backend::HttpClient client(
        *services::backend::HttpAddress::Parse(fmt::format("http://127.0.0.1:{}", port_)), std::chrono::seconds(5),
        std::chrono::seconds(30));
    const services::backend::HttpReply res = client.Post("/" + operation, ticket, body.dump());
    if (res.status == 0) return {{"error", "no answer"}};
    const Json answer = Json::parse(res.body, nullptr, false);
    return answer.contains("data") ? answer["data"] : answer;
  }

 private:
  int port_;
  pid_t pid_ = -1;
  int out_ = -1;
  std::string said_;
};

// Two servers on one PostgreSQL database serve the same accounts, boards and user data: what one
// acknowledged, the other answers with at once.
TEST(BackendServeTest, TwoServersOnOnePostgresDatabaseAnswerWithEachOthersWrites) {
  if (services::backend::PgTestDatabase::ServerUrl().empty()) {
    GTEST_SKIP() << services::backend::PgTestDatabase::kSkipped;
  }
  services::backend::PgTestDatabase db;
  ServeProcess a(db.url(), UnusedLocalPort());
  ServeProcess b(db.url(), UnusedLocalPort());
  ASSERT_TRUE(a.serving()) << a.said();
  ASSERT_TRUE(b.serving()) << b.said();
  EXPECT_THAT(a.said(), ::testing::HasSubstr("postgresql://"));

  const Json login = a.Post("LoginWithCustomId", "", {{"customId", "phone"}, {"createAccount", true}});
  ASSERT_TRUE(login.contains("sessionTicket")) << login.dump();
  const std::string ticket = login["sessionTicket"], id = login["playerId"];
  const Json again = b.Post("LoginWithCustomId", "", {{"customId", "phone"}});
  EXPECT_EQ(again.value("playerId", ""), id) << again.dump();

  // (the server written through, what is written; the other server's answer then)
  ASSERT_FALSE(a.Post("UpdateUserData", ticket, {{"data", {{"save", "one"}}}}).contains("error"));
  Json read = b.Post("GetUserData", ticket, Json::object());
  EXPECT_EQ(read["data"]["save"]["value"], "one") << read.dump();
  EXPECT_EQ(read["dataVersion"], 1);
  ASSERT_FALSE(
      b.Post("UpdateUserData", ticket, {{"data", {{"save", "two"}}}, {"basedOnDataVersion", 1}}).contains("error"));
  const Json stale = a.Post("UpdateUserData", ticket, {{"data", {{"save", "old"}}}, {"basedOnDataVersion", 1}});
  EXPECT_EQ(stale["error"].value("name", ""), "DataVersionConflict") << stale.dump();
  EXPECT_EQ(a.Post("GetUserData", ticket, Json::object())["data"]["save"]["value"], "two");

  const auto stat = [&](ServeProcess& server, int value) {
    return server.Post("UpdatePlayerStatistics", ticket,
                       {{"statistics", Json::array({{{"statisticName", "Kills"}, {"value", value}}})}});
  };
  const auto own = [&](ServeProcess& server) {
    const Json board = server.Post("GetLeaderboardAroundPlayer", ticket, {{"statisticName", "Kills"}});
    return board["leaderboard"].empty() ? -1 : board["leaderboard"][0].value("statValue", -1);
  };
  EXPECT_EQ(own(b), -1);  // read first, so a server that kept the board would go stale
  ASSERT_FALSE(stat(a, 12).contains("error"));
  EXPECT_EQ(own(b), 12);
  ASSERT_FALSE(stat(b, 30).contains("error"));
  EXPECT_EQ(own(a), 30);
}

// A SQLite file is one server's: a second one on it is refused, naming the file and the holder.
TEST(BackendServeTest, ASecondServerOnASqliteFileIsRefusedNamingTheFileAndItsHolder) {
  TempDir dir;
  const std::string file = (dir.path() / "backend.sqlite").string();
  ServeProcess first(file, UnusedLocalPort());
  ASSERT_TRUE(first.serving()) << first.said();
  ServeProcess second(file, UnusedLocalPort());
  EXPECT_EQ(second.Exit(), 1) << second.said();
  EXPECT_THAT(second.said(), ::testing::HasSubstr(file));
  EXPECT_THAT(second.said(), ::testing::HasSubstr(fmt::format("process {}", first.pid())));
  // The first one still answers.
  EXPECT_TRUE(
      first.Post("LoginWithCustomId", "", {{"customId", "phone"}, {"createAccount", true}}).contains("sessionTicket"));
}

}  // namespace
}  // namespace korvadine::test
