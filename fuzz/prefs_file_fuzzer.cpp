// Preference store, opened on a file holding the fuzzed bytes. The store opens or refuses with
// PrefsOpenError; a refused file is left byte for byte as it was (read-only opens never change
// it at all); a store that opened keeps what it had and what it commits; replacing a damaged
// file moves it aside unchanged.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/data_folder_lock.h"
#include "engine/device/prefs_store.h"
#include "fuzz/support/fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefsAccess;
using engine::PrefsOpenError;
using engine::PrefsOpenProblem;
using engine::PrefsStore;
using engine::PrefsWriteError;
using korvadine::fuzz::Fail;

fs::path g_folder;
fs::path g_file;

void Reset(std::string_view bytes) {
  for (const auto& entry : fs::directory_iterator(g_folder)) {
    if (entry.path().filename() != engine::DataFolderLock::kFileName) fs::remove_all(entry.path());
  }
  korvadine::fuzz::WriteFile(g_file, bytes);
}

void ExpectUnchanged(std::string_view bytes, const char* when) {
  if (korvadine::fuzz::ReadFile(g_file) != bytes) Fail(when);
}

std::optional<engine::PrefEntry> FindEntry(const std::vector<engine::PrefEntry>& all, std::string_view key) {
  for (const auto& e : all) {
    if (e.key == key) return e;
  }
  return std::nullopt;
}

constexpr std::string_view kIntKey = "fuzz.int";
constexpr std::string_view kStringKey = "fuzz.string";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  korvadine::fuzz::LeanSqlite();
  g_folder = korvadine::fuzz::FreshDir("prefs");
  g_file = g_folder / PrefsStore::kFileName;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = korvadine::fuzz::AsText(data, size);
  Reset(bytes);

  // Read-only: a snapshot or a refusal, and the file as it was either way.
  try {
    PrefsStore ro(g_folder, PrefsAccess::ReadOnly, 0);
    (void)ro.All();
    try {
      ro.SetInt(kIntKey, 1);
      Fail("a read-only store took a write");
    } catch (const PrefsWriteError&) {}
  } catch (const PrefsOpenError&) {}
  ExpectUnchanged(bytes, "a read-only open changed the file");

  std::vector<engine::PrefEntry> before;
  bool committed = false;
  std::optional<PrefsOpenProblem> refused;
  try {
    PrefsStore rw(g_folder, PrefsAccess::ReadWrite, 0);
    before = rw.All();
    try {
      rw.SetInt(kIntKey, 41);
      rw.SetString(kStringKey, bytes.substr(0, 16));
      rw.SetInt(kIntKey, 42);
      committed = rw.Commit();
    } catch (const PrefsWriteError&) {}
  } catch (const PrefsOpenError& e) {
    refused = e.problem();
    ExpectUnchanged(bytes, "a refused file was changed");
  }

  if (committed) {
    // What it held and what it committed are there on the next open.
    try {
      PrefsStore again(g_folder, PrefsAccess::ReadWrite, 0);
      if (again.GetInt(kIntKey) != 42 || again.GetString(kStringKey) != bytes.substr(0, 16)) {
        Fail("a committed write was lost");
      }
      const std::vector<engine::PrefEntry> after = again.All();
      for (const auto& e : before) {
        if (e.key == kIntKey || e.key == kStringKey) continue;
        const auto now = FindEntry(after, e.key);
        if (!now || now->kind != e.kind || now->value != e.value) Fail("a stored value changed or went missing");
      }
    } catch (const PrefsOpenError& e) {
      Fail(std::string("a store that committed could not be opened again: ") + e.what());
    }
  } else if (refused && *refused != PrefsOpenProblem::Unreadable) {
    // Reset moves a damaged or foreign file aside as it was and starts afresh.
    try {
      PrefsStore fresh(g_folder, PrefsAccess::ReadWriteReplacingDamaged, 0);
      if (!fresh.setAside()) Fail("a refused file was not moved aside");
      if (korvadine::fuzz::ReadFile(*fresh.setAside()) != bytes) Fail("the file moved aside differs from the original");
      if (!fresh.All().empty()) Fail("a fresh store after a reset is not empty");
      fresh.SetInt(kIntKey, 1);
      fresh.Flush();
    } catch (const PrefsOpenError& e) {
      Fail(std::string("a reset store could not be opened: ") + e.what());
    }
  }
  return 0;
}
