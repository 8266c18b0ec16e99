// The profile commands on the data folders a player really has: in use, read-only, damaged.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "engine/device/prefs_store.h"
#include "tests/app/cli_run.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The folder under test is a child of the temporary one, so tests can delete it, recreate it or
// change its permissions, and keep other files outside it.
class ProfileCliTest : public ::testing::Test {
 protected:
  fs::path folder() const { return data_.path() / "data"; }
  fs::path file() const { return folder() / "prefs.sqlite3"; }

  CliRun Run(const std::vector<std::string>& args) {
    std::vector<std::string> full{"--data", folder().string()};
    full.insert(full.end(), args.begin(), args.end());
    return RunKorvadine(full);
  }

  // Runs the command in a child that cannot write the folder: the folder is made read-only,
  // and root (which writes anyway) becomes nobody.
  CliRun RunWithoutWriteAccess(const std::vector<std::string>& args) {
    // Execute permission stays because files inside a folder cannot be opened without it. No one
    // keeps write permission, so no file can be created there.
    fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    int pipeOut[2];
    EXPECT_EQ(::pipe(pipeOut), 0);
    // Changing the user cannot be undone by an ordinary process, so it happens in a child and the
    // test process keeps its rights.
    const pid_t child = ::fork();
    // Both ways out of this branch use _exit, so the child never runs the fixture's destructors,
    // which would delete the folder the parent still uses.
    if (child == 0) {
      ::close(pipeOut[0]);
      // Exit code 90 matches none of the codes the tests expect, so a failed change of user shows
      // up as a failure.
      if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(90);
      const CliRun r = Run(args);
      // One pipe carries both streams, parted by a NUL. The parent splits at the first one, so the
      // command's normal output must not contain any.
      const std::string text = r.out + '\0' + r.err;
      [[maybe_unused]] const ssize_t n = ::write(pipeOut[1], text.data(), text.size());
      ::_exit(r.code);
    }
    ::close(pipeOut[1]);
    std::string text;
    char buf[4096];
    // Ends when the child exits, because the parent has already closed its own write end;
    // otherwise read would wait forever.
    for (ssize_t n; (n = ::read(pipeOut[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    ::close(pipeOut[0]);
    // Waiting comes after the pipe is drained: a child blocked on a full pipe would never exit.
    int status = 0;
    ::waitpid(child, &status, 0);
    // Needed before the folder can be emptied again, by the next pass of a loop or by TempDir.
    fs::permissions(folder(), fs::perms::owner_all);
    const std::size_t split = text.find('\0');
    // A child ended by a signal gives -1. Without a NUL, all the text counts as normal output and
    // the error text is empty.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.substr(0, split),
            split == std::string::npos ? "" : text.substr(split + 1)};
  }

  TempDir data_;
};

TEST_F(ProfileCliTest, DumpWorksBesideARunningGameWhichRefusesTheReset) {
  // Stays open for the whole test and plays the part of the running game.
  engine::PrefsStore game(folder());
  game.SetInt("coins", 5);
  game.Flush();
  game.SetInt("coins", 6);  // this frame's, not yet committed

  const auto dump = Run({"profile", "dump"});
  EXPECT_EQ(dump.code, 0) << dump.err;
  EXPECT_EQ(dump.out, "coins = 5\n");

  const auto reset = Run({"profile", "reset"});
  EXPECT_EQ(reset.code, 1);
  EXPECT_THAT(reset.err, HasSubstr("'" + folder().string() + "' is in use"));
  // The refused reset must leave even the uncommitted value alone.
  EXPECT_EQ(game.GetInt("coins"), 6);
}

TEST_F(ProfileCliTest, DumpWorksInAReadOnlyFolder) {
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "left by a killed game" : "closed cleanly");
    fs::remove_all(folder());
    if (killed) {
      // The log and its index stay beside the file, holding the last commits.
      const pid_t child = ::fork();
      ASSERT_NE(child, -1);
      if (child == 0) {
        // Never deleted: the kill follows right after Flush, so the store gets no chance to close
        // its log.
        auto* store = new engine::PrefsStore(folder());
        store->SetString("name", "ada");
        store->SetFloat("volume", 0.5f);
        store->Flush();
        ::raise(SIGKILL);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      // Makes sure the log was really left behind; without it this pass would only repeat the
      // clean one.
      ASSERT_TRUE(fs::exists(file().string() + "-wal"));
    } else {
      // The store closes at the end of this block, before the folder becomes read-only.
      engine::PrefsStore store(folder());
      store.SetString("name", "ada");
      store.SetFloat("volume", 0.5f);
    }
    const auto r = RunWithoutWriteAccess({"profile", "dump", "--kinds"});
    EXPECT_EQ(r.code, 0) << r.err;
    // Both passes expect the same text, so commits that are still in the log must be found without
    // write access.
    EXPECT_EQ(r.out, "name = ada (string)\nvolume = 0.5 (float)\n");

    // A reset has to write, so here it must fail and name the folder.
    const auto reset = RunWithoutWriteAccess({"profile", "reset"});
    EXPECT_EQ(reset.code, 1);
    EXPECT_THAT(reset.err, HasSubstr(folder().string()));
  }
}

TEST_F(ProfileCliTest, ResetMovesAnUnusableFileAsideAndStartsFresh) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string foreign;
  {
    const fs::path other = data_.path() / "other.sqlite3";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    // Gives a well-formed SQLite file with its own application_id and table. It opens without an
    // error, so it has to be recognised as foreign by its content.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA application_id = 7; CREATE TABLE t (x); INSERT INTO t VALUES (1);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // Closed before its bytes are read, so the copy is a complete database.
    sqlite3_close(db);
    std::ifstream in(other, std::ios::binary);
    foreign.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  for (const Case& c : {Case{"garbage", std::string(3000, '\x5A')}, Case{"another program's database", foreign}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder());
    fs::create_directories(folder());
    std::ofstream(file(), std::ios::binary) << c.bytes;

    const auto before = Run({"profile", "dump"});
    EXPECT_EQ(before.code, 1);
    EXPECT_THAT(before.err, HasSubstr(file().string()));
    EXPECT_THAT(before.err, HasSubstr("profile reset"));

    const auto reset = Run({"profile", "reset"});
    ASSERT_EQ(reset.code, 0) << reset.err;
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(folder())) {
      // Matches the whole name, such as prefs.sqlite3.damaged-20240131T120000Z, so a file with a
      // further suffix is not counted.
      if (std::regex_match(e.path().filename().string(), std::regex(R"(prefs\.sqlite3\.damaged-\d{8}T\d{6}Z)"))) {
        aside.push_back(e.path());
      }
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_THAT(reset.out, HasSubstr(aside[0].string()));
    std::ifstream kept(aside[0], std::ios::binary);
    // The old file must be moved with its bytes unchanged, so a player can still recover it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), c.bytes);

    const auto after = Run({"profile", "dump"});
    EXPECT_EQ(after.code, 0) << after.err;
    EXPECT_EQ(after.out, "");
    // The temporary store closes at the end of the statement, so the dump on the next line sees
    // the value. It shows that the fresh folder can be used again.
    engine::PrefsStore(folder()).SetInt("coins", 1);
    EXPECT_EQ(Run({"profile", "dump"}).out, "coins = 1\n");
  }
}

}  // namespace
}  // namespace korvadine::test
