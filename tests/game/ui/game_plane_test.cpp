/*
 * Plays shipped match scenes and checks what the HUD draws and what its buttons do. Play loads a
 * scene and keeps the HUD and the game manager; a test then changes the match through the manager,
 * the player's components or an event, and reads the widgets back as text, fill, sprite or
 * visibility. Game time moves only when the test runs frames, so a countdown can be checked on the
 * frame before it ends and on the one that ends it. Video answers come from a script the test
 * holds, so a revival can be granted or refused at will.
 */
#include "game/ui/game_plane.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "engine/types.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_driver.h"
#include "game/combat/c4_explosion_competitive.h"
#include "game/combat/weapon_handle_control.h"
#include "game/core/analytics.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_const.h"
#include "game/core/resource_manager.h"
#include "game/core/reward_video.h"
#include "game/core/weapon_item.h"
#include "game/match/game_manager.h"
#include "game/match/match_screens.h"
#include "game/ui/ui_game_controller.h"
#include "kits/fpc/inventory.h"
#include "kits/fpc/player_damage_handler.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/weapon.h"
#include "kits/fpc/weapon_handler.h"
#include "tests/game/recording_analytics.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {
namespace {

// A rewarded video the test loads and answers.
struct VideoScript {
  // Read afresh at each question, so a test can withdraw the video after the offer has opened.
  bool loaded = true;
  bool succeeds = true;
  int shown = 0;
};
// Answers inside ShowRewardVideo itself, so the outcome is known by the time the tap returns and
// no frames are needed. The script is shared because Install takes ownership of the video, while
// the test still has to change the script and read the count.
class ScriptedVideo : public RewardVideo {
 public:
  explicit ScriptedVideo(std::shared_ptr<VideoScript> script) : script_(std::move(script)) {}
  bool IsRewardVideoLoaded() override { return script_->loaded; }
  void ShowRewardVideo(const engine::Component&, std::function<void(bool)> callback) override {
    ++script_->shown;
    callback(script_->succeeds);
  }

 private:
  std::shared_ptr<VideoScript> script_;
};

// A shipped match scene with its HUD, read and pressed as the player would.
class GamePlaneTest : public ShippedContentTest {
 protected:
  // Each frame lasts exactly 1/fps s, which lets the tests count seconds in frames: fps * 5 frames
  // are five seconds.
  engine::RuntimeConfig config() override {
    auto c = ShippedContentTest::config();
    c.frameStep = 1.0 / fps;
    return c;
  }
  // Fetches the HUD and the manager anew each time, because tests that loop over cases call Play
  // once per case and the pointers of the previous scene must not be used again. The assertion
  // leaves only this helper, not the calling test.
  void Play(const std::string& scene, GameType mode = GameType::Normal, const std::string& map = {}, int level = 1) {
    PlayMatchScene(scene, mode, map, level);
    hud = GamePlane::instance.get();
    gm = GameManager::Instance.get();
    ASSERT_TRUE(hud && gm);
  }
  engine::GameObject* Widget(GamePlane::Widget w) { return hud->WidgetObject(w); }
  bool Shown(GamePlane::Widget w) { return Widget(w) && Widget(w)->activeInHierarchy(); }
  // The text as drawn: rich-text tags gone.
  std::string Seen(GamePlane::Widget w) {
    return engine::ui::StripRichText(Widget(w)->GetComponent<engine::ui::Text>()->text);
  }
  std::string Raw(GamePlane::Widget w) { return Widget(w)->GetComponent<engine::ui::Text>()->text; }
  float Fill(GamePlane::Widget w) { return Widget(w)->GetComponent<engine::ui::Image>()->fillAmount(); }
  bool Tap(GamePlane::Widget w) { return engine::ui::Tap(rt(), engine::detail::ObjectPath(Widget(w))); }
  engine::GameObject& Player() { return *rt().Find("Player"); }
  kits::PlayerDamageHandler& Damage() { return *Player().GetComponent<kits::PlayerDamageHandler>(); }
  kits::PlayerEventHub& Hub() { return *Player().GetComponent<kits::PlayerEventHub>(); }
  // Puts the weapon's item into the inventory before selecting it, so the test does not depend on
  // what the player starts with. The half second afterwards gives the change of weapon time to
  // play out.
  void Wield(const std::string& name) {
    kits::WeaponHandler& hands = *Player().GetComponentInChildren<kits::WeaponHandler>(true);
    kits::Weapon* weapon = hands.FindWeapon(name);
    ASSERT_NE(weapon, nullptr) << name;
    hands.inventory()->TryGiveItem(*weapon->itemType, 1);
    ASSERT_TRUE(WeaponHandleControl::Instance->SetWeaponByName(name)) << name;
    Wait(0.5);
  }
  // Nobody hurts the player while a test watches a long countdown.
  void Shield() { Damage().SetEnabled(false); }
  void Wait(double seconds) {
    // The condition is never true, so the full time always passes.
    rt().RunUntil([] { return false; }, seconds);
  }

  // Frames per second of the next Play.
  int fps = 60;
  GamePlane* hud = nullptr;
  GameManager* gm = nullptr;
};

// The two cases run in one match and share its kits: at 95 the tap is refused and 3 remain, then
// at 94 one is used, which leaves 2 and fills health to 100.
TEST_F(GamePlaneTest, MedicalKitButtonHelpsOnlyAtNinetyFourOrLess) {
  Play("Outpost");
  ArchiveData::GetInstance()->SetPlayerMedicalKitNum(3, true);
  Events().TriggerEvent(EventStringEnum::OnMedicalKitNumChanged);
  // No frame runs between the event and this check, so the HUD has to redraw the number while
  // handling the event.
  EXPECT_EQ(Seen(GamePlane::kTextMedicalKitNum), "3");
  EXPECT_FALSE(Shown(GamePlane::kImageMedicalKitBuy));
  struct Case {
    float health;
    int kitsAfter;
    int healthAfter;
  };
  for (const Case c : {Case{95, 3, 95}, Case{94, 2, 100}}) {
    Damage().SetHealth(c.health);
    ASSERT_TRUE(Tap(GamePlane::kButtonAddMedicalKit)) << "the button lies uncovered on its own rect";
    Frames(1);
    EXPECT_EQ(ArchiveData::GetInstance()->GetPlayerMedicalKitNum(), c.kitsAfter) << c.health;
    EXPECT_EQ(gm->GetPlayerHealth(), c.healthAfter) << c.health;
    EXPECT_EQ(Seen(GamePlane::kTextHealth), std::to_string(c.healthAfter)) << c.health;
    EXPECT_EQ(Seen(GamePlane::kTextMedicalKitNum), std::to_string(c.kitsAfter)) << c.health;
  }
}

TEST_F(GamePlaneTest, EveryButtonIsTappableOnItsOwnRect) {
  Play("Outpost");
  for (const GamePlane::Widget w :
       {GamePlane::kButtonPause, GamePlane::kButtonChangeWeapon, GamePlane::kButtonChangeWeapon2,
        GamePlane::kButtonCrossHairBtn, GamePlane::kButtonAutoFire, GamePlane::kButtonGrenadeBtn,
        GamePlane::kButtonAddMedicalKit}) {
    // The buttons are looked up, not pressed, so opening the pause window for one cannot cover the
    // next.
    EXPECT_NE(engine::ui::FindTappable(rt(), engine::detail::ObjectPath(Widget(w))), nullptr)
        << GamePlane::kWidgetNames[w];
  }
}

// Wave 7 takes the ordinary banner and reads 7/10. Wave 11 takes the boss banner, and its number
// is held at 10/10.
TEST_F(GamePlaneTest, ChallengeBannersShowTheWaveDigitsAndCapTheWaveAtTen) {
  Play("Challenge", GameType::Challenge);
  ResourceManager* resources = ResourceManager::GetInstance();
  struct Case {
    int wave;
    GamePlane::Widget banner;
    GamePlane::Widget other;
    const char* value;
  };
  for (const Case c : {Case{7, GamePlane::kImageWaveChanged, GamePlane::kImageBossComing, "7/10"},
                       Case{11, GamePlane::kImageBossComing, GamePlane::kImageWaveChanged, "10/10"}}) {
    Wait(3);  // the previous banner is gone
    Events().TriggerEvent(EventStringEnum::OnChallengeWaveChanged, c.wave);
    Frames(1);
    EXPECT_TRUE(Shown(c.banner)) << c.wave;
    EXPECT_FALSE(Shown(c.other)) << c.wave;
    EXPECT_EQ(Seen(GamePlane::kTextWave), "Wave:");
    EXPECT_EQ(Seen(GamePlane::kTextWaveOrLevel), c.value);
  }
  // Wave 7's digits stayed on the wave banner.
  EXPECT_EQ(Widget(GamePlane::kImageWaveNum1)->GetComponent<engine::ui::Image>()->sprite, resources->GetNumSprite(7));
  // A wave of one digit sets the second image to 0. The boss banner for wave 11 came later and
  // left both digits alone.
  EXPECT_EQ(Widget(GamePlane::kImageWaveNum2)->GetComponent<engine::ui::Image>()->sprite, resources->GetNumSprite(0));
  // If the two sprites were equal, for example both null, the digit checks above would prove
  // nothing.
  EXPECT_NE(resources->GetNumSprite(7), resources->GetNumSprite(0));
  Wait(3);
  EXPECT_FALSE(Shown(GamePlane::kImageBossComing)) << "the banner hides after its animation";
}

// Five seconds of game time whatever the frame rate, shown in steps of 0.01 s.
TEST_F(GamePlaneTest, DefuseBarFillsInFiveSecondsUnlessTheZoneIsLeft) {
  struct Case {
    int fps;
    float fillOneFrameLater;  // after 2.5 s and one more frame
  };
  // The fill follows elapsed time cut down to 0.01 s. After 2.5 s and one frame, 60 fps is at
  // 2.5167 s, cut to 2.51, and 2.51 / 5 = 0.502. At 30 fps 2.5333 s becomes 2.53, which gives
  // 0.506. At 144 fps 2.5069 s is still 2.50, so the fill stays at 0.5.
  for (const Case c : {Case{60, 0.502f}, Case{30, 0.506f}, Case{144, 0.5f}}) {
    SCOPED_TRACE(testing::Message() << c.fps << " fps");
    fps = c.fps;
    Play("Depot", GameType::Defuse);
    Shield();
    auto* bomb = rt().FindObjectOfType<C4Explosion_Competitive>();
    ASSERT_NE(bomb, nullptr);
    const int bombs = gm->C4BombNum();
    EXPECT_EQ(Seen(GamePlane::kTextC4BombNum), std::to_string(bombs) + "/" + std::to_string(gm->C4BombStartNum()));

    gm->OnPlayerEnterC4Area(true, bomb);
    Frames(c.fps * 5 / 2);
    EXPECT_TRUE(Shown(GamePlane::kC4SliderDefuse));
    EXPECT_FLOAT_EQ(Fill(GamePlane::kImageC4SliderDefuse), 0.5f);
    gm->OnPlayerEnterC4Area(true, bomb);
    Frames(1);
    EXPECT_FLOAT_EQ(Fill(GamePlane::kImageC4SliderDefuse), c.fillOneFrameLater)
        << "entering again does not restart the bar";
    gm->OnPlayerEnterC4Area(false, bomb);
    // Leaving has to empty and hide the bar at once, as no frame runs before these checks.
    EXPECT_FLOAT_EQ(Fill(GamePlane::kImageC4SliderDefuse), 0);
    EXPECT_FALSE(Shown(GamePlane::kC4SliderDefuse));
    Frames(10);
    EXPECT_EQ(gm->C4BombNum(), bombs) << "leaving cancels the pending step";

    gm->OnPlayerEnterC4Area(true, bomb);
    // One frame short of five seconds. The coarsest case, 30 fps, stands at 4.9667 s, cut to 4.96,
    // which fills 0.992 and so still passes the 0.99 check below.
    Frames(c.fps * 5 - 1);
    EXPECT_EQ(gm->C4BombNum(), bombs);
    EXPECT_GT(Fill(GamePlane::kImageC4SliderDefuse), 0.99f);
    Frames(1);
    EXPECT_EQ(gm->C4BombNum(), bombs - 1) << "the full bar defuses";
    EXPECT_FALSE(Shown(GamePlane::kC4SliderDefuse));
    EXPECT_FALSE(hud->isPlayingC4TimeReduce);
    EXPECT_EQ(Seen(GamePlane::kTextC4BombNum), std::to_string(bombs - 1) + "/" + std::to_string(gm->C4BombStartNum()));
  }
}

// The offer holds the death back until it is answered. Only a tap with a loaded video that is
// watched to the end revives the player; running out, finding no video or skipping it all let the
// death go through.
TEST_F(GamePlaneTest, RevivalOfferAnswersTheKitsDeath) {
  struct Case {
    const char* name;
    bool tap;
    bool loadedAtTap;
    bool succeeds;
    int framesToAnswer;  // after the death, or after the tap
    bool revived;
  };
  for (const Case c :
       {Case{"runs out", false, true, true, 300, false}, Case{"tap, no video", true, false, true, 0, false},
        Case{"tap, video watched", true, true, true, 0, true},
        Case{"tap, video skipped", true, true, false, 0, false}}) {
    SCOPED_TRACE(c.name);
    Play("Outpost");
    auto script = std::make_shared<VideoScript>();
    script->succeeds = c.succeeds;
    RewardVideo::Install(std::make_unique<ScriptedVideo>(script));
    // The sink goes in after the match has started, so the list holds only events sent from here
    // on. Both list and script are new for each case, which starts the counts at zero.
    auto sent = std::make_shared<std::vector<std::string>>();
    AnalyticsSink::Install(std::make_unique<RecordingSink>(sent));
    // Without a delay of its own, the death can be held back only by the offer.
    Damage().minDeathDelay = Damage().maxDeathDelay = 0;

    Damage().Damage(1000);
    Frames(1);
    ASSERT_TRUE(Shown(GamePlane::kRevivalPlane));
    EXPECT_FALSE(Hub().Dead.Active()) << "the death waits for the offer";
    if (c.tap) {
      // The video was loaded when the player died, which let the offer open; it may be gone only
      // now, at the tap.
      script->loaded = c.loadedAtTap;
      ASSERT_TRUE(Tap(GamePlane::kButtonRevival));
    } else {
      // One frame has already run since the death, so this brings the count to 299 of 300 with the
      // offer still open. The single frame below is the one that ends it.
      Frames(c.framesToAnswer - 2);
      EXPECT_FALSE(Hub().Dead.Active());
      EXPECT_GT(Fill(GamePlane::kImageRevivalPlaying), 0);
      Frames(1);
    }
    EXPECT_FALSE(Shown(GamePlane::kRevivalPlane));
    EXPECT_EQ(Hub().Dead.Active(), !c.revived);
    if (c.revived) {
      EXPECT_EQ(gm->GetPlayerHealth(), 100);
    } else {
      EXPECT_LE(gm->GetPlayerHealth(), 0);
    }
    EXPECT_EQ(sent->size(), c.revived ? 1u : 0u);
    if (c.revived) {
      EXPECT_EQ(sent->front(), "Event_Game_WatchAds_Revival_Success");
    }
    // A tap without a loaded video must not try to show one.
    EXPECT_EQ(script->shown, c.tap && c.loadedAtTap ? 1 : 0);
  }
}

// Half of five seconds is a whole number of frames at each rate: 75, 150 and 360. At 30 fps the
// steps are 75, 74 and 1 frames, so the offer is seen half empty, one frame before its end and
// right after it.
TEST_F(GamePlaneTest, RevivalOfferRunsOutAfterFiveSecondsAtAnyFrameRate) {
  for (const int rate : {30, 60, 144}) {
    SCOPED_TRACE(testing::Message() << rate << " fps");
    fps = rate;
    Play("Outpost");
    RewardVideo::Install(std::make_unique<ScriptedVideo>(std::make_shared<VideoScript>()));
    Damage().minDeathDelay = Damage().maxDeathDelay = 0;
    Damage().Damage(1000);
    Frames(rate * 5 / 2);
    EXPECT_FLOAT_EQ(Fill(GamePlane::kImageRevivalPlaying), 0.5f) << "the countdown empties the image";
    Frames(rate * 5 / 2 - 1);
    EXPECT_TRUE(Shown(GamePlane::kRevivalPlane));
    EXPECT_FALSE(Hub().Dead.Active());
    Frames(1);
    EXPECT_FALSE(Shown(GamePlane::kRevivalPlane));
    EXPECT_TRUE(Hub().Dead.Active());
  }
}

// No video is installed here and no frame runs after the damage, so the death has to come within
// the damage call itself.
TEST_F(GamePlaneTest, WithoutAVideoTheDeathFollowsAtOnce) {
  Play("Outpost");
  Damage().minDeathDelay = Damage().maxDeathDelay = 0;
  Damage().Damage(1000);
  EXPECT_TRUE(Hub().Dead.Active());
  EXPECT_FALSE(Shown(GamePlane::kRevivalPlane));
}

TEST_F(GamePlaneTest, RefillBarLeftEarlyAddsNothing) {
  for (const bool leave : {true, false}) {
    SCOPED_TRACE(leave ? "left after 1 s" : "stayed");
    Play("Outpost");
    Wield("Glock");
    kits::WeaponHandler& hands = *Player().GetComponentInChildren<kits::WeaponHandler>(true);
    kits::Inventory& inventory = *hands.inventory();
    const kits::Weapon* glock = hands.FindWeapon("Glock");
    // Empties the clip first, so that the five rounds given next are all it holds.
    inventory.TryRemoveUnits(*glock->unitType, inventory.CurrentWeaponClipCount());
    inventory.TryGiveUnits(*glock->unitType, 5);
    ASSERT_EQ(inventory.CurrentWeaponClipCount(), 5);
    const int target = WeaponHandleControl::Instance->GetCurrentWeaponItem()->bulletNum;
    // With a target of 5 or less, a finished refill could not be told from one that was left.
    ASSERT_GT(target, 5);
    MatchScreens::Installed()->WeaponReloadUIStart(2, true);
    EXPECT_TRUE(gm->isReloadWeaponBullet);
    // Both cases watch the clip for 3 s in all, so a refill still pending after the bar was
    // stopped would have time to show.
    Wait(1);
    if (leave) MatchScreens::Installed()->WeaponReloadUIStop();
    Wait(2);
    EXPECT_EQ(inventory.CurrentWeaponClipCount(), leave ? 5 : target);
    EXPECT_FALSE(gm->isReloadWeaponBullet) << "the bar is down";
  }
}

// The setting lives in two places: the stored preference and the manager's live flag. Zooming may
// switch off only the live flag, since the preference is what unzooming goes back to.
TEST_F(GamePlaneTest, ZoomSuspendsAutoFireAndUnzoomRestoresThePreference) {
  Play("Outpost");
  Wield("AWP");
  ArchiveData::GetInstance()->SetIsAutoAttack(true);
  gm->SetIsAutoAttack(true);
  const auto* look = Widget(GamePlane::kImageAutoFire)->GetComponent<engine::ui::Image>();
  for (const bool zoomed : {true, false}) {
    ASSERT_TRUE(zoomed ? Hub().Zoom.TryStart() : Hub().Zoom.TryStop());
    Frames(2);
    EXPECT_EQ(gm->IsAutoAttack(), !zoomed) << zoomed;
    EXPECT_EQ(Shown(GamePlane::kImageCanNotUseAutoFire), zoomed);
    // The button counts as looking on when its colour has full green and little red.
    EXPECT_EQ(look->color.g == 1 && look->color.r < 0.3f, !zoomed) << "the button looks on exactly when it is";
  }
  EXPECT_TRUE(ArchiveData::GetInstance()->GetIsAutoAttack()) << "the stored preference is untouched";
}

// The clock runs from the first tip. The second arrives at 0.1 s, the scale is read at 0.7 s, the
// box is still up at 2.9 s and is gone at 3.1 s.
TEST_F(GamePlaneTest, ASecondTipReplacesTheTextAndTheFirstTimerHidesTheBox) {
  Play("Outpost");
  Wait(4);  // the mode tip of the match start has come and gone
  ASSERT_FALSE(Shown(GamePlane::kModelToWinTips));
  engine::GameObject* box = Widget(GamePlane::kModelToWinTips);
  const auto seen = [&] { return box->GetComponentInChildren<engine::ui::Text>()->text; };
  hud->UpdateShowTips("first");
  Wait(0.1);
  hud->UpdateShowTips("second");
  EXPECT_EQ(seen(), "second");
  Wait(0.6);
  EXPECT_NEAR(box->transform().localScale().x, 0.9f, 1e-3f) << "the first tween ran on undisturbed";
  Wait(2.2);
  EXPECT_TRUE(Shown(GamePlane::kModelToWinTips));
  Wait(0.2);
  EXPECT_FALSE(Shown(GamePlane::kModelToWinTips)) << "3 s after the first tip";
  EXPECT_FALSE(hud->IsShowingTips());
}

TEST_F(GamePlaneTest, OutsideGamingTheEnemyCounterReadsZeroAndTheRestKeepsItsValues) {
  Play("Outpost");
  Wait(3);
  const std::string clock = Seen(GamePlane::kTextTime);
  const std::string health = Seen(GamePlane::kTextHealth);
  const std::string bullets = Seen(GamePlane::kTextBullet);
  // The counter must start above zero, or reading zero later would prove nothing. The space in the
  // comparison keeps a count such as 10 from being taken for 0.
  EXPECT_NE(Seen(GamePlane::kTextEnemyInfo).substr(0, 2), "0 ");
  for (const GameState state : {GameState::Pause, GameState::GameEnd}) {
    gm->SetCurrentGameState(state);
    // Health and clock are changed on purpose while the match is not in play: the HUD must go on
    // showing the texts read above, not 50 and 00:05.
    Damage().SetHealth(50);
    gm->SetGameTimeLeft(5);
    Frames(2);
    EXPECT_EQ(Seen(GamePlane::kTextEnemyInfo), "0 / " + std::to_string(gm->EnemiesCount()));
    EXPECT_EQ(Seen(GamePlane::kTextTime), clock);
    EXPECT_EQ(Seen(GamePlane::kTextHealth), health);
    EXPECT_EQ(Seen(GamePlane::kTextBullet), bullets);
  }
}

TEST_F(GamePlaneTest, CountersReadAsThePlayerSeesThem) {
  Play("Outpost");
  Frames(1);
  gm->SetGameTimeLeft(125);
  // The fraction is dropped before anything is drawn: 73.8 reads 73, and the bar fills to 0.73,
  // not 0.738.
  Damage().SetHealth(73.8f);
  Frames(1);
  WeaponHandleControl& weapons = *WeaponHandleControl::Instance;
  const int loaded = weapons.GetWeaponItemAmmoCount();
  const int reserve = weapons.GetCurrentWeaponItemAmmoClipCount();
  // Compared with its tags, because colour and size are part of what is checked here.
  EXPECT_EQ(Raw(GamePlane::kTextBullet), "<size=26><color=yellow>" + std::to_string(loaded) +
                                             "</color></size><size=22><color=ffffff>/" + std::to_string(reserve) +
                                             "</color></size>");
  EXPECT_EQ(Seen(GamePlane::kTextTime), "02:05");
  EXPECT_EQ(Seen(GamePlane::kTextHealth), "73");
  EXPECT_FLOAT_EQ(Fill(GamePlane::kImageHPSlider), 0.73f);
  EXPECT_EQ(Seen(GamePlane::kTextWeaponName), weapons.GetCurrentWeaponName());
  EXPECT_EQ(Seen(GamePlane::kTextWave), "Level:");
  EXPECT_EQ(Seen(GamePlane::kTextWaveOrLevel), std::to_string(GameConst::GetInstance()->currentMapLevel) + "/40");
  EXPECT_EQ(Seen(GamePlane::kTextEnemyInfo),
            std::to_string(gm->LivePeopleCount()) + " / " + std::to_string(gm->EnemiesCount()));
}

TEST_F(GamePlaneTest, BackKeyPausesOnceIntoTheSettingWindow) {
  Play("Outpost");
  UIGameController& windows = *UIGameController::GetInstance();
  rt().input().PressKey(engine::Key::Escape);
  Frames(1);
  EXPECT_EQ(windows.GetCurrentUIType(), UIType::Setting);
  rt().input().PressKey(engine::Key::Escape);
  Frames(1);
  // The second press may close the window or leave it open; both pass, as long as no other is
  // stacked on top.
  EXPECT_LE(windows.WindowStack().size(), 1u) << "a press while paused pushes no second window";
}

TEST_F(GamePlaneTest, TheMatchScreensGoWithTheHud) {
  Play("Outpost");
  ASSERT_NE(MatchScreens::Installed(), nullptr);
  // The test's HUD pointer must not be used after this.
  rt().Destroy(&hud->gameObject());
  Frames(1);
  EXPECT_EQ(MatchScreens::Installed(), nullptr) << "the match's calls only log from then on";
}

TEST_F(GamePlaneTest, TheLevelShownIsTheMatchsEvenWhenTheSelectionMovesOn) {
  Play("Outpost", GameType::Normal, "ChooseMapBtn2", 6);
  EXPECT_EQ(Seen(GamePlane::kTextWaveOrLevel), "6/40");
  // The text is redrawn by hand after the selection changes; without that call an unchanged label
  // would only show that nothing had refreshed it.
  GameConst::GetInstance()->currentMapLevel = 30;
  hud->UpdateWaveText();
  EXPECT_EQ(Seen(GamePlane::kTextWaveOrLevel), "6/40");
}

}  // namespace
}  // namespace korvadine::test
