/*
 * Drives the rating window in a live match and checks its stars, its links and the stored "rated"
 * flag. Open() pushes the window and keeps a pointer to it, and taps then go by path below its
 * content object. One test plays nine matches in a single run to see when the window is offered; a
 * table of answers covers the buttons with different star counts.
 */
#include "game/ui/rate_plane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_driver.h"
#include "game/boot/loading_onces.h"
#include "game/core/archive_data.h"
#include "game/core/resource_manager.h"
#include "game/match/game_manager.h"
#include "game/ui/settlement.h"
#include "game/ui/ui_game_controller.h"
#include "kits/fpc/player_damage_handler.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {
namespace {

// The shipped rate window in a shipped match scene, pushed as the results window pushes it and
// pressed as a finger would.
class RatePlaneTest : public ShippedContentTest {
 protected:
  // Runs a single frame after the push. The growth test relies on that: it expects the content to
  // be still under half size when this returns.
  void Open() {
    PlayMatchScene("Outpost");
    UIGameController* windows = UIGameController::GetInstance();
    ASSERT_NE(windows, nullptr);
    windows->Push(UIType::RatePlane);
    Frames(1);
    window = RatePlane::instance.get();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->gameObject().activeInHierarchy());
  }
  bool Tap(const std::string& pathUnderContent) {
    engine::GameObject* content = window->WidgetObject(RatePlane::kContent);
    return engine::ui::Tap(rt(), engine::detail::ObjectPath(content) + "/" + pathUnderContent);
  }
  // Stars are numbered from 1, while LitStars() counts from 0: Star4 is entry 3 there.
  bool TapStar(int n) { return Tap("Stars/Star" + std::to_string(n)); }
  std::vector<bool> LitStars() const {
    std::vector<bool> lit;
    // A missing star image counts as dark.
    for (const auto& star : window->_starList) lit.push_back(star && star->enabled());
    return lit;
  }
  const std::vector<std::string>& Opened() { return rt().device().openedUrls(); }
  bool IsShown() const { return window->gameObject().activeInHierarchy(); }

  RatePlane* window = nullptr;
};

TEST_F(RatePlaneTest, OpensGrownFromNothingWithEveryStarDark) {
  Open();
  const auto scale = [this] { return window->WidgetObject(RatePlane::kContent)->transform().localScale().x; };
  EXPECT_LT(scale(), 0.5f) << "one frame into the growth from 0";
  EXPECT_EQ(LitStars(), std::vector<bool>(5, false));
  float largest = 0;
  // Takes the peak over 40 frames, because the size goes above 1 and then settles back to exactly
  // 1; the end value alone would not show the overshoot.
  for (int i = 0; i < 40; ++i, Frames(1)) largest = std::max(largest, scale());
  EXPECT_GT(largest, 1.0f) << "the growth overshoots";
  EXPECT_FLOAT_EQ(scale(), 1.0f);
}

TEST_F(RatePlaneTest, StarsLightUpToTheOneTappedAndTheMailButtonGreysOutForGoodRatings) {
  Open();
  auto* mail = window->WidgetObject(RatePlane::kButtonSendEmail)->GetComponent<engine::ui::Image>();
  // Kept before the first tap, as the button's picture is swapped for the grey one and must come
  // back to this same sprite.
  const engine::Sprite* own = mail->sprite;
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(TapStar(4));
  EXPECT_EQ(LitStars(), (std::vector<bool>{true, true, true, true, false}));
  EXPECT_TRUE(window->isToAppStore);
  EXPECT_EQ(mail->sprite, ResourceManager::GetInstance()->GetGrayBtnSprite());
  // A lower second choice has to undo the first: stars 3 and 4 go dark, the store is no longer the
  // target and the mail button gets its own picture back.
  ASSERT_TRUE(TapStar(2));
  EXPECT_EQ(LitStars(), (std::vector<bool>{true, true, false, false, false}));
  EXPECT_FALSE(window->isToAppStore);
  EXPECT_EQ(mail->sprite, own);
}

// Matches played one after another in one run: the prompt comes over the results window every
// third match until the player rates; closing it only puts it off.
TEST_F(RatePlaneTest, OfferedEveryThirdMatchUntilThePlayerRates) {
  PlayMatchScene("Outpost");
  engine::GameObject* boot = rt().CreateGameObject("LoadingOnces");
  boot->AddComponent<LoadingOnces>();
  // The boot object has to survive the scene load at the top of each round.
  rt().DontDestroyOnLoad(boot);
  std::string offers;
  for (int match = 1; match <= 9; ++match) {
    // Reloads the scene within the same run, so whatever is counted across matches carries on.
    rt().LoadScene("Outpost");
    Frames(2);
    GameManager* gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    // Keeps damage to the player out of the way, so the result set below is the one that ends the
    // match.
    rt().Find("Player")->GetComponent<kits::PlayerDamageHandler>()->SetEnabled(false);
    gm->SetCurrentGameResult(GameResult::Win);
    ASSERT_TRUE(rt().RunUntil([] { return Settlement::instance.get() != nullptr; }, 2.5)) << match;
    Frames(1);
    // No window at all and a hidden one both count as "not offered".
    window = RatePlane::instance.get();
    const bool offered = window && window->gameObject().activeInHierarchy();
    offers += offered ? "R" : "-";
    if (!offered) continue;
    // Closing at match 3 leaves the offer open, so it returns at match 6. Rating there ends it,
    // and match 9 passes without one: "--R--R---".
    if (match == 3) {
      ASSERT_TRUE(Tap("Button_Close"));
    } else {
      ASSERT_TRUE(TapStar(5));
      ASSERT_TRUE(Tap("Button_RateUs"));
    }
  }
  EXPECT_EQ(offers, "--R--R---");
  EXPECT_TRUE(ArchiveData::GetInstance()->GetRateUs());
}

// What each answer opens and stores; the rated flag ends the offers for good.
struct Answer {
  int stars;  // 0: none chosen
  const char* button;
  const char* opened;  // empty: nothing
  bool rated;
  bool closed;
};
constexpr const char* kStore = "market://details?id=com.korvadine.game";
// Address and texts are percent-encoded as a mailto link needs: %40 is "@", %20 a space.
constexpr const char* kMail = "mailto:support%40korvadine.example?subject=My%20Subject&body=My%20Body";

class RatePlaneAnswerTest : public RatePlaneTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(RatePlaneAnswerTest, OpensItsLinkAndStoresWhetherThePlayerRated) {
  const Answer& c = GetParam();
  Open();
  if (c.stars > 0) {
    ASSERT_TRUE(TapStar(c.stars));
  }
  ASSERT_TRUE(Tap(c.button));
  Frames(1);
  const std::string opened = c.opened;
  // An empty `opened` demands that no link at all was opened, not one empty link.
  EXPECT_EQ(Opened(), opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{opened});
  EXPECT_EQ(ArchiveData::GetInstance()->GetRateUs(), c.rated);
  EXPECT_EQ(IsShown(), !c.closed);
}

// The edge rows: three stars with the rate button count as rated yet open no store; no stars close
// the window without storing anything; and the mail button does nothing, leaving the window open,
// for five stars or none.
INSTANTIATE_TEST_SUITE_P(
    Answers, RatePlaneAnswerTest,
    ::testing::Values(Answer{5, "Button_RateUs", kStore, true, true}, Answer{4, "Button_RateUs", kStore, true, true},
                      Answer{3, "Button_RateUs", "", true, true}, Answer{2, "Button_SendEmail", kMail, false, true},
                      Answer{0, "Button_RateUs", "", false, true}, Answer{0, "Button_SendEmail", "", false, false},
                      Answer{5, "Button_SendEmail", "", false, false}, Answer{1, "Button_Close", "", false, true}));

}  // namespace
}  // namespace korvadine::test
