#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/cli.h"
#include "tests/common/test_runtime.h"

namespace engine {
class Resources;
}

namespace korvadine::test {

// A runtime over a copy of the shipped content, for tests that make one fault in it.
class ShippedContentCopyTest : public RuntimeTest {
 protected:
  void SetUp() override {
    app::RegisterAllTypes();
    RuntimeTest::SetUp();
  }
  // Starts again on a fresh copy of the shipped content with `from` replaced by `to` in one file
  // (or the file removed when `from` is empty; nothing changed without a file).
  void RestartOnEditedCopy(const std::string& file, const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    Stop();
    fs::remove_all(content_.path());
    fs::copy(SourceContentDir(), content_.path(), fs::copy_options::recursive);
    const fs::path path = content_.path() / file;
    if (file.empty()) {
      // the shipped content as it is
    } else if (from.empty()) {
      fs::remove(path);
    } else {
      std::ifstream in(path, std::ios::binary);
      std::string text(std::istreambuf_iterator<char>(in), {});
      const auto at = text.find(from);
      EXPECT_NE(at, std::string::npos) << file << " has no " << from;
      if (at != std::string::npos) text.replace(at, from.size(), to);
      content_.Write(file, text);
    }
    Start();
  }
};

// The fixture of one content check's tests: CheckWith makes one edit in a fresh copy of the
// shipped content and runs that check on it.
template <std::vector<std::string> (*Check)(engine::Resources&)>
class ContentCheckFixture : public ShippedContentCopyTest {
 protected:
  std::vector<std::string> CheckWith(const std::string& file, const std::string& from, const std::string& to) {
    RestartOnEditedCopy(file, from, to);
    return Check(rt().resources());
  }
};

}  // namespace korvadine::test
