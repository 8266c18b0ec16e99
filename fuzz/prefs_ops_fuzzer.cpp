// Preference store, driven by a fuzzed sequence of operations (writes, deletes, commits, flushes,
// reopens, read-only snapshots) and checked after every step against a plain map of what it
// should hold: the open store shows every write, a snapshot and a reopened store show exactly
// what was committed. A healthy store refuses nothing.
//
// Opening costs as much as the rest of a run put together (the integrity check, the schema, the
// statements), so a run reopens or takes a snapshot a few times at most; later such steps only
// check the open store. Every input still ends with a reopen.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/device/prefs_store.h"
#include "fuzz/support/fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefsAccess;
using engine::PrefsStore;
using korvadine::fuzz::Fail;

using Value = std::variant<int, float, std::string>;
using Model = std::map<std::string, Value>;

fs::path g_folder;
constexpr int kOpensPerRun = 4;  // reopens and snapshots together

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint32_t Word() {
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w = (w << 8) | Byte();
    return w;
  }
  std::string Bytes(std::size_t n) {
    std::string s;
    while (n-- > 0 && !empty()) s += static_cast<char>(Byte());
    return s;
  }
  // Mostly a few shared keys, so writes meet; now and then any bytes (empty, NUL, bad UTF-8).
  std::string Key() {
    const std::uint8_t b = Byte();
    if (b < 224) return "k" + std::to_string(b % 6);
    return Bytes(b % 8);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

bool SameFloat(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Every key of the model reads back as its value (and as the default under the other kinds),
// and the store holds no other key.
void Expect(const PrefsStore& store, const Model& model, const char* what) {
  const auto all = store.All();
  if (all.size() != model.size()) Fail(std::string(what) + ": the store holds another number of keys");
  for (const auto& [key, value] : model) {
    if (!store.HasKey(key)) Fail(std::string(what) + ": a key is missing");
    const int* i = std::get_if<int>(&value);
    const float* f = std::get_if<float>(&value);
    const std::string* s = std::get_if<std::string>(&value);
    if (store.GetInt(key, -7) != (i ? *i : -7)) Fail(std::string(what) + ": an int reads wrong");
    if (!SameFloat(store.GetFloat(key, -7.5f), f ? *f : -7.5f)) Fail(std::string(what) + ": a float reads wrong");
    if (store.GetString(key, "\x01") != (s ? *s : "\x01")) Fail(std::string(what) + ": a string reads wrong");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  korvadine::fuzz::LeanSqlite();
  g_folder = korvadine::fuzz::FreshDir("prefs");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(g_folder)) fs::remove_all(entry.path(), ec);

  Input in(data, size);
  Model pending;    // what the open store shows
  Model committed;  // what a crash would leave
  auto store = std::make_unique<PrefsStore>(g_folder, PrefsAccess::ReadWrite, 0);
  int opens = 0;
  for (int step = 0; step < 256 && !in.empty(); ++step) {
    switch (in.Byte() % 9) {
      case 0: {
        const std::string key = in.Key();
        const auto v = static_cast<int>(in.Word());
        store->SetInt(key, v);
        pending[key] = v;
        break;
      }
      case 1: {
        const std::string key = in.Key();
        const float v = std::bit_cast<float>(in.Word());
        store->SetFloat(key, v);
        pending[key] = v;
        break;
      }
      case 2: {
        const std::string key = in.Key();
        const std::string v = in.Bytes(in.Byte() % 24);
        store->SetString(key, v);
        pending[key] = v;
        break;
      }
      case 3: {
        const std::string key = in.Key();
        store->DeleteKey(key);
        pending.erase(key);
        break;
      }
      case 4:
        store->DeleteAll();
        pending.clear();
        break;
      case 5:
        if (!store->Commit()) Fail("a healthy store failed to commit");
        if (store->hasPendingWrites()) Fail("writes still pending after a commit");
        committed = pending;
        break;
      case 6:
        store->Flush();
        committed = pending;
        break;
      case 7:
        if (++opens > kOpensPerRun) break;
        store.reset();  // commits what is open
        committed = pending;
        store = std::make_unique<PrefsStore>(g_folder, PrefsAccess::ReadWrite, 0);
        break;
      case 8: {
        if (++opens > kOpensPerRun) break;
        const PrefsStore snapshot(g_folder, PrefsAccess::ReadOnly, 0);
        Expect(snapshot, committed, "a read-only snapshot");
        break;
      }
    }
    Expect(*store, pending, "the open store");
  }
  store.reset();
  const PrefsStore reopened(g_folder, PrefsAccess::ReadWrite, 0);
  Expect(reopened, pending, "the store opened again");
  return 0;
}
