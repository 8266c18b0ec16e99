#pragma once

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/asset.h"
#include "engine/resources.h"
#include "engine/runtime.h"

namespace korvadine::test {

// A folder under the system temp dir, unique per instance, removed on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes `text` to path()/relative, creating folders.
  void Write(const std::filesystem::path& relative, std::string_view text) const;

 private:
  std::filesystem::path path_;
};

// A deterministic runtime per test: fixed 1/60 s step, seed 7, fresh data folder, and a content
// folder the test can fill (defaults to an empty one).
class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  void TearDown() override { runtime_.reset(); }

  // (Re)starts the runtime on the same data and content folders.
  void Start();
  void Stop() { runtime_.reset(); }
  engine::Runtime& rt() { return *runtime_; }
  virtual engine::RuntimeConfig config();
  // Steps whole frames.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime_->Step();
  }
  // Writes `text` to resources/<relative> in the content folder.
  void Put(const std::string& relative, std::string_view text) { content_.Write("resources/" + relative, text); }
  engine::Resources& res() { return rt().resources(); }

  TempDir data_;
  TempDir content_;
  std::unique_ptr<engine::Runtime> runtime_;
};

// The ContentError message of fn; another exception, or none, reads as such.
template <class Fn>
std::string ErrorOf(Fn&& fn) {
  try {
    fn();
  } catch (const engine::ContentError& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("not a ContentError: ") + e.what();
  }
  return "no error";
}

// What the resource index reports (a broken manifest, a link it does not follow), thrown as a
// load would throw it.
void ThrowIndexError(engine::Resources& r);

// The repository's own content folder.
std::filesystem::path SourceContentDir();

}  // namespace korvadine::test
