/*
 * Plays a whole match through the real window by feeding it SDL events. The test installs a front
 * end whose openWindow wraps the WindowPresenter in a ScriptedWindow; that hooks ScriptedPlayer
 * into the predicate of RunUntil, so the script looks at the game state and queues mouse events
 * before the caller's own condition is asked. The match command then runs as it would for a
 * person, and its JSON summary and exit code are checked. A second test takes the display
 * variables away and checks how the command refuses.
 */
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/front_end.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/runtime.h"
#include "engine/types.h"
#include "engine/ui/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_driver.h"
#include "frontend/install.h"
#include "frontend/window_presenter.h"
#include "game/core/archive_data.h"
#include "game/core/game_utility.h"
#include "game/ui/settlement.h"
#include "kits/fpc/player_input.h"
#include "kits/fpc/player_motor.h"
#include "kits/tactical_ai/soldier_brain.h"
#include "kits/tactical_ai/soldier_health.h"
#include "kits/tactical_ai/soldier_registry.h"
#include "tests/app/cli_run.h"
#include "tests/frontend/window_test_fixture.h"

namespace korvadine::test {
namespace {

// A player at the window made of SDL events: it turns the mouse toward the nearest enemy it can
// see, holds the left button while the crosshair is on it, and once the results window shows,
// clicks its way out of it, every click where the button is drawn.
class ScriptedPlayer {
 public:
  explicit ScriptedPlayer(engine::Runtime& runtime) : rt_(runtime) {}

  // The results window is looked for first, and once it shows the fight code is not reached any
  // more.
  void BeforeFrame() {
    if (!started_) {
      // Every shot is the script's: the aid that fires by itself stays off.
      ArchiveData::GetInstance()->SetIsAutoAttack(false);
      started_ = true;
    }
    // The object may exist while hidden, so being active in the hierarchy is what counts.
    if (Settlement* results = Settlement::instance.get(); results && results->gameObject().activeInHierarchy()) {
      // Lets go of a button still held from the fight before clicks begin.
      Fire(false);
      LeaveResults(*results);
      return;
    }
    Fight();
  }

  // Clicks on the results window only; shots are not counted.
  int clicks = 0;

 private:
  // Sends an event only when the wanted state changes, so the button stays held over many frames.
  // (640, 360) is the middle of a 1280 x 720 window.
  void Fire(bool want) {
    if (want == firing_) return;
    firing_ = want;
    PushButton(640, 360, want);
  }

  // Picks the nearest living enemy in sight, turns part of the way toward it and sets the fire
  // button. With no camera, player or target the button is released.
  void Fight() {
    engine::ui::Camera* camera = engine::ui::Camera::Main(rt_);
    engine::GameObject* player = rt_.Find(kits::PlayerInput::kObjectName);
    if (!camera || !player) return Fire(false);
    const engine::Vec3 eye = camera->transform().position();
    // What stops the player's body is also taken to block the view.
    const engine::LayerMask level = player->GetComponent<kits::PlayerMotor>()->collisionMask;
    std::optional<engine::Vec3> target;
    float nearest = 1e9f;
    for (const kits::SoldierBrain* brain : kits::SoldierRegistry::Of(rt_).brains()) {
      const auto* health = brain->GetComponent<kits::SoldierHealth>();
      const auto* body = brain->GetComponentInChildren<engine::Collider>();
      if (brain->side != kits::SoldierSide::Enemy || !health || health->dead() || !body) continue;
      const engine::Vec3 at = body->bounds().center;
      // The line runs from the eye to the middle of the body; anything of the level in between
      // rules this enemy out.
      if (engine::PhysicsWorld::Of(rt_).Linecast(eye, at, level, engine::QueryTriggers::Ignore)) continue;
      if (const float d = glm::distance(eye, at); d < nearest) {
        nearest = d;
        target = at;
      }
    }
    if (!target) return Fire(false);
    // Yaw is 0 along +z and grows toward +x; pitch is negated so that down is positive, as mouse y
    // grows downward. A direction of (0, -1, 1) gives yaw 0 and pitch 45.
    const auto angles = [](const engine::Vec3& d) {
      return engine::Vec2{glm::degrees(std::atan2(d.x, d.z)),
                          -glm::degrees(std::atan2(d.y, glm::length(engine::Vec2{d.x, d.z})))};
    };
    const engine::Vec2 want = angles(*target - eye), now = angles(camera->transform().forward());
    // Wrapped to the short way round: wanted 170 and now -170 differ by 340, which becomes -20.
    // Pitch stays within 90 degrees either way and needs no wrapping.
    const engine::Vec2 error{std::remainder(want.x - now.x, 360.0f), want.y - now.y};
    // A hand that moves the mouse part of the way each frame.
    const auto pixels = [](float degrees) { return static_cast<int>(std::clamp(degrees * 3, -80.0f, 80.0f)); };
    // Three pixels a degree, at most 80 a frame: an error of 10 degrees moves 30 pixels. Under a
    // third of a degree it rounds down to none, well inside the firing tolerance.
    PushMotion(pixels(error.x), pixels(error.y));
    // Judged by the error measured before this frame's motion takes effect.
    Fire(std::abs(error.x) < 2.5f && std::abs(error.y) < 2.5f);
  }

  void LeaveResults(Settlement& results) {
    // Acts on the 30th, 60th and so on frame, which gives the window time to react to one click
    // before the next.
    if (++framesOnResults_ % 30 != 0) return;
    const bool gift =
        GameUtility::FindDeepChild(&results.gameObject(), Settlement::kWidgetNames[Settlement::kRecieveReward]) &&
        GameUtility::FindDeepChild(&results.gameObject(), Settlement::kWidgetNames[Settlement::kRecieveReward])
            ->gameObject()
            .activeInHierarchy();
    // An open gift covers the way on, so its close button goes first. Without one, Next just
    // stands in the list twice.
    const Settlement::Widget order[] = {gift ? Settlement::kButtonCloseGift : Settlement::kButtonNext,
                                        Settlement::kButtonNext, Settlement::kButtonReplay, Settlement::kButtonLeft};
    for (Settlement::Widget w : order) {
      const engine::Transform* t = GameUtility::FindDeepChild(&results.gameObject(), Settlement::kWidgetNames[w]);
      // Skips a button that is absent or cannot be tapped now, and tries the next in order.
      if (!t || !engine::ui::FindTappable(rt_, engine::detail::ObjectPath(&t->gameObject()))) continue;
      const engine::Vec2 at = t->gameObject().GetComponent<engine::ui::RectTransform>()->ScreenRect().center();
      const int height = rt_.device().facts().screenHeight;
      // Screen rects count y from the bottom and SDL from the top: at a height of 720, y 100
      // becomes 619.
      PushButton(static_cast<int>(at.x), height - 1 - static_cast<int>(at.y), true);
      PushButton(static_cast<int>(at.x), height - 1 - static_cast<int>(at.y), false);
      ++clicks;
      // One click a turn; the next turn looks at the buttons afresh.
      return;
    }
  }

  engine::Runtime& rt_;
  bool started_ = false;
  bool firing_ = false;
  int framesOnResults_ = 0;
};

// The window with the script run before each of its frames.
class ScriptedWindow final : public app::FramePresenter {
 public:
  ScriptedWindow(std::unique_ptr<frontend::WindowPresenter> window, engine::Runtime& runtime, int& clicks)
      : window_(std::move(window)), player_(runtime), clicks_(clicks) {}
  // The window is destroyed inside the command, so the count is handed out here. The int behind
  // clicks_ must outlive this object.
  ~ScriptedWindow() override { clicks_ = player_.clicks; }
  bool RunUntil(const std::function<bool()>& pred, double limitSeconds) override {
    // The script runs first, so pred sees the state after the script has had its turn.
    return window_->RunUntil(
        [&] {
          player_.BeforeFrame();
          return pred();
        },
        limitSeconds);
  }
  bool closed() const override { return window_->closed(); }

 private:
  std::unique_ptr<frontend::WindowPresenter> window_;
  ScriptedPlayer player_;
  int& clicks_;
};

class ScriptedMatchTest : public ::testing::Test {
 protected:
  void SetUp() override { KORVADINE_NEEDS_DISPLAY(); }
  // Also runs when an ASSERT ends the test early. The installed openWindow refers to a local of
  // the test body and must not stay behind.
  void TearDown() override { app::InstallFrontEnd({}); }
};

TEST_F(ScriptedMatchTest, APlayerAtTheWindowKillsWithTheMouseAndClicksOutOfTheResults) {
  int resultClicks = 0;
  app::FrontEnd scripted;
  scripted.openWindow = [&](engine::Runtime& runtime, const app::WindowOptions& options,
                            std::string& error) -> std::unique_ptr<app::FramePresenter> {
    auto window = frontend::WindowPresenter::Open(runtime, options, error);
    // Without a window there is nothing to script; the null goes back to the caller, with error as
    // Open left it.
    if (!window) return nullptr;
    return std::make_unique<ScriptedWindow>(std::move(window), runtime, resultClicks);
  };
  app::InstallFrontEnd(std::move(scripted));
  TempDir data;
  const CliRun run = RunKorvadine({"--data", data.path().string(), "match", "--json", "--mode", "Normal", "--level",
                                   "1", "--seed", "11", "--window", "--fast"});
  ASSERT_EQ(run.code, 0) << run.err;
  const nlohmann::json summary = nlohmann::json::parse(run.out);
  EXPECT_GE(summary["kills"].get<int>(), 1) << summary.dump();
  EXPECT_EQ(summary["hud_taps"], 0) << "no autopilot played";
  EXPECT_TRUE(summary["results_shown"].get<bool>());
  EXPECT_EQ(summary["left_by"], "player") << "the script's clicks left the results window for the menu";
  // Read after the run, once the destroyed ScriptedWindow has stored its count.
  EXPECT_GE(resultClicks, 1);
}

// A plain TEST rather than the fixture, since it must run where there is no display.
TEST(WindowWithoutDisplay, SaysSoAndExitsWithThree) {
  // The variables the window looks for, put back afterwards.
  const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const char* name : names) {
    const char* value = std::getenv(name);
    // The value is copied before the variable is unset, and an unset variable is kept apart from
    // one set to an empty string.
    saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    ::unsetenv(name);
  }
  frontend::InstallFrontEnd();
  TempDir data;
  const CliRun run = RunKorvadine({"--data", data.path().string(), "match", "--mode", "Normal", "--window"});
  app::InstallFrontEnd({});
  // Restored before the checks. A variable that was unset at the start is simply left unset.
  for (const auto& [name, value] : saved) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
  }
  EXPECT_EQ(run.code, 3);
  EXPECT_THAT(run.err, ::testing::HasSubstr("cannot open a window: no display"));
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace korvadine::test
