#pragma once

#include "game/register_game.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {

// A runtime on the repository's own content, with every game type registered.
class ShippedContentTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    RuntimeTest::SetUp();
  }
  engine::RuntimeConfig config() override {
    auto c = RuntimeTest::config();
    c.contentRoot = SourceContentDir();
    return c;
  }
};

}  // namespace korvadine::test
