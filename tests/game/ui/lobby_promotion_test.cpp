/*
 * Checks where the lobby advertises other apps and which store page each tap opens: the featured
 * panel, the lobby's icon and the list of more games. Prepare installs the login side's answer and
 * fills the promotion lists; the test then sets the boot object's flags and enters the menu, which
 * decides whether the featured panel appears. This order matters, because the flags, settings and
 * lists have to be in place when the lobby comes up. Store pages are read back from the addresses
 * the device was asked to open, in the order of the taps.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/promotion_game_manager.h"
#include "game/core/archive_data.h"
#include "game/ui/ad_highly_recommented.h"
#include "game/ui/ads_promotion_icon.h"
#include "game/ui/menu_hooks.h"
#include "game/ui/more_game_plane.h"
#include "tests/game/ui/menu_scene_fixture.h"

namespace korvadine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// Fills in only a name, a package and a texture name made from the name, such as Alpha.png. The
// package is what the tests look for in the opened address.
PromotionGameInfo LobbyApp(const std::string& name, const std::string& package) {
  PromotionGameInfo e;
  e.gameName = name;
  e.gamePackageId = package;
  e.textureName = name + ".png";
  return e;
}

// The login component's side as it stands once the title data's featured settings came in (or not).
class FeaturedSettings : public MenuOnlineHooks {
 public:
  // The answer is fixed for the object's life, so settings that arrive late are not covered.
  explicit FeaturedSettings(bool downloaded) : downloaded_(downloaded) {}
  int GetHeadIconIndex() override { return 0; }
  std::string GetSelfDisPlayName() override { return "Ace"; }
  void OnWindowOpened(UIBaseWindow&) override {}
  bool IsHighlyRecommentedDataAlreadyDownload() const override { return downloaded_; }

 private:
  bool downloaded_;
};

// The shipped lobby with promotion lists of its own: two ordinary apps and one featured.
class LobbyPromotionTest : public MenuSceneTest {
 protected:
  // Leaves the menu unentered, so that a test can still set flags on the boot object. The manager
  // sits on an object kept across scene loads, because the lobby's scene is loaded after it is
  // made.
  void Prepare(bool settingsDownloaded) {
    MenuOnlineHooks::Install(std::make_unique<FeaturedSettings>(settingsDownloaded));
    Boot();
    engine::GameObject* kept = rt().CreateGameObject("PromotionGameManager");
    rt().DontDestroyOnLoad(kept);
    manager = kept->AddComponent<PromotionGameManager>();
    manager->_commonPromotionGameList = {LobbyApp("Alpha", "com.alpha"), LobbyApp("Beta", "com.beta")};
    manager->_highlyPromotionGameList = {LobbyApp("Featured", "com.featured")};
  }
  // Looked up at each call through the lobby's widgets, so it can be used only after the menu has
  // been entered.
  AdHighlyRecommented& Featured() const {
    return *Widget(MapChoosePlane::kAdHighlyRecommented)->GetComponent<AdHighlyRecommented>();
  }
  bool FeaturedShown() const { return Shown(Featured().WidgetObject(AdHighlyRecommented::kRecommentedSonTrans)); }
  engine::GameObject* Icon() const { return Under(&lobby->gameObject(), "AdsPromotionIcon"); }
  const std::vector<std::string>& Opened() { return rt().device().openedUrls(); }

  PromotionGameManager* manager = nullptr;
};

// One visit walks through all three displays. The featured panel has to go first, as it opens with
// the lobby and closes on its own tap; the icon then offers the first ordinary app, and the list
// behind the level window offers both.
TEST_F(LobbyPromotionTest, EachDisplayOpensItsAppsStorePageByTap) {
  Prepare(true);
  Boot().isFirstAppShowHighRecommented = true;
  ArchiveData::GetInstance()->SetHadShownModeAnimation();
  EnterMenu();

  ASSERT_TRUE(FeaturedShown()) << "the featured panel shows once the lobby is up";
  ASSERT_TRUE(Featured().Shown());
  EXPECT_EQ(Featured().Shown()->gameName, "Featured");
  ASSERT_TRUE(TapAndSettle(Featured().WidgetObject(AdHighlyRecommented::kButtonDownLoad)));
  EXPECT_FALSE(FeaturedShown());
  ASSERT_EQ(Opened().size(), 1u);
  EXPECT_THAT(Opened()[0], StartsWith("market://details?id=com.featured&referrer="));

  ASSERT_TRUE(Shown(Icon()));
  const auto* icon = Icon()->GetComponent<AdsPromotionIcon>();
  ASSERT_TRUE(icon->Shown());
  EXPECT_EQ(icon->Shown()->gameName, "Alpha");
  ASSERT_TRUE(TapAndSettle(Icon()));
  ASSERT_EQ(Opened().size(), 2u);
  EXPECT_THAT(Opened()[1], StartsWith("market://details?id=com.alpha&referrer="));

  ASSERT_TRUE(TapAndSettle(Widget(MapChoosePlane::kButtonPlay)));
  ASSERT_TRUE(TapAndSettle(Widget(MapLevelPlane::kButtonMoreGame)));
  const MoreGamePlane* window = MoreGamePlane::Insatance.get();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(Shown(&window->gameObject()));
  std::vector<std::string> rows;
  // Rows that are empty or hidden are passed over, so only what the player would see is compared.
  for (const auto& row : window->Rows()) {
    if (row && row->gameObject().activeInHierarchy())
      rows.push_back(TextOf(row->WidgetObject(MoreGameItem::kTextGameName)));
  }
  EXPECT_THAT(rows, ElementsAre("Alpha", "Beta"));
  ASSERT_TRUE(TapAndSettle(window->Rows()[1]->WidgetObject(MoreGameItem::kButtonInstall)));
  // The list's address is compared in full because it ends with the package. The featured panel
  // and the icon add a referrer, so theirs are matched only by how they begin.
  EXPECT_THAT(Opened(), ElementsAre(::testing::_, ::testing::_, "market://details?id=com.beta"));
  ASSERT_TRUE(TapAndSettle(window->WidgetObject(MoreGamePlane::kButtonClose)));
  EXPECT_FALSE(Shown(&window->gameObject()));
}

// When the lobby puts up the featured panel by itself: once per run at start when the featured
// settings ask for it, and after a match's interstitial once the interval of matches was played.
struct FeaturedCase {
  // Also becomes the test's name, so it must differ from row to row.
  const char* what;
  bool settingsDownloaded;
  bool atStart;    // the settings ask for a showing at start
  bool fromMatch;  // the lobby is entered from a match's results
  int playedSinceLastShowing;
  bool shown;
};

class FeaturedOnArrival : public LobbyPromotionTest, public ::testing::WithParamInterface<FeaturedCase> {};

TEST_P(FeaturedOnArrival, ShowsWhenDue) {
  const FeaturedCase& c = GetParam();
  Prepare(c.settingsDownloaded);
  // With an interval of 3, three matches played make the panel due and two do not.
  manager->showInterval = 3;
  LoadingOnces& boot = Boot();
  boot.isFirstAppShowHighRecommented = c.atStart;
  boot.isShowAdsFromSettlement = c.fromMatch;
  boot.alreadyPlayTimes_AdHighly = c.playedSinceLastShowing;
  EnterMenu();
  EXPECT_EQ(FeaturedShown(), c.shown);
  // Only rows that show the panel can fail here: after a showing the start flag must be down, or
  // the panel would come up again on the next visit to the lobby.
  EXPECT_FALSE(boot.isFirstAppShowHighRecommented && c.shown) << "a showing at start happens once per run";
}

// The third row has 5 matches played, well past the interval, yet shows nothing, because the lobby
// was not entered from a match. The last row comes from a match with the interval passed, and the
// settings that have not arrived still hold the panel back.
INSTANTIATE_TEST_SUITE_P(
    Table, FeaturedOnArrival,
    ::testing::Values(FeaturedCase{"at start", true, true, false, 0, true},
                      FeaturedCase{"at start before the settings came", false, true, false, 0, false},
                      FeaturedCase{"not asked at start", true, false, false, 5, false},
                      FeaturedCase{"after the third match", true, false, true, 3, true},
                      FeaturedCase{"after the second match", true, false, true, 2, false},
                      FeaturedCase{"back from a match before the settings came", false, false, true, 5, false}),
    [](const auto& row) {
      std::string name = row.param.what;
      // Test names may hold only letters, digits and underscores, so "at start" becomes at_start.
      // The cast is needed because isalnum is undefined for negative char values.
      for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

}  // namespace
}  // namespace korvadine::test
