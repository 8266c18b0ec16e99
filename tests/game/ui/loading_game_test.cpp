/*
 * Checks the loading window: its choice between banner and large picture, its tip line, and the
 * timing of its bar and of the scene change. OpenMenu() must come first, as it starts the runtime
 * and loads the menu scene. Open() then pushes the window and keeps its bar image, which
 * LoadAndWatch() samples while the window's own loading routine runs. Frame lengths are fixed by
 * the tests, so bar values and switch times can be worked out beforehand.
 */
#include "game/ui/loading_game.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/ads/ad_iron_sources_manager.h"
#include "game/ads/admob_ads_banners.h"
#include "game/core/game_const.h"
#include "game/core/game_utility.h"
#include "game/ui/ui_main_controller.h"
#include "game/ui/ui_window_manager.h"
#include "services/ads/mediation_sdk.h"
#include "services/ads/simulated_ad_network.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {
namespace {

// The shipped menu scene, optionally with the ad manager kept loaded on a persistent object.
class LoadingGameTest : public ShippedContentTest {
 protected:
  // With `fillRate` set, an ad manager whose ads have had time to load.
  void OpenMenu(std::optional<double> fillRate, bool needRectangleBanner = true) {
    Start();
    // Without a fill rate no ad manager is created and ads_ keeps its old value, so a test that
    // reopens the menu has to clear it.
    if (fillRate) {
      services::ads::NetworkSettings settings;
      settings.fillRate = *fillRate;
      // Configured before the ad manager exists, so its first requests already meet this fill
      // rate.
      services::ads::SimulatedAdNetwork::Of(rt()).Configure(settings);
      ads_ = rt().CreateGameObject("AdManager")->AddComponent<AdIronSourcesManager>();
      ads_->isNeedBanner = needRectangleBanner;
      rt().RunFor(1.5);
    }
    rt().LoadScene("Start");
    rt().Step();
  }
  LoadingGame& Open() {
    UIMainController::GetInstance()->Push(UIType::Loading);
    auto* window = dynamic_cast<LoadingGame*>(UIWindowManager::GetInstance()->GetWindow(UIType::Loading));
    EXPECT_NE(window, nullptr);
    bar_ = GameUtility::FindDeepChild<engine::ui::Image>(&window->gameObject(), "Image_SliderContent");
    return *window;
  }
  engine::GameObject& Widget(LoadingGame& window, const char* name) {
    return GameUtility::FindDeepChild(&window.gameObject(), name)->gameObject();
  }
  bool RectangleOnScreen() { return services::ads::MediationSdk::Of(rt()).bannerOnScreen(); }
  // False when a link is missing: no manager, no fallback unit or no view in it.
  bool FallbackOnScreen() {
    const auto* unit = ads_ ? ads_->GetComponent<AdmobAds_Banner_Rectangle>() : nullptr;
    return unit && unit->bannerView() && unit->bannerView()->onScreen();
  }

  struct Sample {
    double elapsed;  // since the routine started
    float bar;
  };
  // Runs the loading routine on the window to the menu scene again, in frames of `step`
  // seconds, recording the bar after each frame while the window lives.
  std::vector<Sample> LoadAndWatch(LoadingGame& window, double step) {
    // Becomes empty once the window is destroyed with its scene, which ends the loop and keeps the
    // bar from being read afterwards.
    engine::Ref<LoadingGame> alive(&window);
    const double started = rt().time().time();
    window.StartCoroutine(window.LoadScene("Start"));
    std::vector<Sample> samples;
    // The limit turns a routine that never changes scene into a failed check instead of an endless
    // loop; at a third of a second per frame it is 20 s.
    for (int frame = 0; frame < 60 && alive; ++frame) {
      rt().Step(step);
      if (alive) samples.push_back({rt().time().time() - started, bar_->fillAmount()});
    }
    // Includes the last frame, in which the window went and no sample was taken.
    switchedAfter_ = rt().time().time() - started;
    EXPECT_FALSE(alive) << "the menu scene was replaced";
    return samples;
  }

  AdIronSourcesManager* ads_ = nullptr;
  engine::Ref<engine::ui::Image> bar_;
  double switchedAfter_ = 0;
};

TEST_F(LoadingGameTest, BannerChoiceAndTheLargePicture) {
  struct Case {
    const char* name;
    std::optional<double> fillRate;
    bool needRectangle;
    bool rectangle, fallback, bigPicture;
  };
  // The rectangle wins when both are loaded, and the fallback appears when the rectangle is not
  // wanted. The large picture fills the place exactly when neither banner is there.
  const Case cases[] = {
      {"both banners loaded", 1.0, true, true, false, false},
      {"only the fallback banner", 1.0, false, false, true, false},
      {"nothing filled", 0.0, true, false, false, true},
      {"no ad manager", std::nullopt, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous round's manager belongs to an earlier runtime.
    ads_ = nullptr;
    OpenMenu(c.fillRate, c.needRectangle);
    LoadingGame& window = Open();
    EXPECT_EQ(RectangleOnScreen(), c.rectangle);
    EXPECT_EQ(FallbackOnScreen(), c.fallback);
    EXPECT_EQ(window.IsShowBanner(), c.rectangle || c.fallback);
    EXPECT_EQ(Widget(window, "Image_BigImg").activeSelf(), c.bigPicture);

    UIMainController::GetInstance()->Pop();
    EXPECT_FALSE(RectangleOnScreen()) << "closing hides both";
    EXPECT_FALSE(FallbackOnScreen());
  }
}

TEST_F(LoadingGameTest, TipLineShowsOnlyTipsLongerThanThreeCharacters) {
  struct Case {
    const char* tip;
    const char* line;
  };
  // Length is counted in characters, not bytes: the three-character Chinese tip takes nine bytes
  // in UTF-8 and is still too short.
  const Case cases[] = {{"Aim", ""}, {"Duck", "Tips:Duck"}, {"蹲下躲", ""}, {"蹲下躲避", "Tips:蹲下躲避"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip);
    OpenMenu(std::nullopt);
    // The same tip five times, so the line doesn't depend on which of them is picked.
    GameConst::GetInstance()->AddTipsMessage({c.tip, c.tip, c.tip, c.tip, c.tip});
    LoadingGame& window = Open();
    EXPECT_EQ(Widget(window, "Text_Tips").GetComponent<engine::ui::Text>()->text, c.line);
  }
}

TEST_F(LoadingGameTest, WithoutABannerTheBarShowsTheLoadAndTheMatchFollowsAtOnce) {
  OpenMenu(std::nullopt);
  LoadingGame& window = Open();
  const std::vector<Sample> samples = LoadAndWatch(window, 1.0 / 3.0);
  std::vector<float> bars;
  for (const Sample& s : samples) bars.push_back(s.bar);
  // A third of a second of loading adds 0.3. Four frames are sampled and the fifth changes the
  // scene, hence 5 / 3 s.
  EXPECT_EQ(bars, (std::vector<float>{0, 0.3f, 0.6f, 1}));
  EXPECT_NEAR(switchedAfter_, 5.0 / 3.0, 1e-6) << "one frame for each 0.1 s wait";
}

TEST_F(LoadingGameTest, WithABannerTheBarEasesInAndTheMatchWaitsFiveSeconds) {
  OpenMenu(1.0);
  LoadingGame& window = Open();
  ASSERT_TRUE(window.IsShowBanner());
  // Frames of a third of a second: the load reaches 0.9 one second after it began.
  const std::vector<Sample> samples = LoadAndWatch(window, 1.0 / 3.0);
  struct Expected {
    std::size_t frame;
    float bar;  // progress x elapsed / 5
  };
  // Frame 2 has progress 0.6 at 2/3 s: 0.6 x 0.667 / 5 = 0.08. From frame 3 progress stands at 0.9
  // and time alone moves the bar: frame 12 gives 0.9 x 4 / 5 = 0.72.
  const Expected expected[] = {{0, 0}, {1, 0.02f}, {2, 0.08f}, {3, 0.18f}, {6, 0.36f}, {12, 0.72f}, {14, 0.84f}};
  ASSERT_GT(samples.size(), 14u);
  for (const Expected& e : expected) EXPECT_NEAR(samples[e.frame].bar, e.bar, 1e-4) << "frame " << e.frame;
  EXPECT_EQ(samples.back().bar, 1);
  // 0.1 s, at least 5 s of loading, 0.1 s: each wait takes whole frames.
  EXPECT_GE(switchedAfter_, 5.2);
  // Each of the three waits may overrun by up to one frame of a third of a second, together 1 s.
  EXPECT_LE(switchedAfter_, 5.2 + 3.0 / 3.0);
  EXPECT_FALSE(RectangleOnScreen()) << "the window went with the menu scene";
}

}  // namespace
}  // namespace korvadine::test
