/*
 * Records window callbacks so that tests can check which ones ran and in what order. A window
 * component appends one line per callback to a log kept as a runtime singleton, and the fixture
 * writes template files that place this component on several window types. Tests then drain the
 * log through Calls().
 */
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "engine/types.h"
#include "game/core/game_types.h"
#include "game/register_game.h"
#include "game/ui/ui_base_window.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {

// Every window callback of the current runtime, in order, as "<Type> <callback>".
struct WindowCalls {
  std::vector<std::string> calls;
};

class RecordingWindow : public UIBaseWindow {
 public:
  void OnWindowEnable() override { Record("Enable"); }
  void OnWindwoDisable() override { Record("Disable"); }
  void OnWindowEnter() override { Record("Enter"); }
  void OnWindowExit() override { Record("Exit"); }

 private:
  void Record(const char* what) {
    // The log is looked up in the current runtime at each callback, so windows of different types
    // write to one list and their relative order is kept.
    runtime().Singleton<WindowCalls>().calls.push_back(std::string(ToString(GetUIType())) + " " + what);
  }
};

// A content folder with the shared wrapper and a recording window template for each type given.
class WindowTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    engine::TypeRegistry::Get().Component<RecordingWindow>("TestRecordingWindow");
    content_.Write("resources/UIInterface/Common/UIWindowPanel.template.json",
                   R"({"name": "UIWindowPanel", "components": [{"type": "RectTransform"}, {"type": "Image"},
                       {"type": "UIWindowPanel"}]})");
    for (UIType type : {UIType::ShopPlane, UIType::Setting, UIType::LeaderBoard, UIType::Settlement, UIType::RatePlane,
                        UIType::QuitGame, UIType::SignInPlane})
      content_.Write(std::string("resources/UIInterface/") + ToString(type) + ".template.json",
                     R"({"name": "W", "components": [{"type": "RectTransform"}, {"type": "TestRecordingWindow"}]})");
    RuntimeTest::SetUp();
  }
  // The callbacks since the last call.
  std::vector<std::string> Calls() {
    std::vector<std::string> out;
    // Swapping with an empty vector hands over the lines and clears the log in one step, so the
    // next call returns newer callbacks only.
    out.swap(rt().Singleton<WindowCalls>().calls);
    return out;
  }
  int Errors() const {
    int n = 0;
    // Nothing is cleared here: unlike Calls(), a second call counts the same error lines again.
    for (const auto& line : runtime_->log().recent()) n += line.level == engine::LogLevel::Error ? 1 : 0;
    return n;
  }
};

}  // namespace korvadine::test
