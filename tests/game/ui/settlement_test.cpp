/*
 * Ends shipped matches with chosen results and checks the results window: the reward, the video
 * bonuses, the level progress, the first-win gift, the weapon trial and the way into the shop.
 * Play() loads a match and installs recorders, WithAds() optionally adds a simulated ad network,
 * and End() sets the result and waits for the window; they run in that order. Tests then press
 * widgets and compare the window with the archive and with the recorded reports and events. The
 * archive carries over between Play() calls, so later matches in a test see what earlier ones
 * stored.
 */
#include "game/ui/settlement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime.h"
#include "engine/types.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_driver.h"
#include "game/ads/ad_iron_sources_manager.h"
#include "game/combat/weapon_handle_control.h"
#include "game/core/analytics.h"
#include "game/core/archive_data.h"
#include "game/core/game_const.h"
#include "game/core/game_language.h"
#include "game/core/game_utility.h"
#include "game/core/online_reports.h"
#include "game/core/weapon_item.h"
#include "game/core/weapon_manager.h"
#include "game/match/game_manager.h"
#include "game/ui/asset_coin.h"
#include "game/ui/rotate_model.h"
#include "game/ui/shop_plane.h"
#include "game/ui/try_weapon_plane.h"
#include "game/ui/ui_game_controller.h"
#include "kits/fpc/player_damage_handler.h"
#include "services/ads/simulated_ad_network.h"
#include "tests/game/recording_analytics.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {
namespace {

using services::ads::ViewerEnding;
using ::testing::ElementsAre;

// What the window told the online services and the analytics, as "<board> <value>", "version"
// and event names.
class RecordingReports : public OnlineReports {
 public:
  // The list is shared because Install() takes ownership of this object; the fixture keeps its own
  // handle to read what was sent.
  explicit RecordingReports(std::shared_ptr<std::vector<std::string>> sent) : sent_(std::move(sent)) {}
  void UpdateCurrentGameLeaderboard(int value, LeaderBoardType type) override {
    sent_->push_back(std::string(ToString(type)) + " " + std::to_string(value));
  }
  void AddLocalDataVersion() override { sent_->push_back("version"); }

 private:
  std::shared_ptr<std::vector<std::string>> sent_;
};

// A shipped match scene ended by its driver; the results window read and pressed as the player
// would.
class SettlementTest : public ShippedContentTest {
 protected:
  // A fresh runtime on the same data folder, so the archive carries over from a previous match.
  // Past the first level unless asked: a first win there brings the gift pop-up over the window.
  void Play(GameType mode = GameType::Normal, const std::string& scene = "Outpost",
            const std::string& map = "ChooseMapBtn1", int level = 5) {
    PlayMatchScene(scene, mode, map, level);
    gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    rt().Find("Player")->GetComponent<kits::PlayerDamageHandler>()->SetEnabled(false);
    // Both lists are new for each match, so a test that plays several compares the last one alone.
    reports = std::make_shared<std::vector<std::string>>();
    events = std::make_shared<std::vector<std::string>>();
    // Installed after the scene has loaded, so calls made during loading are not recorded.
    OnlineReports::Install(std::make_unique<RecordingReports>(reports));
    AnalyticsSink::Install(std::make_unique<RecordingSink>(events));
  }
  // The ad manager on the seeded network; its rewarded video is loaded a second later.
  void WithAds(ViewerEnding viewer) {
    services::ads::NetworkSettings settings;
    settings.viewer = viewer;
    // The viewer's behaviour is set before the ad manager exists, so the first video already
    // follows it.
    services::ads::SimulatedAdNetwork::Of(rt()).Configure(settings);
    rt().CreateGameObject("AdIronSourcesManager")->AddComponent<AdIronSourcesManager>();
  }
  // The driver's own end of the match: the result, then the window 2 s later.
  void End(bool isSuccess, int kills = 0, int headshots = 0) {
    // The counts go in before the result is set, since the reward and the reports are worked out
    // from them.
    gm->killEnemyNum = kills;
    gm->headshotNum = headshots;
    gm->SetCurrentGameResult(isSuccess ? GameResult::Win : GameResult::Fail);
    // The limit of 2.5 s leaves half a second to spare over the usual delay; the check below fails
    // if the window is late.
    rt().RunUntil([] { return Settlement::instance.get() != nullptr; }, 2.5);
    window = Settlement::instance.get();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->gameObject().activeInHierarchy());
  }

  engine::GameObject* Widget(Settlement::Widget w) { return window->WidgetObject(w); }
  bool Shown(Settlement::Widget w) { return Widget(w) && Widget(w)->activeInHierarchy(); }
  // Compares the text as the player sees it, without rich-text tags.
  std::string Seen(Settlement::Widget w) {
    return engine::ui::StripRichText(Widget(w)->GetComponent<engine::ui::Text>()->text);
  }
  bool Tap(engine::GameObject* o) { return engine::ui::Tap(rt(), engine::detail::ObjectPath(o)); }
  bool Tap(Settlement::Widget w) { return Tap(Widget(w)); }
  TryWeaponPlane& Trial() { return *Widget(Settlement::kTryWeaponPlane)->GetComponent<TryWeaponPlane>(); }
  void Wait(double seconds) {
    // The condition is never true, so the full time is always run.
    rt().RunUntil([] { return false; }, seconds);
  }
  static int Money() { return ArchiveData::GetInstance()->GetPlayerMoney(); }
  static const WeaponItem& Weapon(const std::string& name) {
    const WeaponItem* w = FindWeaponItem(WeaponManager::Instance->weapons, name);
    EXPECT_NE(w, nullptr) << name;
    return *w;
  }

  GameManager* gm = nullptr;
  Settlement* window = nullptr;
  std::shared_ptr<std::vector<std::string>> reports;
  std::shared_ptr<std::vector<std::string>> events;
};

TEST_F(SettlementTest, RewardCountsUpOverFiftyFramesAndTheDoubleBonusPaysOnlyTheMissingHalf) {
  Play();
  WithAds(ViewerEnding::Watch);
  const int before = Money();
  End(true, 5, 2);
  // Headshots are part of the kills: of the 5, 2 pay 300 and the other 3 pay 150, which makes 600
  // + 450 = 1050.
  EXPECT_EQ(Money(), before + 1050) << "2 x 300 + 3 x 150, paid at once";
  EXPECT_EQ(Seen(Settlement::kTextKillNum), "5");
  EXPECT_EQ(Seen(Settlement::kTextHeadshotNum), "2");
  // 1050 over 50 frames is 21 a frame, and the first step has already been taken when End()
  // returns.
  EXPECT_EQ(Seen(Settlement::kTextReward), "21");
  Frames(48);
  // 1 + 48 = 49 steps of 21 make 1029; the next frame brings the full 1050.
  EXPECT_EQ(Seen(Settlement::kTextReward), "1029");
  Frames(1);
  EXPECT_EQ(Seen(Settlement::kTextReward), "1050");
  EXPECT_FALSE(Shown(Settlement::kImageDefuse));

  // Covers the second the video needs to load; the button is offered only when there is a video.
  Wait(1.5);
  ASSERT_TRUE(Shown(Settlement::kButtonDoubleReward)) << "a video is loaded";
  ASSERT_TRUE(Tap(Settlement::kButtonDoubleReward));
  // The number counts up again to the doubled reward; two more frames leave room for the video's
  // answer to arrive.
  Frames(Settlement::kCountFrames + 2);
  EXPECT_EQ(Seen(Settlement::kTextReward), "2100");
  // The bonus adds another 1050, not 2100, because the first half was paid when the window came
  // up.
  EXPECT_EQ(Money(), before + 2100) << "twice the reward in all";
  EXPECT_FALSE(Shown(Settlement::kButtonDoubleReward));
  Wait(1.5);
  EXPECT_FALSE(Shown(Settlement::kButtonDoubleReward)) << "taken once";
  // Calls the handler directly, past the hidden button, to show that the handler itself refuses a
  // second payment.
  window->OnDoubleClicked();
  Wait(0.5);
  EXPECT_EQ(Money(), before + 2100);
  // One start and one success: the refused second call did not even begin a video.
  EXPECT_THAT(*events, ElementsAre("Event_WatchRewardVideoAds_Settlement", "Event_WatchVideoAdsSuccess_Settlement"));
}

TEST_F(SettlementTest, AVideoThatIsClosedOrFailsGrantsNothing) {
  for (ViewerEnding viewer : {ViewerEnding::Close, ViewerEnding::Fail}) {
    SCOPED_TRACE(services::ads::ToString(viewer));
    Play();
    WithAds(viewer);
    End(true, 5, 2);
    Wait(1.5);
    // Read after the match reward has been paid, so any later change could only come from a video.
    const int money = Money();
    const int kits = ArchiveData::GetInstance()->GetPlayerMedicalKitNum();
    ASSERT_TRUE(Tap(Settlement::kButtonDoubleReward));
    Wait(2.5);  // the next video loads
    ASSERT_TRUE(Tap(Settlement::kButtonAddMedicalKit));
    Wait(2.5);
    EXPECT_EQ(Money(), money);
    EXPECT_EQ(Seen(Settlement::kTextReward), "1050");
    EXPECT_EQ(ArchiveData::GetInstance()->GetPlayerMedicalKitNum(), kits);
    EXPECT_FALSE(Shown(Settlement::kRecieveReward));
    EXPECT_TRUE(Shown(Settlement::kButtonDoubleReward)) << "still on offer";
    EXPECT_TRUE(Shown(Settlement::kButtonAddMedicalKit)) << "still on offer";
    // The starts are reported for both buttons, but no success event may follow.
    EXPECT_THAT(*events, ElementsAre("Event_WatchRewardVideoAds_Settlement",
                                     "Event_WatchRewardVideoAds_Settlement_AddMedicalKit"));
  }
}

TEST_F(SettlementTest, TheMedicalKitBonusGivesTwoKitsThroughTheGiftPopUp) {
  Play();
  WithAds(ViewerEnding::Watch);
  // A lost match without kills: the kit bonus does not depend on winning.
  End(false);
  Wait(1.5);
  const int kits = ArchiveData::GetInstance()->GetPlayerMedicalKitNum();
  ASSERT_TRUE(Tap(Settlement::kButtonAddMedicalKit));
  Frames(2);
  EXPECT_EQ(ArchiveData::GetInstance()->GetPlayerMedicalKitNum(), kits + 2);
  EXPECT_TRUE(Shown(Settlement::kRecieveReward));
  EXPECT_TRUE(Shown(Settlement::kImageMedicalImg));
  // The pop-up is shared with other gifts, so the pictures that do not belong to this one must be
  // hidden.
  EXPECT_FALSE(Shown(Settlement::kImageCoinImg));
  EXPECT_EQ(Seen(Settlement::kTextRecievedNum), "X2");
  EXPECT_FALSE(Shown(Settlement::kButtonAddMedicalKit));
  EXPECT_THAT(*events, ElementsAre("Event_WatchRewardVideoAds_Settlement_AddMedicalKit",
                                   "Event_WatchVideoAdsSuccess_Settlement_AddMedicalKit"));
}

TEST_F(SettlementTest, DefuseWinPaysEightHundredPerDefusedBomb) {
  Play(GameType::Defuse, "Depot");
  // Set before End(), like the kill counts, for the window to count it.
  gm->defuseBombNum = 3;
  const int before = Money();
  End(true);
  EXPECT_TRUE(Shown(Settlement::kImageDefuse));
  EXPECT_EQ(Seen(Settlement::kTextDefuseNum), "X3");
  EXPECT_EQ(Seen(Settlement::kTextDefuseReward), "2400");
  // 3 x 800 = 2400. No kills were set, so the bombs are the whole reward.
  EXPECT_EQ(Money(), before + 2400);
}

TEST_F(SettlementTest, ReportsTheMatchCountsOnceAndNoHeadshotsWithoutHeadshots) {
  struct Case {
    GameType mode;
    const char* scene;
    int kills, headshots, defused;
    // The exact reports in the order they are sent.
    std::vector<std::string> sent;
  };
  // The headshot report is left out at 0 and otherwise follows the version step; a defuse match
  // adds its bombs at the end.
  const std::vector<Case> cases{
      {GameType::Normal, "Outpost", 3, 0, 0, {"Kill 3", "version"}},
      {GameType::Normal, "Outpost", 5, 2, 0, {"Kill 5", "version", "HeadShot 2"}},
      {GameType::Defuse, "Depot", 1, 1, 2, {"Kill 1", "version", "HeadShot 1", "Defuse 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene + std::string(" ") + std::to_string(c.headshots));
    Play(c.mode, c.scene);
    gm->defuseBombNum = c.defused;
    End(true, c.kills, c.headshots);
    // Gives a repeated or late report time to arrive, which the exact comparison would then catch.
    Wait(0.5);
    EXPECT_EQ(*reports, c.sent);
  }
}

TEST_F(SettlementTest, LevelCaptionsAndButtonsFollowTheResultAndTheLanguage) {
  struct Case {
    const char* map;
    GameLanguage language;
    bool isSuccess;
    int level, levelAfter;
    const char* caption;
  };
  // A win raises the level by one (7 to 8) but not beyond 40, and a loss keeps it. Each case uses
  // its own map, so stored levels do not mix.
  for (const Case c : {Case{"ChooseMapBtn1", GameLanguage::English, true, 40, 40, "Next"},
                       Case{"ChooseMapBtn2", GameLanguage::Japanese, false, 7, 7, "新たに始める"},
                       Case{"ChooseMapBtn3", GameLanguage::Portuguese, true, 7, 8, "Próximo nível"},
                       Case{"ChooseMapBtn4", GameLanguage::ChineseTraditional, false, 12, 12, "重新開始"}}) {
    SCOPED_TRACE(c.caption);
    Play(GameType::Normal, "Outpost", c.map, c.level);
    // Set between Play() and End(): the running match is already loaded, and the window is still
    // to be built with its captions.
    SetCurrentGameLanguage(c.language);
    End(c.isSuccess);
    EXPECT_EQ(GameConst::GetInstance()->currentMapLevel, c.levelAfter);
    EXPECT_EQ(ArchiveData::GetInstance()->GetMapLevel(c.map, GameType::Normal), c.levelAfter);
    EXPECT_EQ(Shown(Settlement::kButtonNext), c.isSuccess);
    EXPECT_EQ(Shown(Settlement::kButtonReplay), !c.isSuccess);
    EXPECT_EQ(Shown(Settlement::kTitleWin), c.isSuccess);
    EXPECT_EQ(Shown(Settlement::kTitleLose), !c.isSuccess);
    EXPECT_EQ(Seen(c.isSuccess ? Settlement::kTextContinue : Settlement::kTextRestart), c.caption);
    EXPECT_EQ(Seen(Settlement::kTextGameTime), GameUtility::SecondToMinute(gm->GameTimeLeft()));
  }
}

TEST_F(SettlementTest, AWinMovesOnFromTheMatchsMapAndLevelNotTheSelectionsOfTheMoment) {
  struct Case {
    bool isSuccess;
    int levelAfter;
  };
  for (const Case c : {Case{false, 6}, Case{true, 7}}) {
    SCOPED_TRACE(c.isSuccess ? "win" : "loss");
    Play(GameType::Defuse, "Outpost", "ChooseMapBtn_Defuse2", 6);
    GameConst* selection = GameConst::GetInstance();
    // Changes the selection in the middle of the match, as a trap: the result must still count for
    // Defuse2 at level 6.
    selection->currentMapName = "ChooseMapBtn_Defuse3";
    selection->currentMapLevel = 20;
    End(c.isSuccess);
    // The selection's level is overwritten from the match, giving 6 or 7, never 20 or 21.
    EXPECT_EQ(selection->currentMapLevel, c.levelAfter);
    EXPECT_EQ(ArchiveData::GetInstance()->GetMapLevel("ChooseMapBtn_Defuse2", GameType::Defuse), c.levelAfter);
    // The map selected in between must stay at its starting level.
    EXPECT_EQ(ArchiveData::GetInstance()->GetMapLevel("ChooseMapBtn_Defuse3", GameType::Defuse), 1);
  }
}

TEST_F(SettlementTest, TheFirstLevelOneWinOutsideChallengeGivesTheAwpOnce) {
  Play(GameType::Challenge, "Challenge", "ChooseMapBtn1", 1);
  End(true);
  Wait(2.5);
  EXPECT_FALSE(Shown(Settlement::kRecieveReward)) << "not in Challenge";
  // The flag stays unset, so the win in Challenge does not use up the gift and the next match can
  // still give it.
  EXPECT_FALSE(ArchiveData::GetInstance()->GetIsRewardAWP());

  // Another map: the stored level is the map's whatever the mode.
  Play(GameType::Normal, "Outpost", "ChooseMapBtn2", 1);
  EXPECT_FALSE(Weapon("AWP").owned);
  End(true);
  // Brackets the delay: nothing 1.9 s after the window is there, the gift at 2.1 s.
  Wait(1.9);
  EXPECT_FALSE(Shown(Settlement::kRecieveReward));
  Wait(0.2);
  ASSERT_TRUE(Shown(Settlement::kRecieveReward));
  EXPECT_EQ(Seen(Settlement::kTextRecievedNum), "AWP");
  EXPECT_FALSE(Shown(Settlement::kImageCoinImg));
  EXPECT_FALSE(Shown(Settlement::kImageMedicalImg));
  EXPECT_TRUE(Weapon("AWP").owned);
  EXPECT_TRUE(ArchiveData::GetInstance()->GetIsRewardAWP());
  EXPECT_EQ(Widget(Settlement::kRotateModel)->GetComponent<RotateModel>()->TargetName(), "AWP");

  // Closing waits for the pop-up's animation.
  EXPECT_FALSE(Shown(Settlement::kTextClose));
  // This tap reaches the button but must not close the pop-up yet. The closing text appears when
  // the animation is over, and from then on the same tap works.
  ASSERT_TRUE(Tap(Settlement::kButtonCloseGift));
  EXPECT_TRUE(Shown(Settlement::kRecieveReward));
  Wait(0.4);
  EXPECT_TRUE(Shown(Settlement::kTextClose));
  EXPECT_TRUE(Shown(Settlement::kShanxian1));
  ASSERT_TRUE(Tap(Settlement::kButtonCloseGift));
  EXPECT_FALSE(Shown(Settlement::kRecieveReward));

  // Again a level 1 win on an unplayed map, so the stored flag is what holds the gift back, while
  // the level still moves on to 2.
  Play(GameType::Normal, "Outpost", "ChooseMapBtn3", 1);
  End(true);
  Wait(2.5);
  EXPECT_FALSE(Shown(Settlement::kRecieveReward)) << "never again";
  EXPECT_EQ(ArchiveData::GetInstance()->GetMapLevel("ChooseMapBtn3", GameType::Normal), 2);
}

TEST_F(SettlementTest, TheTrialOffersAnUnownedWeaponTheNotedOneOrTheGrenade) {
  struct Case {
    const char* what;
    bool ownAll;
    const char* noted;  // the archive's trial weapon
    bool watchable;
  };
  // The grenade row has to stay last: the lines after the loop go on with its match and window.
  for (const Case c : {Case{"an unowned weapon", false, "", true}, Case{"the noted weapon", false, "M4A1", false},
                       Case{"the grenade", true, "", true}}) {
    SCOPED_TRACE(c.what);
    Play();
    WithAds(ViewerEnding::Watch);
    Frames(2);  // the match hands out (and clears) a stored trial weapon first
    ArchiveData::GetInstance()->SetPlayerTryWeaponName(c.noted);
    if (c.ownAll) {
      // With nothing left unowned the offer falls back to the grenade.
      for (const WeaponItem* w : WeaponManager::Instance->weapons) w->owned = true;
    }
    End(true);
    ASSERT_NE(Trial().Weapon(), nullptr);
    const WeaponItem& offered = *Trial().Weapon();
    if (c.ownAll) {
      EXPECT_EQ(offered.Name(), "Grenade");
    } else if (*c.noted) {
      EXPECT_EQ(offered.Name(), c.noted);
    } else {
      EXPECT_FALSE(offered.owned);
      EXPECT_TRUE(offered.isCanTryWeapon);
      EXPECT_NE(offered.Name(), "Grenade");
    }
    Wait(1.5);
    ASSERT_TRUE(Shown(Settlement::kTryWeaponPlane)) << "a video is loaded";
    EXPECT_EQ(engine::ui::StripRichText(
                  Trial().WidgetObject(TryWeaponPlane::kTextWeaponName)->GetComponent<engine::ui::Text>()->text),
              offered.Name());
    engine::GameObject* watch = Trial().WidgetObject(TryWeaponPlane::kButtonWatchVideo);
    // Button and icon exclude each other: a weapon already noted for trial shows its icon and
    // offers no video.
    EXPECT_EQ(watch->activeInHierarchy(), c.watchable);
    EXPECT_EQ(Trial().WidgetObject(TryWeaponPlane::kImageWeaponIcon)->activeInHierarchy(), !c.watchable);
  }

  // The grenade case is still on screen: taking it.
  const int grenades = ArchiveData::GetInstance()->GetGrenadeNum();
  ASSERT_TRUE(Tap(Trial().WidgetObject(TryWeaponPlane::kButtonWatchVideo)));
  Frames(2);
  // Taking the grenade trial adds five at once and also notes it as the trial weapon.
  EXPECT_EQ(ArchiveData::GetInstance()->GetGrenadeNum(), grenades + 5);
  EXPECT_EQ(ArchiveData::GetInstance()->GetPlayerTryWeaponName(), "Grenade");
  EXPECT_TRUE(window->hadGotTryWeapon);
  engine::GameObject* count = Trial().WidgetObject(TryWeaponPlane::kTextGrenadeNum);
  EXPECT_TRUE(count->activeInHierarchy());
  EXPECT_EQ(count->GetComponent<engine::ui::Text>()->text, "X5");
  EXPECT_FALSE(Trial().WidgetObject(TryWeaponPlane::kButtonWatchVideo)->activeInHierarchy());
  // Time for the window to refresh its offers; a trial that was taken must not disappear with
  // them.
  Wait(1);
  EXPECT_TRUE(Shown(Settlement::kTryWeaponPlane)) << "a taken trial stays shown";
  // Past the hidden button again: the handler itself must refuse a second grant.
  Trial().OnClickWatchAds();
  Frames(2);
  EXPECT_EQ(ArchiveData::GetInstance()->GetGrenadeNum(), grenades + 5) << "taken once";
}

TEST_F(SettlementTest, UpgradeOpensTheShopOnTheMatchStackWhereABoughtGunReachesTheMatch) {
  Play();
  End(true);
  // Exactly the price of the gun bought below, so the purchase has to leave 0.
  ArchiveData::GetInstance()->SetPlayerMoney(3000);
  ASSERT_TRUE(Tap(Settlement::kButtonUpgrade));
  UIGameController& windows = *UIGameController::GetInstance();
  ASSERT_EQ(windows.GetCurrentUIType(), UIType::ShopPlane);
  ShopPlane& shop = *ShopPlane::instance.get();
  auto shopTap = [&](ShopPlane::Widget w) { return Tap(shop.WidgetObject(w)); };
  EXPECT_TRUE(shop.WidgetObject(ShopPlane::kTop)->activeInHierarchy()) << "the match has no lobby bar";
  // One frame for the shop's coin counter to take up the amount.
  Frames(1);
  const auto* coins = GameUtility::FindDeepChild<engine::ui::Text>(&shop.gameObject(), AssetCoin::kTextName);
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->text, "3000");

  WeaponHandleControl& hands = *WeaponHandleControl::Instance.get();
  EXPECT_FALSE(hands.SetWeaponByName("AK47")) << "not in the kit's hands before it is bought";
  // Four steps lead from the item shown first to the AK47. This depends on the order of the shop's
  // list, and the next check reports it if that changes.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(shopTap(ShopPlane::kButtonNext));
  ASSERT_EQ(shop.CurrentItem()->Name(), "AK47");
  // Stops game time to show that buying works without it, and to give the way back something to
  // restore.
  rt().time().SetTimeScale(0);
  ASSERT_TRUE(shopTap(ShopPlane::kButtonBuy));
  EXPECT_EQ(Money(), 0);
  EXPECT_TRUE(Weapon("AK47").owned);
  // The same call that failed before the purchase now succeeds, so the gun reached the running
  // match without a reload.
  EXPECT_TRUE(hands.SetWeaponByName("AK47"));

  ASSERT_TRUE(shopTap(ShopPlane::kButtonBack));
  EXPECT_EQ(windows.GetCurrentUIType(), UIType::Settlement);
  // Leaving the shop sets time running again, although the test had stopped it.
  EXPECT_EQ(rt().time().timeScale(), 1);
  EXPECT_TRUE(window->gameObject().activeInHierarchy());
}

}  // namespace
}  // namespace korvadine::test
