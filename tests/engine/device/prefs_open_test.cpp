// Opening the store: one writer per data folder, and files that are not ours left untouched.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "engine/device/data_folder_lock.h"
#include "engine/device/prefs_store.h"
#include "engine/runtime.h"
#include "tests/engine/device/prefs_fixture.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

class PrefsOpenTest : public PrefsFolderTest {};

// The refusal as another opener sees it: folder named, in use, the holder's pid.
void ExpectInUse(const DataFolderLockError& e, const fs::path& folder, pid_t holder) {
  const std::string what = e.what();
  EXPECT_TRUE(e.inUse());
  EXPECT_NE(what.find("'" + folder.string() + "'"), std::string::npos) << what;
  EXPECT_NE(what.find("in use"), std::string::npos) << what;
  EXPECT_NE(what.find("process " + std::to_string(holder)), std::string::npos) << what;
}

// Holds one writer open with a committed 5 and an uncommitted 6, then tries to open the folder
// three more ways: from the same process, through a Runtime and from a forked child. The holder
// has to stay alive until the reset, since each refusal depends on its lock.
TEST_F(PrefsOpenTest, OneWriterPerDataFolderWhileReadersStillWork) {
  auto holder = std::make_unique<PrefsStore>(folder_);
  holder->SetInt("coins", 5);
  holder->Flush();
  holder->SetInt("coins", 6);  // open, not yet committed

  try {
    PrefsStore second(folder_);
    ADD_FAILURE() << "a second writer opened the folder";
  } catch (const DataFolderLockError& e) {
    ExpectInUse(e, folder_, ::getpid());
  }

  // A second runtime on the folder is refused the same way.
  RuntimeConfig config;
  config.dataFolder = folder_;
  config.contentRoot = root_;
  config.logToConsole = false;
  EXPECT_THROW(Runtime{config}, DataFolderLockError);

  // Another process too.
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  // The child must end through _exit on every path. Returning would run the destructors of the
  // inherited stack, including holder's, and carry on with the test run in a second process; the
  // exit code is how the result reaches the parent.
  if (child == 0) {
    try {
      PrefsStore other(folder_);
    } catch (const DataFolderLockError& e) {
      ::_exit(e.inUse() ? 0 : 2);
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: opened, 2: refused for another reason, 3: other error";

  // Readers take no lock and see only what is committed.
  EXPECT_EQ(PrefsStore(folder_, PrefsAccess::ReadOnly).GetInt("coins"), 5);
  EXPECT_EQ(holder->GetInt("coins"), 6);

  holder.reset();  // commits and lets go
  EXPECT_EQ(PrefsStore(folder_).GetInt("coins"), 6);
}

TEST_F(PrefsOpenTest, AKilledHolderLeavesTheFolderFree) {
  // The pipe tells the parent that the child has opened and flushed the store, so no sleep is
  // needed. If the child fails first, its exit closes the last write end, since the parent closes
  // its own copy; read then returns 0 and the assertion fails instead of blocking.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    ::close(ready[0]);
    try {
      // Never deleted, so no destructor releases the lock or commits. The 9 survives the kill only
      // because Flush has committed it.
      auto* store = new PrefsStore(folder_);
      store->SetInt("coins", 9);
      store->Flush();
    } catch (...) {
      ::_exit(3);
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(ready[1], &byte, 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  try {
    PrefsStore store(folder_);
    ADD_FAILURE() << "opened while the child held the folder";
  } catch (const DataFolderLockError& e) {
    ExpectInUse(e, folder_, child);
  }
  ::kill(child, SIGKILL);
  int status = 0;
  // kill only sends the signal. Waiting for the child makes sure it is gone, and its open files
  // closed with it, before the folder is opened again.
  ASSERT_EQ(::waitpid(child, &status, 0), child);

  PrefsStore store(folder_);  // the lock file is still there, but nobody holds it
  EXPECT_EQ(store.GetInt("coins"), 9);
}

TEST_F(PrefsOpenTest, ALockFileThatIsALinkIsRefusedAndWhatItNamesIsLeftAlone) {
  struct Case {
    const char* name;
    bool hardLink;
    bool targetExists;
    const char* says;
  };
  const Case cases[] = {
      {"symbolic link to a file", false, true, "korvadine.lock is a symbolic link"},
      {"symbolic link to nothing yet", false, false, "korvadine.lock is a symbolic link"},
      {"hard link", true, true, "korvadine.lock is a hard link"},
  };
  const fs::path lockFile = folder_ / DataFolderLock::kFileName;
  const fs::path target = root_ / "notes.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty tree, because creating a link fails when its name is already
    // taken and a leftover target would spoil the case that needs none.
    fs::remove_all(root_);
    fs::create_directories(folder_);
    if (c.targetExists) std::ofstream(target, std::ios::binary) << "keep me\n";
    if (c.hardLink) {
      // A hard link needs an existing file, which is why only the symbolic link has a case with no
      // target.
      fs::create_hard_link(target, lockFile);
    } else {
      fs::create_symlink(target, lockFile);
    }
    try {
      PrefsStore store(folder_);
      ADD_FAILURE() << "the folder was locked through a link";
    } catch (const DataFolderLockError& e) {
      const std::string what = e.what();
      EXPECT_FALSE(e.inUse());
      EXPECT_NE(what.find("'" + folder_.string() + "'"), std::string::npos) << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << what;
    }
    // For the dangling link this is the check that the refused open did not create notes.txt by
    // following it.
    EXPECT_EQ(fs::exists(target), c.targetExists);
    if (c.targetExists) {
      EXPECT_EQ(ReadBytes(target), "keep me\n");
    }
    EXPECT_FALSE(fs::exists(file_));
  }
}

struct ForeignCase {
  const char* name;
  const char* sql;  // builds the other program's database
};

void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.name; }

class PrefsForeignFileTest : public PrefsFolderTest, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(PrefsForeignFileTest, IsRefusedAndLeftByteForByte) {
  fs::create_directories(folder_);
  Sql(file_, GetParam().sql);
  // A leftover log could hold pages not yet in the main file. With none there, the bytes read next
  // are the whole database and a fair baseline for both access modes.
  ASSERT_FALSE(fs::exists(fs::path(file_.string() + "-wal")));
  const std::string before = ReadBytes(file_);

  for (const PrefsAccess access : {PrefsAccess::ReadWrite, PrefsAccess::ReadOnly}) {
    SCOPED_TRACE(static_cast<int>(access));
    try {
      PrefsStore store(folder_, access);
      ADD_FAILURE() << "another program's database was opened as the store";
    } catch (const PrefsOpenError& e) {
      EXPECT_EQ(e.problem(), PrefsOpenProblem::Foreign);
      const std::string what = e.what();
      EXPECT_NE(what.find(file_.string()), std::string::npos) << what;
      EXPECT_NE(what.find("not a preference store"), std::string::npos) << what;
    }
    EXPECT_EQ(ReadBytes(file_), before);
    // Nothing of SQLite's beside it either (a WAL-mode file gets a log and a shared index from
    // any reader).
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      EXPECT_FALSE(fs::exists(fs::path(file_.string() + suffix))) << suffix;
    }
  }
}

// The last argument turns each case's name into the test suffix, so names must be unique and use
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, PrefsForeignFileTest,
    ::testing::Values(
        ForeignCase{"AnotherApplicationId",
                    "PRAGMA application_id = 42; CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('keep me');"},
        ForeignCase{"UnmarkedWalDatabase",
                    "PRAGMA journal_mode = WAL; CREATE TABLE scores (n INTEGER); INSERT INTO scores VALUES (1);"},
        ForeignCase{"WalDatabaseOfAnotherApplication",
                    "PRAGMA application_id = 42; PRAGMA journal_mode = WAL; CREATE TABLE notes (t TEXT);"},
        // Our table's name and columns, but more beside it: not a file this code wrote.
        ForeignCase{"LookalikeWithMoreTables",
                    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL)"
                    " WITHOUT ROWID; CREATE TABLE extra (x); INSERT INTO extra VALUES (1);"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(PrefsOpenTest, AnUnmarkedStoreOfEarlierVersionsIsAdoptedAndMarked) {
  fs::create_directories(folder_);
  // The rows carry kind 0 for a value read back with GetInt and kind 2 for one read with
  // GetString. No application_id is set, so it stays at SQLite's default of 0, and the prefs table
  // standing alone sets this file apart from the lookalike case.
  Sql(file_,
      "PRAGMA journal_mode = WAL;"
      "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID;"
      "INSERT INTO prefs VALUES ('coins', 0, 7), ('name', 2, 'ada');");
  ASSERT_EQ(SqlInt(file_, "PRAGMA application_id"), 0);
  {
    PrefsStore store(folder_);
    EXPECT_EQ(store.GetInt("coins"), 7);
    EXPECT_EQ(store.GetString("name"), "ada");
  }
  EXPECT_EQ(SqlInt(file_, "PRAGMA application_id"), PrefsStore::kApplicationId);
  EXPECT_EQ(PrefsStore(folder_).GetInt("coins"), 7);
}

TEST_F(PrefsOpenTest, AnAbsentOrEmptyFileBecomesOurs) {
  // SQLite treats a zero-length file as an empty database, so both rounds should end alike: no
  // keys at first, then a marked store holding the name.
  for (const bool emptyFile : {false, true}) {
    SCOPED_TRACE(emptyFile ? "empty file" : "no file");
    fs::remove_all(folder_);
    if (emptyFile) {
      fs::create_directories(folder_);
      std::ofstream(file_, std::ios::binary).flush();
      ASSERT_EQ(fs::file_size(file_), 0u);
    }
    {
      PrefsStore store(folder_);
      EXPECT_TRUE(store.All().empty());
      store.SetString("name", "ada");
    }
    EXPECT_EQ(SqlInt(file_, "PRAGMA application_id"), PrefsStore::kApplicationId);
    EXPECT_EQ(PrefsStore(folder_).GetString("name"), "ada");
  }
}

TEST_F(PrefsOpenTest, AReadOnlyStoreCreatesNothingAndRefusesWrites) {
  {
    PrefsStore store(folder_, PrefsAccess::ReadOnly);
    EXPECT_TRUE(store.All().empty());
    EXPECT_THROW(store.SetInt("coins", 1), PrefsWriteError);
    EXPECT_THROW(store.DeleteAll(), PrefsWriteError);
    EXPECT_FALSE(store.HasKey("coins"));
  }
  // Checked after the two refused writes, so neither they nor the open may have made the folder.
  EXPECT_FALSE(fs::exists(folder_));

  // The temporary is destroyed at the end of the statement, which commits the 3 and frees the
  // folder, so the reader opened next finds it.
  PrefsStore(folder_).SetInt("coins", 3);
  PrefsStore reader(folder_, PrefsAccess::ReadOnly);
  EXPECT_EQ(reader.GetInt("coins"), 3);
  EXPECT_THROW(reader.SetInt("coins", 4), PrefsWriteError);
  EXPECT_EQ(reader.GetInt("coins"), 3);
}

}  // namespace
}  // namespace engine::test
