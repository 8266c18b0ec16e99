// A frame's preference writes are one transaction: refused at the call, durable together.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/device/prefs_store.h"
#include "tests/common/test_runtime.h"
#include "tests/engine/device/prefs_fixture.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

class PrefsFrameTest : public korvadine::test::RuntimeTest {
 protected:
  fs::path file() { return data_.path() / "prefs.sqlite3"; }
  std::uintmax_t WalBytes() { return fs::file_size(file().string() + "-wal"); }
  // What a reader beside the game sees: the committed values only.
  std::vector<PrefEntry> Committed() { return PrefsStore(data_.path(), PrefsAccess::ReadOnly).All(); }
};

TEST_F(PrefsFrameTest, TenWritesInAFrameAreOneCommitAtItsEnd) {
  rt().prefs().SetInt("warm", 1);
  Frames(1);
  const std::uintmax_t walBefore = WalBytes();

  for (int i = 0; i < 10; ++i) rt().prefs().SetInt("counter" + std::to_string(i), i);
  EXPECT_EQ(rt().prefs().GetInt("counter9"), 9);  // the game reads its own writes at once
  EXPECT_TRUE(rt().prefs().hasPendingWrites());
  EXPECT_EQ(Committed().size(), 1u);
  EXPECT_EQ(WalBytes(), walBefore);

  Frames(1);
  EXPECT_FALSE(rt().prefs().hasPendingWrites());
  EXPECT_EQ(Committed().size(), 11u);
  // One commit writes the changed page once; a commit per write would log it ten times.
  const std::uintmax_t pageFrames = (WalBytes() - walBefore) / (24 + 4096);
  EXPECT_GE(pageFrames, 1u);
  EXPECT_LE(pageFrames, 2u);
}

TEST_F(PrefsFrameTest, PauseCommitsAtOnceAndTheRuntimeCommitsWhenItGoes) {
  rt().prefs().SetInt("coins", 4);
  EXPECT_TRUE(Committed().empty());
  rt().SetApplicationPaused(true);
  EXPECT_EQ(Committed().size(), 1u);

  rt().prefs().SetInt("coins", 5);
  Stop();
  EXPECT_EQ(PrefsStore(data_.path()).GetInt("coins"), 5);
}

// A write SQLite refuses in the middle of a frame, by a trigger another program left in the
// file: RAISE(ABORT) undoes that statement, RAISE(ROLLBACK) the whole transaction, which the
// store then has to redo.
struct RefusalCase {
  const char* name;
  const char* raise;
  bool clearFirst;  // the frame starts with DeleteAll
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class PrefsRefusalTest : public PrefsFolderTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PrefsRefusalTest, IsReportedAtTheCallAndTheRestOfTheFrameIsKept) {
  const RefusalCase& c = GetParam();
  auto store = std::make_unique<PrefsStore>(folder_);
  store->SetInt("a", 1);
  store->SetInt("old", 1);
  store->Flush();
  Sql(file_,
      (std::string("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'forbidden' BEGIN SELECT RAISE(") +
       c.raise + ", 'refused'); END")
          .c_str());

  if (c.clearFirst) store->DeleteAll();
  store->SetInt("a", 2);
  store->SetString("b", "x");
  try {
    store->SetInt("forbidden", 1);
    ADD_FAILURE() << "the write was not refused";
  } catch (const PrefsWriteError& e) {
    EXPECT_STREQ(e.what(), "Could not store preference value");
  }
  EXPECT_FALSE(store->HasKey("forbidden"));
  EXPECT_EQ(store->GetInt("a"), 2);
  EXPECT_EQ(store->GetString("b"), "x");
  EXPECT_EQ(store->HasKey("old"), !c.clearFirst);
  store->SetInt("c", 3);
  ASSERT_TRUE(store->Commit());

  const std::vector<std::pair<std::string, std::string>> expected =
      c.clearFirst ? std::vector<std::pair<std::string, std::string>>{{"a", "2"}, {"b", "x"}, {"c", "3"}}
                   : std::vector<std::pair<std::string, std::string>>{{"a", "2"}, {"b", "x"}, {"c", "3"}, {"old", "1"}};
  for (const bool reopened : {false, true}) {
    SCOPED_TRACE(reopened ? "reopened" : "same store");
    if (reopened) {
      store.reset();
      store = std::make_unique<PrefsStore>(folder_);
    }
    std::vector<std::pair<std::string, std::string>> seen;
    for (const PrefEntry& e : store->All()) seen.emplace_back(e.key, e.value);
    EXPECT_EQ(seen, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Triggers, PrefsRefusalTest,
                         ::testing::Values(RefusalCase{"StatementUndone", "ABORT", false},
                                           RefusalCase{"TransactionDropped", "ROLLBACK", false},
                                           RefusalCase{"TransactionDroppedAfterDeleteAll", "ROLLBACK", true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

class PrefsCommitFailureTest : public PrefsFolderTest {};

// The disk refuses the commit (a file size limit stands in for a full disk): the frame's
// writes are neither lost nor claimed durable; the next commit stores them.
TEST_F(PrefsCommitFailureTest, AFailedCommitKeepsTheFrameForTheNextOne) {
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // Exit codes name the step that went wrong; 0 when every step held.
    std::signal(SIGXFSZ, SIG_IGN);
    PrefsStore store(folder_);
    store.SetInt("coins", 1);
    store.Flush();
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit full = limit;
    limit.rlim_cur = fs::file_size(file_.string() + "-wal");
    ::setrlimit(RLIMIT_FSIZE, &limit);
    store.SetInt("coins", 2);
    store.SetString("bought", std::string(20000, 'x'));
    if (store.Commit()) ::_exit(10);
    if (!store.hasPendingWrites() || store.GetInt("coins") != 2 || !store.HasKey("bought")) ::_exit(11);
    try {
      store.Flush();
      ::_exit(12);
    } catch (const PrefsWriteError&) {}
    if (PrefsStore(folder_, PrefsAccess::ReadOnly).GetInt("coins") != 1) ::_exit(13);
    ::setrlimit(RLIMIT_FSIZE, &full);
    if (!store.Commit() || store.hasPendingWrites()) ::_exit(14);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  PrefsStore store(folder_);
  EXPECT_EQ(store.GetInt("coins"), 2);
  EXPECT_EQ(store.GetString("bought").size(), 20000u);
}

}  // namespace
}  // namespace engine::test
