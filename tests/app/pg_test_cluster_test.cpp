#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <fmt/format.h>
#include <pqxx/pqxx>

#include "tests/app/cli_run.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

namespace fs = std::filesystem;

std::string ClusterScript() { return (SourceContentDir().parent_path() / "scripts" / "pg-test-cluster.sh").string(); }

// A folder name straight under the temporary folder, not made yet: the cluster's owner must reach it.
fs::path FreshClusterDir(const std::string& tag) {
  return fs::temp_directory_path() / fmt::format("korvadine-cluster-test-{}-{}", ::getpid(), tag);
}

// The cluster the tests run PostgreSQL on: started in a folder of its own, reached through its
// socket there only, and gone with its folder after a stop.
TEST(PgTestClusterTest, StartsAPrivateClusterPrintingItsUrlAndStopRemovesIt) {
  const fs::path dir = FreshClusterDir("round");
  const ShellRun started = RunShell(fmt::format("'{}' start '{}' 2>/dev/null", ClusterScript(), dir.string()));
  if (started.code == 3) GTEST_SKIP() << "no PostgreSQL cluster can be started here";
  ASSERT_EQ(started.code, 0) << started.out;
  const std::string url = started.out.substr(0, started.out.find('\n'));
  EXPECT_EQ(started.out, url + "\n") << "one line only";
  EXPECT_THAT(url, ::testing::StartsWith("postgresql://"));
  EXPECT_THAT(url, ::testing::HasSubstr("host=" + dir.string()));
  try {
    pqxx::connection c(url);
    pqxx::work tx(c);
    EXPECT_EQ(tx.exec("SHOW listen_addresses")[0][0].as<std::string>(), "");  // no TCP
    EXPECT_EQ(tx.exec("SHOW unix_socket_directories")[0][0].as<std::string>(), dir.string());
    tx.exec("CREATE TABLE t(x INTEGER)");  // the database is the caller's to write
    tx.commit();
  } catch (const std::exception& e) {
    ADD_FAILURE() << url << ": " << e.what();
  }
  // A second start on a folder in use is refused and leaves the running one alone.
  const ShellRun twice = RunShell(fmt::format("'{}' start '{}' 2>&1", ClusterScript(), dir.string()));
  EXPECT_EQ(twice.code, 3) << twice.out;
  EXPECT_THAT(twice.out, ::testing::HasSubstr("not empty"));
  EXPECT_NO_THROW(pqxx::connection{url});

  EXPECT_EQ(RunShell(fmt::format("'{}' stop '{}' 2>&1", ClusterScript(), dir.string())).code, 0);
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_THROW(pqxx::connection{url}, pqxx::broken_connection);
}

TEST(PgTestClusterTest, AClusterThatCannotStartExitsThreeSayingWhy) {
  const fs::path dir = FreshClusterDir("refused");
  const struct {
    const char* env;
    const char* says;
  } cases[] = {
      {"PG_BIN=/nonexistent", "no initdb"},
      {"PG_TEST_USER=no-such-user-here", "no user"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env);
    if (std::string(c.env).rfind("PG_TEST_USER", 0) == 0 && ::geteuid() != 0) continue;  // only root changes user
    const ShellRun run = RunShell(fmt::format("{} '{}' start '{}' 2>&1", c.env, ClusterScript(), dir.string()));
    EXPECT_EQ(run.code, 3) << run.out;
    EXPECT_THAT(run.out, ::testing::HasSubstr(c.says));
    EXPECT_THAT(run.out, ::testing::HasSubstr(dir.string()));
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
}

}  // namespace
}  // namespace korvadine::test
