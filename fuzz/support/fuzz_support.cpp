/*
 * Gives the fuzz harnesses their file system, runtime and content fixtures. ScratchDir makes one
 * folder per process on first use, and FreshDir carves named subfolders out of it for content and
 * data. RegisterTypes runs ahead of the runtime in KeptRuntime and ahead of the files in
 * SmallContent, and repeat calls cost nothing because its work sits behind a function-local
 * static. Harnesses then write their input with WriteFile, load it, walk the result with Touch and
 * report a broken rule through Fail.
 */
#include "fuzz/support/fuzz_support.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "engine/template.h"
#include "engine/types.h"
#include "game/register_game.h"

namespace korvadine::fuzz {

namespace fs = std::filesystem;

namespace {

// The process id keeps parallel workers apart. Ids get reused, so a folder left by an earlier
// process that aborted is deleted first. Errors in that deletion are ignored, but failing to
// create the folder throws.
fs::path MakeScratch() {
  std::error_code ec;
  fs::path base = "/dev/shm";
  if (!fs::is_directory(base, ec)) base = fs::temp_directory_path();
  fs::path dir = base / ("korvadine-fuzz-" + std::to_string(::getpid()));
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  return dir;
}

// Runs as an exit handler, where an escaping exception would terminate the process, hence the
// error_code overload.
void RemoveScratch() {
  std::error_code ec;
  fs::remove_all(ScratchDir(), ec);
}

}  // namespace

engine::Runtime& KeptRuntime(const fs::path& contentRoot) {
  // FreshDir creates the scratch folder inside this initializer, so the runtime finishes
  // construction after the exit handler is registered. Exit runs in reverse: the runtime is
  // destroyed first, while its data folder still exists.
  static const std::unique_ptr<engine::Runtime> runtime = [&] {
    RegisterTypes();
    return std::make_unique<engine::Runtime>(QuietConfig(contentRoot, FreshDir("data")));
  }();
  return *runtime;
}

engine::Runtime& ShippedRuntime() { return KeptRuntime(ShippedContent()); }

fs::path SmallContent() {
  RegisterTypes();
  const fs::path root = FreshDir("content");
  const fs::path res = root / "resources";
  // WriteFile creates a file but not its parent folders, so these must exist first.
  for (const char* folder : {"Fuzz", "Data", "UI", "Sound", "Art", "Text", "Prefab"})
    fs::create_directories(res / folder);
  WriteFile(
      res / "Data/Other.record.json",
      R"({"type": "FuzzRecord", "fields": {"count": 2, "next": "Fuzz/Fuzzed", "others": ["Fuzz/Fuzzed", null]}})");
  WriteFile(res / "UI/Icon.sprite.json", R"({"width": 4, "height": 4})");
  WriteFile(res / "UI/Icon.holder.json", R"({"sprite": "UI/Icon"})");
  WriteFile(res / "Sound/Shot.clip.json", R"({"length": 0.5})");
  WriteFile(res / "Art/Plain.texture.json", R"({"width": 2, "height": 2, "color": [1, 0, 0, 1]})");
  WriteFile(res / "Text/Note.txt", "note");
  WriteFile(res / "Prefab/Box.template.json", R"({"name": "Box"})");
  return root;
}

const fs::path& ScratchDir() {
  static const fs::path dir = MakeScratch();
  // Registered once `dir` is whole, so it runs before `dir` is destroyed (exit goes in reverse).
  static const bool removedAtExit = std::atexit(RemoveScratch) == 0;
  (void)removedAtExit;
  return dir;
}

// Asking for the same name twice in a process gives the same path and wipes what the first caller
// put there.
fs::path FreshDir(std::string_view name) {
  const fs::path dir = ScratchDir() / name;
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  return dir;
}

void WriteFile(const fs::path& file, std::string_view bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  // write may take only part of the data: with 10 bytes and a first result of 6, the next call
  // starts at offset 6 and asks for 4. An interrupted call retries with `done` unchanged, and a
  // result of 0 counts as failure, so the loop cannot spin. Empty input skips the loop and leaves
  // a truncated file.
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += static_cast<std::size_t>(n);
    ok = n > 0 || (n < 0 && errno == EINTR);
  }
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (!ok) throw std::runtime_error("fuzz: could not write " + file.string());
}

// Plain read(2): the preference harnesses read their file back two or three times per input.
std::string ReadFile(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  char buf[16384];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

void LeanSqlite() {
  // Before anything opens a connection; a later call is refused by SQLite and harmless.
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

fs::path ShippedContent() { return KORVADINE_SOURCE_CONTENT_DIR; }

engine::RuntimeConfig QuietConfig(fs::path contentRoot, fs::path dataFolder) {
  engine::RuntimeConfig c;
  c.contentRoot = std::move(contentRoot);
  c.dataFolder = std::move(dataFolder);
  // A fixed seed, so a replayed input starts from the same one.
  c.seed = 7;
  c.logToConsole = false;
  c.prefsBusyTimeoutMs = 0;
  return c;
}

void RegisterTypes() {
  static const bool done = [] {
    RegisterGameTypes();
    auto& reg = engine::TypeRegistry::Get();
    reg.Enum<FuzzMode>({{"Calm", FuzzMode::Calm}, {"Wild", FuzzMode::Wild}});
    // These names are the JSON keys; the "Data/Other" record in SmallContent uses "count", "next"
    // and "others", so renames must be made in both places.
    reg.Record<FuzzRecord>("FuzzRecord")
        .Field("count", &FuzzRecord::count)
        .Field("ratio", &FuzzRecord::ratio)
        .Field("length", &FuzzRecord::length)
        .Field("flag", &FuzzRecord::flag)
        .Field("label", &FuzzRecord::label)
        .Field("tint", &FuzzRecord::tint)
        .Field("v2", &FuzzRecord::v2)
        .Field("v3", &FuzzRecord::v3)
        .Field("v4", &FuzzRecord::v4)
        .Field("rotation", &FuzzRecord::rotation)
        .Field("mode", &FuzzRecord::mode)
        .Field("counts", &FuzzRecord::counts)
        .Field("labels", &FuzzRecord::labels)
        .Field("grid", &FuzzRecord::grid)
        .Field("icon", &FuzzRecord::icon)
        .Field("holder", &FuzzRecord::holder)
        .Field("clip", &FuzzRecord::clip)
        .Field("prefab", &FuzzRecord::prefab)
        .Field("texture", &FuzzRecord::texture)
        .Field("text", &FuzzRecord::text)
        .Field("next", &FuzzRecord::next)
        .Field("others", &FuzzRecord::others);
    return true;
  }();
  (void)done;
}

// The sum means nothing in itself; it gives the reads a use. It is unsigned so that wrapping is
// well defined, even for a negative count.
unsigned Touch(const engine::Asset* asset) {
  if (!asset) return 0;
  unsigned sum = static_cast<unsigned>(asset->path.size() + asset->name.size());
  if (const auto* holder = dynamic_cast<const engine::SpriteHolder*>(asset); holder && holder->sprite) {
    sum += static_cast<unsigned>(holder->sprite->width) + static_cast<unsigned>(holder->sprite->name.size());
  }
  const auto* r = dynamic_cast<const FuzzRecord*>(asset);
  // Records can form cycles, so the hop limit is what ends the walk: a record whose `next` is
  // itself is visited eight times. Entries of `others` are read one level deep and not followed.
  for (int hops = 0; r && hops < 8; ++hops, r = r->next) {
    sum += static_cast<unsigned>(r->count) + static_cast<unsigned>(r->label.size() + r->others.size());
    for (const FuzzRecord* o : r->others) sum += o ? static_cast<unsigned>(o->count) : 0u;
    if (r->icon) sum += static_cast<unsigned>(r->icon->width);
    if (r->holder && r->holder->sprite) sum += static_cast<unsigned>(r->holder->sprite->height);
    if (r->text) sum += static_cast<unsigned>(r->text->text.size());
    if (r->prefab) sum += static_cast<unsigned>(r->prefab->root.name.size());
  }
  return sum;
}

// Aborts rather than throws, so a harness may call it inside a try block without a catch
// swallowing it. Exit handlers do not run, so the scratch folder stays behind.
void Fail(std::string_view what) {
  std::fprintf(stderr, "fuzz invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace korvadine::fuzz
