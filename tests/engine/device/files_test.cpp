/*
 * Runs Files against a real temp folder and checks the results from both sides: through Files
 * itself, and on disk with plain streams and directory listings. A Files object creates its data
 * folder when constructed, so each test builds one on root_ or a folder below it before doing
 * anything else. Refused paths and failed writes must throw FileError with a message that tells
 * the path and the reason, and must leave the disk as it was. Something that is merely absent is
 * reported by a return value instead.
 */
#include "engine/device/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and this counter keep folders apart between processes running at once and
    // between repeated runs of a test in one process.
    static std::atomic<int> counter{0};
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Parameterised test names contain '/', which would turn the name into nested folders.
    std::replace(name.begin(), name.end(), '/', '_');
    root_ = fs::temp_directory_path() /
            ("korvadine-files-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A process id can come round again, so a folder left by a crashed run is cleared first.
    fs::remove_all(root_);
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Lists one level, files and folders alike, sorted because directory order is unspecified.
  // Comparing the whole list also reveals leftover temp files.
  std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
};

TEST_F(FilesTest, CreatesTheDataFolderAndResolvesPaths) {
  const fs::path data = root_ / "a" / "b";
  Files files(data);
  EXPECT_TRUE(fs::is_directory(data));
  EXPECT_EQ(files.persistentDataPath(), data);
  EXPECT_EQ(files.Resolve("saves/slot1.json"), data / "saves/slot1.json");
  // Path equality goes element by element, so this passes only if Resolve keeps the "." as written
  // and does not normalise it away.
  EXPECT_EQ(files.Resolve("saves/./slot1.json"), data / "saves/./slot1.json");
}

// Paths are often built from stored or downloaded data; none may reach outside the folder.
TEST_F(FilesTest, PathsLeavingTheDataFolderAreRefusedByEveryOperation) {
  // The data folder sits one level down so that "../outside.txt" names a real file the test can
  // watch.
  const fs::path data = root_ / "data";
  Files files(data);
  files.WriteAllText("inside.txt", "mine");
  std::ofstream(root_ / "outside.txt") << "not yours";

  const std::vector<std::uint8_t> bytes = {1, 2};
  // Wrapping each call as a function of the path lets the loops below try all 9 operations on all
  // 7 bad paths.
  const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> operations = {
      {"Resolve", [&](const fs::path& p) { files.Resolve(p); }},
      {"Exists", [&](const fs::path& p) { files.Exists(p); }},
      {"DirectoryExists", [&](const fs::path& p) { files.DirectoryExists(p); }},
      {"CreateDirectory", [&](const fs::path& p) { files.CreateDirectory(p); }},
      {"ReadAllBytes", [&](const fs::path& p) { files.ReadAllBytes(p); }},
      {"ReadAllText", [&](const fs::path& p) { files.ReadAllText(p); }},
      {"WriteAllBytes", [&](const fs::path& p) { files.WriteAllBytes(p, bytes); }},
      {"WriteAllText", [&](const fs::path& p) { files.WriteAllText(p, "overwritten"); }},
      {"Delete", [&](const fs::path& p) { files.Delete(p); }},
  };
  struct Case {
    fs::path path;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"../outside.txt", "'..'"},
      {"saves/../../outside.txt", "'..'"},
      {"..", "'..'"},
      {"saves/..", "'..'"},  // stays inside, but a ".." is refused wherever it is
      {root_ / "outside.txt", "absolute"},
      {data / "inside.txt", "absolute"},  // even one that points inside
      {"/", "absolute"},
  };
  for (const Case& c : cases) {
    for (const auto& [name, operation] : operations) {
      SCOPED_TRACE(std::string(name) + " " + c.path.string());
      try {
        operation(c.path);
        ADD_FAILURE() << "not refused";
      } catch (const FileError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(c.path.string()), std::string::npos) << what;
        EXPECT_NE(what.find(c.reason), std::string::npos) << what;
        EXPECT_NE(what.find("data folder '" + data.string() + "'"), std::string::npos) << what;
      }
    }
  }
  // Throwing is not enough, since a call might have acted first: CreateDirectory on the path
  // through "saves", for one, could have left that folder behind.
  EXPECT_EQ(Listing(root_), (std::vector<std::string>{"data", "outside.txt"}));
  EXPECT_EQ(Listing(data), std::vector<std::string>{"inside.txt"});
  std::ifstream outside(root_ / "outside.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(outside), std::istreambuf_iterator<char>()), "not yours");
  EXPECT_EQ(files.ReadAllText("inside.txt"), "mine");
}

TEST_F(FilesTest, WritesReadBackWhole) {
  Files files(root_);
  // Zero bytes, line ends and values above 0x7F would show up a text-mode conversion or a string
  // cut at a NUL.
  const std::vector<std::uint8_t> bytes = {0x00, 0xFF, 0x0A, 0x0D, 0x00, 0x7F, 0x80};
  files.WriteAllBytes("blob.bin", bytes);
  EXPECT_EQ(files.ReadAllBytes("blob.bin"), bytes);

  files.WriteAllText("save.json", "a much longer first version of the file");
  files.WriteAllText("save.json", "short");  // no tail of the old content may remain
  EXPECT_EQ(files.ReadAllText("save.json"), "short");

  files.WriteAllText("empty.txt", "");
  // An empty file reads as an empty value, which is not the same as the missing value returned for
  // a file that is not there.
  EXPECT_EQ(files.ReadAllText("empty.txt"), "");
  EXPECT_EQ(files.ReadAllBytes("empty.txt"), std::vector<std::uint8_t>{});

  // Temp files were all renamed away.
  EXPECT_EQ(Listing(root_), (std::vector<std::string>{"blob.bin", "empty.txt", "save.json"}));
}

TEST_F(FilesTest, WriteReplacesTheFileInsteadOfRewritingIt) {
  Files files(root_);
  files.WriteAllText("save.json", "old");
  // A reader that opened the old file keeps seeing all of it: the new content arrives under
  // the name at once, by rename, not by truncating and refilling the same file.
  std::ifstream reader(root_ / "save.json", std::ios::binary);
  ASSERT_TRUE(reader);
  files.WriteAllText("save.json", "new content");
  // The stream was opened before the second write but reads only now, so a file refilled in place
  // would show the new text.
  const std::string seen{std::istreambuf_iterator<char>(reader), std::istreambuf_iterator<char>()};
  EXPECT_EQ(seen, "old");
  EXPECT_EQ(files.ReadAllText("save.json"), "new content");
}

TEST_F(FilesTest, FailedWritesThrowAndLeaveNothingBehind) {
  Files files(root_);
  files.CreateDirectory("taken");
  struct Case {
    const char* path;
    const char* reason;
  };
  for (const Case& c : {Case{"missing/dir/save.json", "parent folder does not exist"}, Case{"taken", "directory"}}) {
    SCOPED_TRACE(c.path);
    try {
      files.WriteAllText(c.path, "data");
      ADD_FAILURE() << "write did not fail";
    } catch (const FileError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(files.Resolve(c.path).string()), std::string::npos) << what;
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    }
  }
  // The failed write must not have created the parent folder it lacked.
  EXPECT_FALSE(files.DirectoryExists("missing"));
  EXPECT_TRUE(files.DirectoryExists("taken"));
  EXPECT_EQ(Listing(root_), std::vector<std::string>{"taken"});
}

TEST_F(FilesTest, QueriesTellFilesFromFolders) {
  Files files(root_);
  files.CreateDirectory("deep/er/folder");
  files.WriteAllText("deep/file.txt", "x");

  struct Case {
    const char* path;
    bool file;
    bool folder;
  };
  for (const Case& c :
       {Case{"deep/file.txt", true, false}, Case{"deep/er/folder", false, true}, Case{"nothing", false, false}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(files.Exists(c.path), c.file);
    EXPECT_EQ(files.DirectoryExists(c.path), c.folder);
    // Reading a folder or a missing path gives no value instead of throwing.
    EXPECT_EQ(files.ReadAllText(c.path).has_value(), c.file);
    EXPECT_EQ(files.ReadAllBytes(c.path).has_value(), c.file);
  }

  EXPECT_THROW(files.CreateDirectory("deep/file.txt"), FileError);
  EXPECT_FALSE(files.Delete("deep/er/folder"));  // folders are not removed, even empty ones
  EXPECT_TRUE(files.DirectoryExists("deep/er/folder"));
  EXPECT_TRUE(files.Delete("deep/file.txt"));
  EXPECT_FALSE(files.Exists("deep/file.txt"));
  EXPECT_FALSE(files.Delete("deep/file.txt"));
}

}  // namespace
}  // namespace engine
