#pragma once

// What every harness shares: scratch folders on a memory file system, the shipped content, a
// quiet runtime, and a record type whose fields use every field codec.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset.h"
#include "engine/math.h"
#include "engine/runtime.h"

namespace korvadine::fuzz {

// This process's scratch folder (under /dev/shm when there is one, so a write per run costs no
// disk), removed at exit. Parallel workers each get their own.
const std::filesystem::path& ScratchDir();
// ScratchDir()/name, emptied and created.
std::filesystem::path FreshDir(std::string_view name);
void WriteFile(const std::filesystem::path& file, std::string_view bytes);
// The whole file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);
// SQLite without the memory statistics it keeps under a global mutex on every allocation: the
// harnesses open a store several times per input and nothing reads those figures. Call from
// LLVMFuzzerInitialize, before any store opens.
void LeanSqlite();

std::filesystem::path ShippedContent();
engine::RuntimeConfig QuietConfig(std::filesystem::path contentRoot, std::filesystem::path dataFolder);

// Game, kit and toolkit types plus FuzzRecord, once per process.
void RegisterTypes();
// A quiet runtime on `contentRoot` with a fresh data folder, made on the first call (types
// registered) and kept for the process: for harnesses whose runs share one. Later calls return
// that runtime whatever folder they name.
engine::Runtime& KeptRuntime(const std::filesystem::path& contentRoot);
// KeptRuntime on the shipped content.
engine::Runtime& ShippedRuntime();
// A fresh content folder (types registered) holding one small asset of each kind, the record
// "Data/Other" that names "Fuzz/Fuzzed" (as `next` and in `others`), and an empty "Fuzz" folder
// for the harness's own file.
std::filesystem::path SmallContent();

// Prints the broken invariant and aborts, so libFuzzer keeps the input.
[[noreturn]] void Fail(std::string_view what);

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

enum class FuzzMode { Calm, Wild };

// Registered as "FuzzRecord": one field per codec, asset and record references included (a
// record may name itself or another).
class FuzzRecord : public engine::Record {
 public:
  int count = 0;
  float ratio = 0;
  double length = 0;
  bool flag = false;
  std::string label;
  engine::Color tint;
  engine::Vec2 v2{};
  engine::Vec3 v3{};
  engine::Vec4 v4{};
  engine::Quat rotation{1, 0, 0, 0};
  FuzzMode mode = FuzzMode::Calm;
  std::vector<int> counts;
  std::vector<std::string> labels;
  std::vector<std::vector<float>> grid;
  const engine::Sprite* icon = nullptr;
  const engine::SpriteHolder* holder = nullptr;
  const engine::AudioClip* clip = nullptr;
  const engine::Template* prefab = nullptr;
  const engine::Texture* texture = nullptr;
  const engine::TextAsset* text = nullptr;
  const FuzzRecord* next = nullptr;
  std::vector<const FuzzRecord*> others;
};

// Reads what an asset points at (a record's chain a few steps along), so a pointer left at a
// withdrawn asset shows under ASan.
unsigned Touch(const engine::Asset* asset);

}  // namespace korvadine::fuzz
