/*
 * Checks that preference values kept by key in an SQLite file survive reopening, a killed process,
 * a competing connection and damage to the file. The fixture gives each test a folder of its own,
 * and several tests write through one store, let its destructor commit, then open another to see
 * what reached the disk. That order is needed because a store open for writing holds the folder,
 * and a second writer is refused until it is gone. The failure tests demand that committed data
 * stays, that a refused call changes nothing and that a damaged file is left as it was.
 */
#include "engine/device/prefs_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Gives each test a fresh folder path under the system's temporary directory and removes the tree
// afterwards. The path joins test name, process id and a counter, so parallel processes and
// repeated runs do not meet.
class PrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, so it keeps counting across fixture objects: the same test repeated in one process
    // gets a new number each time.
    static std::atomic<int> counter{0};
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Left in, the slash would act as a path separator and split the folder name in two.
    std::replace(name.begin(), name.end(), '/', '_');  // parameterized names hold a slash
    root_ = fs::temp_directory_path() /
            ("korvadine-prefs-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A process id can come round again, so a folder left by an earlier run is removed before it
    // can supply old values.
    fs::remove_all(root_);
    folder_ = root_ / "data";
  }
  void TearDown() override {
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Reads through stream buffer iterators, which skip no whitespace, so the bytes compare exactly.
  // A file that cannot be opened gives an empty string.
  std::string ReadFileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path root_;
  fs::path folder_;  // not created up front: the store must create it
};

TEST_F(PrefsStoreTest, ValuesOfEachKindSurviveReopening) {
  // The s suffix keeps all three characters. Built from a plain literal, the string would end at
  // the NUL and be just "a".
  const std::string nulInside = "a\0b"s;
  {
    PrefsStore store(folder_);
    EXPECT_EQ(store.path(), folder_ / "prefs.sqlite3");
    store.SetInt("max", std::numeric_limits<int>::max());
    store.SetInt("min", std::numeric_limits<int>::min());
    store.SetFloat("volume", 0.75f);
    // Quotes and SQL inside a value are data and must come back character for character.
    store.SetString("name", "Ada \"Zero\" O'Neil; DROP TABLE prefs; --");
    store.SetString("unicode", "héllo 世界");
    store.SetString(nulInside, nulInside);
    store.SetInt(std::string_view{}, 5);  // empty key, null data pointer
    store.SetString("blank", "");
    // Re-setting a key under another kind replaces it, on disk too.
    store.SetInt("switch", 1);
    store.SetString("switch", "now text");
  }
  ASSERT_TRUE(fs::exists(folder_ / "prefs.sqlite3"));

  PrefsStore store(folder_);
  EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(store.GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(store.GetFloat("volume"), 0.75f);
  EXPECT_EQ(store.GetString("name"), "Ada \"Zero\" O'Neil; DROP TABLE prefs; --");
  EXPECT_EQ(store.GetString("unicode"), "héllo 世界");
  EXPECT_EQ(store.GetString(nulInside), nulInside);
  // A key cut at its NUL would have been stored as "a", so this key must be absent.
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_EQ(store.GetInt(""), 5);
  EXPECT_TRUE(store.HasKey("blank"));
  // A stored empty string is a value, not a missing one, so the default is not used.
  EXPECT_EQ(store.GetString("blank", "default"), "");
  EXPECT_EQ(store.GetString("switch"), "now text");
  // Setting the key as a string replaced the int rather than adding a second entry, so the int
  // read falls back to its default.
  EXPECT_EQ(store.GetInt("switch", -1), -1);
  // Eleven sets but nine entries would be a slip to miss: "switch" is set twice and counts once,
  // and the empty key and the blank value count as well.
  EXPECT_EQ(store.All().size(), 9u);
}

TEST_F(PrefsStoreTest, FloatsRoundTripExactly) {
  // Edge values for the float path. For example, 16777217 is 2^24 + 1, which a float cannot hold,
  // so the entry at index 4 is already 16777216 before it is stored.
  const std::vector<float> values = {
      0.1f,
      1e-7f,
      -0.0f,
      1.0f / 3.0f,
      16777217.0f,  // not representable; stores whatever float it rounded to
      std::numeric_limits<float>::min(),
      std::numeric_limits<float>::denorm_min(),
      std::numeric_limits<float>::max(),
      -std::numeric_limits<float>::max(),
      std::numeric_limits<float>::infinity(),
      -std::numeric_limits<float>::infinity(),
  };
  {
    PrefsStore store(folder_);
    for (std::size_t i = 0; i < values.size(); ++i) store.SetFloat(std::to_string(i), values[i]);
    // Kept out of the list because NaN has many bit patterns and only its being NaN is required to
    // survive.
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
  }
  PrefsStore store(folder_);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string key = std::to_string(i);
    SCOPED_TRACE("value " + std::to_string(values[i]));
    // Compares bits because == would accept 0.0 where -0.0 was stored.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat(key)), std::bit_cast<std::uint32_t>(values[i]));
  }
  // The default of 1.0 exposes a lost entry, which would read as 1.0 and not as NaN.
  EXPECT_TRUE(std::isnan(store.GetFloat("nan", 1.0f)));

  // The printable form reads back to the same float.
  for (const PrefEntry& e : store.All()) {
    if (e.key == "nan") continue;
    float parsed = 0;
    // from_chars takes a range and ignores the locale, so the check needs no terminator and does
    // not depend on the machine's decimal separator.
    const auto res = std::from_chars(e.value.data(), e.value.data() + e.value.size(), parsed);
    ASSERT_EQ(res.ec, std::errc()) << e.value;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(parsed), std::bit_cast<std::uint32_t>(store.GetFloat(e.key))) << e.value;
  }
}

// A child commits one batch, starts a second and kills itself; the parent then opens the same
// folder. The first batch must be complete and the second absent, which shows that Flush marks the
// border between transactions.
TEST_F(PrefsStoreTest, CommittedValuesSurviveAKilledProcessAndTheOpenTransactionIsLostWhole) {
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // No destructors run: the store is never closed and nothing is checkpointed.
    try {
      auto* store = new PrefsStore(folder_);
      store->SetInt("score", 42);
      store->SetFloat("sensitivity", 0.1f);
      store->SetString("nick", "ghost");
      // Deleting and setting the same key inside one transaction checks that the order of
      // operations is kept: "ghost2" must win.
      store->DeleteKey("nick");
      store->SetString("nick", "ghost2");
      store->Flush();
      // Half a purchase: neither part may survive.
      store->SetInt("score", 10);
      // No Flush follows, so this and the score of 10 are still uncommitted when the signal
      // arrives.
      store->SetString("bought", "rifle");
    } catch (...) {
      ::_exit(3);
    }
    ::raise(SIGKILL);
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Tells the intended kill from an ordinary exit: 3 if the store threw, 4 if raise returned.
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  PrefsStore store(folder_);
  // 42 and not 10, because the second score belonged to the lost transaction.
  EXPECT_EQ(store.GetInt("score"), 42);
  EXPECT_EQ(store.GetFloat("sensitivity"), 0.1f);
  EXPECT_EQ(store.GetString("nick"), "ghost2");
  EXPECT_FALSE(store.HasKey("bought"));
}

TEST_F(PrefsStoreTest, RefusedWriteLeavesDiskAndCacheUnchanged) {
  // Twenty milliseconds keep the test quick, as six writes in turn run into a locked database.
  auto store = std::make_unique<PrefsStore>(folder_, /*busyTimeoutMs=*/20);
  store->SetInt("coins", 5);
  store->SetString("name", "old");
  store->Flush();  // an open transaction would hold the write lock the other connection takes

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store->path().c_str(), &other), SQLITE_OK);
  // A plain SQLite connection does not go through the store's folder lock, so it can take the
  // database's write lock and make the store's own writes fail.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  // Covers an existing key, a new key, a change of kind and both deletes. SetFloat reuses the int
  // key "coins", so a cache updated before the failed write would show up as GetInt no longer
  // returning 5.
  const std::vector<std::pair<const char*, std::function<void()>>> writes = {
      {"SetInt existing", [&] { store->SetInt("coins", 9); }}, {"SetInt new", [&] { store->SetInt("fresh", 1); }},
      {"SetFloat", [&] { store->SetFloat("coins", 1.5f); }},   {"SetString", [&] { store->SetString("name", "new"); }},
      {"DeleteKey", [&] { store->DeleteKey("coins"); }},       {"DeleteAll", [&] { store->DeleteAll(); }},
  };
  for (const auto& [name, write] : writes) {
    SCOPED_TRACE(name);
    try {
      write();
      ADD_FAILURE() << "write was not refused";
    } catch (const PrefsWriteError& e) {
      EXPECT_STREQ(e.what(), "Could not store preference value");
    }
    // Checked after each write, so the trace names the call that changed something.
    EXPECT_EQ(store->GetInt("coins"), 5);
    EXPECT_EQ(store->GetString("name"), "old");
    EXPECT_FALSE(store->HasKey("fresh"));
  }

  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  EXPECT_EQ(store->GetInt("coins"), 5);
  {
    const PrefsStore reopened(folder_, PrefsAccess::ReadOnly);  // the first store still holds the folder
    EXPECT_EQ(reopened.GetInt("coins"), 5);
    EXPECT_EQ(reopened.GetString("name"), "old");
    EXPECT_FALSE(reopened.HasKey("fresh"));
  }

  // The refusals left nothing stuck: the same store writes again once the lock is gone.
  store->SetInt("coins", 7);
  // Commits the 7 and gives up the folder, without which the next line could not open it for
  // writing.
  store.reset();
  EXPECT_EQ(PrefsStore(folder_).GetInt("coins"), 7);
}

// Describes two kinds of damage, chosen by garbageSize. {20, 0} makes a file of 20 garbage bytes,
// while {4096, 4096} overwrites bytes 4096 to 8191 of a valid store and leaves its header intact.
struct CorruptCase {
  const char* name;
  std::size_t garbageAt;    // offset into a valid database file
  std::size_t garbageSize;  // 0: the whole file is replaced by garbage of garbageAt bytes
};

void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class PrefsStoreCorruptTest : public PrefsStoreTest, public ::testing::WithParamInterface<CorruptCase> {};

// Builds the damaged file, remembers its bytes, and expects the open to fail with Damaged without
// repairing, replacing or truncating anything.
TEST_P(PrefsStoreCorruptTest, OpenFailsAndLeavesTheFileAlone) {
  const CorruptCase& c = GetParam();
  const fs::path file = folder_ / "prefs.sqlite3";
  std::string garbage;
  if (c.garbageSize == 0) {
    fs::create_directories(folder_);
    // Steps through the alphabet by sevens, giving A, H, O, V, C and so on: repeatable text that
    // does not start like an SQLite file.
    for (std::size_t i = 0; i < c.garbageAt; ++i) garbage += static_cast<char>('A' + i * 7 % 26);
    std::ofstream(file, std::ios::binary) << garbage;
  } else {
    {
      PrefsStore store(folder_);
      for (int i = 0; i < 50; ++i) store.SetString("key" + std::to_string(i), std::string(40, 'x'));
    }  // closing the last connection moves everything into the main file
    // A leftover -wal file could hold newer copies of the pages, and the bytes overwritten below
    // might then not be the ones SQLite reads.
    ASSERT_FALSE(fs::exists(folder_ / "prefs.sqlite3-wal"));
    // Opening for both input and output keeps the existing content; an output-only stream would
    // truncate the file.
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(c.garbageAt));
    f << std::string(c.garbageSize, '\xA5');
  }
  const std::string before = ReadFileBytes(file);

  try {
    PrefsStore store(folder_);
    FAIL() << "a corrupt file was opened";
  } catch (const PrefsOpenError& e) {
    EXPECT_EQ(e.problem(), PrefsOpenProblem::Damaged);
    const std::string what = e.what();
    EXPECT_NE(what.find(file.string()), std::string::npos) << what;
    // SQLite words the two kinds differently: a file without a valid header is "not a database",
    // while a bad page behind a good header is "malformed".
    EXPECT_TRUE(what.find("not a database") != std::string::npos || what.find("malformed") != std::string::npos)
        << what;
  }
  EXPECT_EQ(ReadFileBytes(file), before);
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsStoreCorruptTest,
                         ::testing::Values(CorruptCase{"ShortGarbage", 20, 0}, CorruptCase{"PageOfGarbage", 4096, 0},
                                           CorruptCase{"ValidHeaderTrashedTablePage", 4096, 4096}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Reads never convert between kinds. The int 12 is not widened to a float and the string "12" is
// not parsed as an int; each default differs from the stored value, so a conversion would be seen.
TEST_F(PrefsStoreTest, KeyOfAnotherKindReadsAsDefault) {
  PrefsStore store(folder_);
  store.SetInt("i", 12);
  store.SetFloat("f", 2.5f);
  store.SetString("s", "12");

  EXPECT_EQ(store.GetFloat("i", -1.0f), -1.0f);
  EXPECT_EQ(store.GetString("i", "d"), "d");
  EXPECT_EQ(store.GetInt("f", -1), -1);
  EXPECT_EQ(store.GetString("f", "d"), "d");
  EXPECT_EQ(store.GetInt("s", -1), -1);
  EXPECT_EQ(store.GetFloat("s", -1.0f), -1.0f);
  EXPECT_EQ(store.GetInt("missing", -1), -1);
  // HasKey looks at the key alone, so a read that returned its default does not mean that the key
  // is absent.
  for (const char* key : {"i", "f", "s"}) EXPECT_TRUE(store.HasKey(key)) << key;
  EXPECT_FALSE(store.HasKey("missing"));
}

TEST_F(PrefsStoreTest, AllIsSortedAndDeletesPersist) {
  {
    PrefsStore store(folder_);
    store.SetInt("b", 3);
    store.SetString("a", "x");
    store.SetFloat("c", 0.5f);
    store.SetInt("", -1);
    store.SetInt("B", 4);  // upper case sorts before lower case (byte order)
    store.SetString("gone", "soon");

    store.DeleteKey("gone");
    store.DeleteKey("never-there");  // not an error
    const std::vector<PrefEntry> all = store.All();
    // Six keys were set and one deleted. This is an ASSERT because the loop below indexes all by
    // the size of expected.
    ASSERT_EQ(all.size(), 5u);
    const std::vector<std::tuple<std::string, PrefKind, std::string>> expected = {
        {"", PrefKind::Int, "-1"}, {"B", PrefKind::Int, "4"},     {"a", PrefKind::String, "x"},
        {"b", PrefKind::Int, "3"}, {"c", PrefKind::Float, "0.5"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(all[i].key, std::get<0>(expected[i]));
      EXPECT_EQ(all[i].kind, std::get<1>(expected[i])) << all[i].key;
      EXPECT_EQ(all[i].value, std::get<2>(expected[i])) << all[i].key;
    }
  }
  {
    PrefsStore store(folder_);
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.All().size(), 5u);
    // The store is closed right after this block, so the open at the end finds an empty store only
    // if the deletion was committed.
    store.DeleteAll();
    EXPECT_TRUE(store.All().empty());
  }
  EXPECT_TRUE(PrefsStore(folder_).All().empty());
}

}  // namespace
}  // namespace engine
