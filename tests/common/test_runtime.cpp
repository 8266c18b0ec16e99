/*
 * Gives tests throwaway folders and a repeatable runtime built on them. RuntimeTest::Start passes
 * the virtual config() to a new runtime, so a fixture changes its settings by overriding config(),
 * while the folders outlive each restart.
 */
#include "tests/common/test_runtime.h"

#include <atomic>
#include <fstream>
#include <random>
#include <stdexcept>

#include <unistd.h>

#include "engine/asset.h"
#include "engine/resources.h"

namespace korvadine::test {

namespace {
std::atomic<unsigned> g_counter{0};
}

TempDir::TempDir() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate =
        std::filesystem::temp_directory_path() / ("korvadine-test-" + std::to_string(::getpid()) + "-" +
                                                  std::to_string(g_counter++) + "-" + std::to_string(rd() % 100000));
    // create_directories returns false for a folder that already exists, so a taken name leads to
    // another attempt instead of a shared folder.
    if (std::filesystem::create_directories(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("could not create a temporary folder");
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::filesystem::path& relative, std::string_view text) const {
  const auto full = path_ / relative;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("could not write " + full.string());
}

engine::RuntimeConfig RuntimeTest::config() {
  engine::RuntimeConfig c;
  c.contentRoot = content_.path();
  c.dataFolder = data_.path();
  c.seed = 7;
  c.frameStep = 1.0 / 60.0;
  c.logToConsole = false;
  c.prefsBusyTimeoutMs = 50;
  return c;
}

void RuntimeTest::Start() {
  // Assignment alone would build the new runtime while the old one still held the same folders.
  runtime_.reset();
  runtime_ = std::make_unique<engine::Runtime>(config());
}

std::filesystem::path SourceContentDir() { return KORVADINE_SOURCE_CONTENT_DIR; }

void ThrowIndexError(engine::Resources& r) {
  for (const std::string& e : r.IndexErrors()) throw engine::ContentError(e);
}

}  // namespace korvadine::test
