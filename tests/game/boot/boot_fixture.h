#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "engine/runtime.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {

// A runtime on the shipped content whose phone the test describes before starting it, booted
// through the splash scene as the game is.
class BootTest : public ShippedContentTest {
 protected:
  engine::RuntimeConfig config() override {
    auto c = ShippedContentTest::config();
    c.dataFolder = data_.path() / install;
    c.device = device;
    c.settings["build"] = {{"game.title.Japanese", "テスト"}};
    return c;
  }
  // Starts a runtime on the same data folder, opens the splash scene and runs until the menu
  // scene is up (at most a few seconds).
  void Boot() {
    Start();
    if (now) rt().device().SetNow(*now);
    rt().LoadScene("Splash");
    rt().RunUntil([this] { return rt().activeScene().name() == "Start"; }, 3);
  }

  engine::DeviceFacts device;
  // The data folder under the test's own: a new name is a fresh install.
  std::string install = "phone";
  // The wall clock of the next boots, when pinned.
  std::optional<std::time_t> now;
};

}  // namespace korvadine::test
