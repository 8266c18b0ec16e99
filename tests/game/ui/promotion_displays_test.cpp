/*
 * Runs the cross-promotion displays in a live match scene and checks which apps they show and
 * which store links a tap opens. Begin() loads the match and adds the promotion manager, so it
 * comes first in the fixture's tests. They then write app lists straight into the manager, open or
 * build a display, and read the result from its widgets or from the device's list of opened links.
 * The weighted draw is tested without a runtime, on a seeded generator.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_driver.h"
#include "game/ads/promotion_game_manager.h"
#include "game/boot/loading_onces.h"
#include "game/core/event_dispatcher.h"
#include "game/ui/ad_highly_recommented.h"
#include "game/ui/ads_promotion_icon.h"
#include "game/ui/bling_gif.h"
#include "game/ui/more_game_btn.h"
#include "game/ui/more_game_plane.h"
#include "game/ui/ui_game_controller.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {
namespace {

using ::testing::ElementsAre;

// The weight has two uses here: in the row tests it orders the list, lower first (A with 0 stands
// before B with 1), and in the featured tests it is the share of the draw.
PromotionGameInfo App(const std::string& name, const std::string& package, int weight = 1) {
  PromotionGameInfo e;
  e.gameName = name;
  e.gamePackageId = package;
  e.textureName = name + ".png";
  e.showWeight = weight;
  return e;
}

class PromotionDisplaysTest : public ShippedContentTest {
 protected:
  engine::RuntimeConfig config() override {
    auto c = ShippedContentTest::config();
    // Set in the configuration, so the app counts as installed from the start of the run; the
    // featured test then gives it a heavy weight that must not help it.
    c.device.installedPackages = {"com.korvadine.skyracer"};
    return c;
  }
  // `manager` is null until this has run. The manager's object is marked to outlive scene loads.
  void Begin() {
    PlayMatchScene("Outpost");
    engine::GameObject* kept = rt().CreateGameObject("PromotionGameManager");
    rt().DontDestroyOnLoad(kept);
    manager = kept->AddComponent<PromotionGameManager>();
  }
  // The frame after the push lets the window come up before its instance is read. Opening again
  // after a Pop brings back the same window, which is why the reuse test can keep its first
  // pointer.
  MoreGamePlane* OpenMoreGames() {
    UIGameController::GetInstance()->Push(UIType::MoreGame);
    Frames(1);
    return MoreGamePlane::Insatance.get();
  }
  static std::vector<std::string> RowNames(const MoreGamePlane& window) {
    std::vector<std::string> names;
    for (const auto& row : window.Rows()) {
      // Spare rows stay in Rows() but hidden: after a list of two and then a list of one, Rows()
      // still holds two while one name is returned.
      if (!row || !row->gameObject().activeInHierarchy()) continue;
      names.push_back(row->WidgetObject(MoreGameItem::kTextGameName)->GetComponent<engine::ui::Text>()->text);
    }
    return names;
  }
  bool Tap(engine::GameObject* o) { return engine::ui::Tap(rt(), engine::detail::ObjectPath(o)); }
  // Links pile up in the order they were opened, so an exact match on this list also shows that
  // nothing else was opened earlier in the test.
  const std::vector<std::string>& Opened() { return rt().device().openedUrls(); }

  PromotionGameManager* manager = nullptr;
};

// With nothing received yet the window loads the built-in list; installed apps get no row.
TEST_F(PromotionDisplaysTest, TheMoreGamesWindowShowsARowPerAppAndItsInstallButtonOpensTheStorePage) {
  Begin();
  MoreGamePlane* window = OpenMoreGames();
  ASSERT_NE(window, nullptr);
  EXPECT_THAT(RowNames(*window), ElementsAre("Strike Squad"));
  const MoreGameItem& row = *window->Rows().front();
  ASSERT_TRUE(row.Entry());
  EXPECT_NE(row.WidgetObject(MoreGameItem::kImageIcon)->GetComponent<engine::ui::Image>()->sprite, nullptr);
  // The loading picture must be gone once the rows are there.
  EXPECT_FALSE(window->WidgetObject(MoreGamePlane::kImageLoading)->activeSelf());
  ASSERT_TRUE(Tap(row.WidgetObject(MoreGameItem::kButtonInstall)));
  EXPECT_THAT(Opened(), ElementsAre("market://details?id=com.korvadine.strikesquad"));

  ASSERT_TRUE(Tap(window->WidgetObject(MoreGamePlane::kButtonClose)));
  Frames(1);
  EXPECT_FALSE(window->gameObject().activeInHierarchy());
}

TEST_F(PromotionDisplaysTest, RowsAreReusedAndFollowTheListInItsOrderWithoutThisGame) {
  Begin();
  // The list is given out of order, and "Self" carries the running game's own package id, so it
  // must be dropped although it has a weight like the others.
  manager->_commonPromotionGameList = {App("B", "com.b", 1), App("Self", rt().device().facts().packageId, 2),
                                       App("A", "com.a", 0)};
  MoreGamePlane* window = OpenMoreGames();
  EXPECT_THAT(RowNames(*window), ElementsAre("A", "B"));
  // Closed before the list changes, so the new content has to be picked up by the next opening.
  UIGameController::GetInstance()->Pop();
  Frames(1);
  manager->_commonPromotionGameList = {App("C", "com.c", 0)};
  OpenMoreGames();
  EXPECT_THAT(RowNames(*window), ElementsAre("C"));
  manager->_commonPromotionGameList.push_back(App("D", "com.d", 1));
  // No frame runs between the event and the check: an open window must rebuild its rows inside the
  // event.
  Events().TriggerEvent(EventStringEnum::OnCommonRecommentedIconChanged);
  EXPECT_THAT(RowNames(*window), ElementsAre("C", "D"));
  // A and B made two rows, C used one and hid the other, and D took the hidden one back, so the
  // count is still two.
  EXPECT_EQ(window->Rows().size(), 2u) << "rows are made only when the list grows";
}

// The expected count is 400 x weight / sum of all weights: 1, 1, 2 gives 100, 100 and 200. Weights
// that add up to 0 give -1, meaning no pick. In the last case the sum is 16, so a weight of 1
// gives 25 picks, and the ninth entry's share of 8/16 turns into 200 draws of -1 because it lies
// beyond the first eight.
TEST(AdHighlyRecommentedTest, TheFeaturedPickFollowsTheWeightsAmongTheFirstEightEntries) {
  struct Case {
    std::vector<int> weights;
    std::map<int, int> expected;  // index -> picks in 400 draws, within 15 %
  };
  const Case cases[] = {
      {{1, 1, 2}, {{0, 100}, {1, 100}, {2, 200}}},
      {{5}, {{0, 400}}},
      {{0, 0}, {{-1, 400}}},
      {{0, 3, 0}, {{1, 400}}},
      {{1, 1, 1, 1, 1, 1, 1, 1, 8}, {{-1, 200}, {0, 25}, {7, 25}}},
  };
  for (const Case& c : cases) {
    std::vector<PromotionGameInfo> list;
    for (int w : c.weights) list.push_back(App("x", "com.x", w));
    // A new generator with the same seed for each case makes the counts repeatable and independent
    // of the order of the cases.
    engine::Random random(11);
    std::map<int, int> picks;
    for (int i = 0; i < 400; ++i) ++picks[AdHighlyRecommented::GetShowIndex(list, random)];
    for (const auto& [index, count] : c.expected) {
      // The extra 1 widens the margin for small counts: 25 may be off by 4.75, 200 by 31.
      EXPECT_NEAR(picks[index], count, count * 0.15 + 1) << "weights " << c.weights.size() << " index " << index;
    }
    if (c.weights.size() < 9) {
      EXPECT_EQ(picks.count(8), 0u);
    }
  }
}

TEST_F(PromotionDisplaysTest, TheFeaturedPanelShowsAPickedAppAndOpensItsStorePageWithTheReferrer) {
  Begin();
  // If installed apps took part in the draw, the first entry would win 100 times out of 101, so
  // picking "Shown" is no accident.
  manager->_highlyPromotionGameList = {App("Installed", "com.korvadine.skyracer", 100), App("Shown", "com.shown", 1)};
  engine::GameObject* panel = rt().CreateGameObject("Lobby");
  engine::GameObject* root = rt().CreateGameObject("RecommentedSonTrans", &panel->transform());
  rt().CreateGameObject("AnimationLayerTrans", &root->transform());
  auto* featured = panel->AddComponent<AdHighlyRecommented>();
  // Hidden by hand first, so that the check below proves the call itself shows the panel.
  root->SetActive(false);
  // With true the panel comes up although the test has counted no matches; the interval test
  // passes false.
  featured->CheckIsShowAdHighlyRecommented(true);
  EXPECT_TRUE(root->activeSelf());
  ASSERT_TRUE(featured->Shown());
  EXPECT_EQ(featured->Shown()->gameName, "Shown") << "an installed app is never picked";
  featured->OnClickOpenBtn();
  EXPECT_FALSE(root->activeSelf());
  // The referrer is percent-encoded (%3D is "=", %26 is "&"), so its three utm fields stay one
  // parameter of the link instead of splitting into several.
  EXPECT_THAT(Opened(), ElementsAre("market://details?id=com.shown&referrer=utm_source%3Dcom.korvadine.game"
                                    "%26utm_medium%3DHighly%26utm_campaign%3Dcom.korvadine.game"));
}

// After each post-match interstitial: shown once the interval of matches was played (the count
// then starts again), hidden in between; an interval of 0 or below shows it every time.
TEST_F(PromotionDisplaysTest, TheFeaturedPanelComesBackAfterTheIntervalOfMatches) {
  Begin();
  manager->_highlyPromotionGameList = {App("Shown", "com.shown")};
  LoadingOnces& boot = *rt().CreateGameObject("LoadingOnces")->AddComponent<LoadingOnces>();
  engine::GameObject* panel = rt().CreateGameObject("Lobby");
  engine::GameObject* root = rt().CreateGameObject("RecommentedSonTrans", &panel->transform());
  auto* featured = panel->AddComponent<AdHighlyRecommented>();
  for (const int interval : {3, 0, -1}) {
    manager->showInterval = interval;
    // The same boot object serves all three intervals, so its count has to go back to 0 before
    // each run of six.
    boot.alreadyPlayTimes_AdHighly = 0;
    std::string seen;
    for (int match = 1; match <= 6; ++match) {
      ++boot.alreadyPlayTimes_AdHighly;
      featured->CheckIsShowAdHighlyRecommented(false);
      seen += root->activeSelf() ? "S" : "-";
    }
    // With 3 the panel stays hidden for matches 1 and 2, shows at 3, and shows again at 6 after
    // the count has restarted.
    EXPECT_EQ(seen, interval == 3 ? "--S--S" : "SSSSSS") << interval;
  }
}

TEST_F(PromotionDisplaysTest, ThePromotionIconMovesOnEveryFifteenSecondsAndOpensTheAppShown) {
  Begin();
  manager->_commonPromotionGameList = {App("A", "com.a"), App("B", "com.b"), App("C", "com.c")};
  engine::GameObject* icon = rt().CreateGameObject("AdsPromotionIcon");
  icon->AddComponent<engine::ui::RectTransform>();
  icon->AddComponent<engine::ui::Image>();
  icon->AddComponent<engine::ui::Button>();
  auto* promotion = icon->AddComponent<AdsPromotionIcon>();
  std::vector<std::string> shown;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(promotion->Shown());
    shown.push_back(promotion->Shown()->gameName);
    // The name is read before the wait, so the first sample is the app shown at the start. The
    // extra 0.05 s puts each later sample just past a change.
    rt().RunUntil([] { return false; }, promotion->_updateSpakeTime + 0.05);
  }
  EXPECT_THAT(shown, ElementsAre("A", "B", "C", "A"));
  // The loop ends with a wait, so the icon has moved on from the fourth sample (A) to another app.
  // The id is therefore read from the icon right before the tap.
  const std::string now = promotion->Shown()->gamePackageId;
  ASSERT_TRUE(Tap(icon));
  ASSERT_EQ(Opened().size(), 1u);
  EXPECT_THAT(Opened()[0], ::testing::StartsWith("market://details?id=" + now + "&referrer="));
  EXPECT_THAT(Opened()[0], ::testing::HasSubstr("utm_medium%3DCommon"));
}

TEST_F(PromotionDisplaysTest, StoreButtonsOpenTheMakersPageAndTheGamesOwnPage) {
  Begin();
  engine::GameObject* button = rt().CreateGameObject("MoreGameBtn");
  button->AddComponent<engine::ui::RectTransform>();
  button->AddComponent<engine::ui::Image>();
  button->AddComponent<engine::ui::Button>();
  button->AddComponent<MoreGameBtn>();
  Frames(1);
  ASSERT_TRUE(Tap(button));
  OpenGoogleStore::OpenSelfGame();
  // Both links in the order they were opened: first the publisher search from the button, then
  // this game's own page from the static call.
  EXPECT_THAT(Opened(),
              ElementsAre("market://search?q=pub:Korvadine%20Studio", "market://details?id=com.korvadine.game"));
}

TEST_F(PromotionDisplaysTest, TheSparkleRunsThroughItsFramesWhileTheIconShowsAnApp) {
  Begin();
  engine::GameObject* sparkle = rt().CreateGameObject("BlingGif");
  auto* image = sparkle->AddComponent<engine::ui::Image>();
  auto* bling = sparkle->AddComponent<BlingGif>();
  EXPECT_FALSE(image->enabled());
  const std::vector<const engine::Sprite*> frames = BlingGif::GetBlingBlingSprites();
  ASSERT_GE(frames.size(), 2u);

  manager->_commonPromotionGameList = {App("A", "com.a")};
  engine::GameObject* icon = rt().CreateGameObject("AdsPromotionIcon");
  icon->AddComponent<engine::ui::Image>();
  icon->AddComponent<AdsPromotionIcon>();
  std::vector<const engine::Sprite*> seen;
  // Records a sprite only when it changes. It stops at two more entries than there are frames: the
  // picture before the start, one per frame, and the first frame again. The limit of 120 turns a
  // sparkle that stands still into a failed check instead of an endless loop.
  for (int i = 0; i < 120 && seen.size() <= frames.size() + 1; ++i, Frames(1)) {
    if (seen.empty() || seen.back() != image->sprite) seen.push_back(image->sprite);
  }
  EXPECT_TRUE(bling->IsBlingBling());
  EXPECT_TRUE(image->enabled());
  ASSERT_EQ(seen.size(), frames.size() + 2) << "off, each frame, then the first again";
  EXPECT_EQ(seen[1], frames[0]);
  EXPECT_EQ(seen.back(), frames[0]) << "back to the first frame after the last";

  // The event carrying false must switch the sparkle off at once; no frame is run before the
  // checks.
  Events().TriggerEvent(EventStringEnum::OnPromotionAdsOn, false);
  EXPECT_FALSE(image->enabled());
  EXPECT_FALSE(bling->IsBlingBling());
}

}  // namespace
}  // namespace korvadine::test
