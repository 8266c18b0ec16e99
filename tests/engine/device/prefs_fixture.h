/*
 * Gives each preference test a temp folder of its own and ways to reach the SQLite file without
 * going through the store. SetUp only works out the paths, so the database exists once a test has
 * opened a store or run SQL on it. The SQL helpers open and close their own connection on each
 * call, so they see only committed data.
 */
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace engine::test {

// A fresh folder per test; the data folder inside it is not created up front.
class PrefsFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    root_ = std::filesystem::temp_directory_path() /
            ("korvadine-prefs-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(root_);
    folder_ = root_ / "data";
    file_ = folder_ / "prefs.sqlite3";
  }
  void TearDown() override {
    std::error_code ec;
    // Files in a folder without write permission cannot be removed, so access is restored first;
    // if the folder was never made, this only sets `ec`.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(root_, ec);
  }

  static std::string ReadBytes(const std::filesystem::path& p) {
    // A missing file gives an empty string, just like an empty one.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Runs SQL on the file through a connection of its own, as another program would.
  static void Sql(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // On failure ASSERT_EQ leaves only this helper, and the calling test goes on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }
  static long long SqlInt(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // Stays -1 if the open or the SQL fails or no row comes back; NULL gives -1 too.
    long long value = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_exec(
          db, sql,
          [](void* out, int, char** values, char**) {
            *static_cast<long long*>(out) = values[0] ? std::stoll(values[0]) : -1;
            return 0;
          },
          &value, nullptr);
    }
    sqlite3_close(db);
    return value;
  }

  std::filesystem::path root_;
  std::filesystem::path folder_;
  std::filesystem::path file_;
};

}  // namespace engine::test
