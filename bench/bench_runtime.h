/*
 * Gives a benchmark an engine runtime with its own temporary folder: the constructor creates the
 * folder before the runtime that uses it, and the destructor ends the runtime before deleting the
 * folder.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/runtime.h"

namespace korvadine::bench {

// A runtime on the repository's content with a throwaway data folder.
struct BenchRuntime {
  std::filesystem::path data;
  std::unique_ptr<engine::Runtime> rt;
  explicit BenchRuntime(std::uint64_t seed = engine::RuntimeConfig{}.seed) {
    std::string templ = (std::filesystem::temp_directory_path() / "korvadine-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer.
    data = ::mkdtemp(templ.data());
    engine::RuntimeConfig c;
    c.dataFolder = data;
    c.contentRoot = KORVADINE_SOURCE_CONTENT_DIR;
    c.logToConsole = false;
    c.seed = seed;
    rt = std::make_unique<engine::Runtime>(c);
  }
  ~BenchRuntime() {
    rt.reset();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
  }
};

}  // namespace korvadine::bench
