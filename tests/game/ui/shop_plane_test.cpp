/*
 * Drives the shop window through simulated taps, toggles and drags, then reads back widget texts,
 * archive balances, stored preferences and the log. A shop test first calls OpenMenu, which builds
 * the catalogue and loads the menu scene, and then Open, which pushes the window; the widget
 * helpers go through ShopPlane::instance and so need Open to have run. Taps step through the
 * catalogue, spend coins and choose the gun for the next match. The coin counter is tested on an
 * object of its own, fed by balance changes in the archive.
 */
#include "game/ui/shop_plane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/device/prefs_store.h"
#include "engine/runtime.h"
#include "engine/types.h"
#include "engine/ui/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_driver.h"
#include "game/combat/weapon_handle_control.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_language.h"
#include "game/core/game_utility.h"
#include "game/core/resource_manager.h"
#include "game/core/weapon_item.h"
#include "game/core/weapon_manager.h"
#include "game/ui/asset_coin.h"
#include "game/ui/rotate_model.h"
#include "game/ui/tips.h"
#include "game/ui/ui_main_controller.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {
namespace {

// The menu scene with the app-wide weapon catalogue and the floating tip's host; the shop opened
// on the menu stack as the lobby opens it, and pressed as a finger would.
class ShopPlaneTest : public ShippedContentTest {
 protected:
  // Puts the menu on screen with the given coins and grenades in the archive. The catalogue object
  // is marked to survive scene loads before "Start" is loaded, since that load would otherwise
  // remove it; the single Step lets the scene start before its controller is looked up.
  void OpenMenu(int coins = 0, int grenades = 0) {
    Start();
    engine::GameObject* catalogue = rt().CreateGameObject("WeaponManager");
    WeaponManager& weapons = *catalogue->AddComponent<WeaponManager>();
    weapons.localFirstWeapon = "Glock";
    weapons.InitWeapon();
    catalogue->AddComponent<GameUtility>();
    rt().DontDestroyOnLoad(catalogue);
    ArchiveData::GetInstance()->SetPlayerMoney(coins);
    ArchiveData::GetInstance()->SetGrenadeNum(grenades);
    rt().LoadScene("Start");
    rt().Step();
    ASSERT_NE(UIMainController::GetInstance(), nullptr);
  }
  // EXPECT_NE is used here because gtest's ASSERT macros compile only in functions that return
  // void.
  ShopPlane& Open() {
    UIMainController::GetInstance()->Push(UIType::ShopPlane);
    ShopPlane* shop = ShopPlane::instance.get();
    EXPECT_NE(shop, nullptr);
    return *shop;
  }
  engine::GameObject* Widget(ShopPlane::Widget w) { return ShopPlane::instance->WidgetObject(w); }
  // A missing widget reads as not shown, and so does one whose parent is hidden, because
  // activeInHierarchy counts the parents too.
  bool Shown(ShopPlane::Widget w) { return Widget(w) && Widget(w)->activeInHierarchy(); }
  std::string Seen(ShopPlane::Widget w) { return Widget(w)->GetComponent<engine::ui::Text>()->text; }
  // Returns whether the tap landed, so ASSERT_TRUE(Tap(...)) also proves that the button could be
  // pressed.
  bool Tap(ShopPlane::Widget w) { return engine::ui::Tap(rt(), engine::detail::ObjectPath(Widget(w))); }
  // The floating tips on screen, by their text.
  std::vector<std::string> TipsShown() {
    std::vector<std::string> out;
    for (Tips* tip : rt().FindObjectsOfType<Tips>())
      out.push_back(GameUtility::FindDeepChild<engine::ui::Text>(&tip->gameObject(), Tips::kTextName)->text);
    return out;
  }
  static int Money() { return ArchiveData::GetInstance()->GetPlayerMoney(); }
  static int Grenades() { return ArchiveData::GetInstance()->GetGrenadeNum(); }
};

// Place 2 is passed over in both directions and the ends join: 1 goes to 3, 3 back to 1, 0 back to
// 10, and 10 on to 0. A refused purchase leaves coins, stock and ownership alone and raises a tip.
TEST_F(ShopPlaneTest, SteppingSkipsTheThirdPlaceAndBuyingTakesExactlyThePriceOrNothing) {
  using W = ShopPlane::Widget;
  struct Case {
    const char* what;
    int startIndex, coins;
    std::vector<W> taps;
    const char* shown;  // the weapon shown at the end
    int coinsAfter, grenadesAdded;
    bool ownedAfter, buyShown, tipped;
    // The text has one character for each catalogue place: in the last case the sixth is 1 because
    // AK47, at place 5, has just been bought.
    const char* ownership;  // the stored text, or null for the first run's
  };
  // The data folder carries over from case to case: the only purchase of a weapon comes last.
  const std::vector<Case> cases{
      {"next from 1 passes over 2", 1, 0, {W::kButtonNext}, "MP5", 0, 0, true, false, false, nullptr},
      {"back from 3 passes over 2", 3, 0, {W::kButtonUp}, "Glock", 0, 0, true, false, false, nullptr},
      {"back from 0 wraps to the last", 0, 0, {W::kButtonUp}, "RPG7", 0, 0, false, true, false, nullptr},
      {"next from the last wraps to 0", 10, 0, {W::kButtonNext}, "Grenade", 0, 0, true, true, false, nullptr},
      {"one coin short changes nothing", 5, 2999, {W::kButtonBuy}, "AK47", 2999, 0, false, true, true, nullptr},
      {"grenades sell in batches, again and again",
       0,
       1000,
       {W::kButtonBuy, W::kButtonBuy},
       "Grenade",
       0,
       20,
       true,
       true,
       false,
       nullptr},
      {"a third batch is one too many",
       0,
       1000,
       {W::kButtonBuy, W::kButtonBuy, W::kButtonBuy},
       "Grenade",
       0,
       20,
       true,
       true,
       true,
       nullptr},
      {"an owned gun has nothing to buy",
       3,
       5000,
       {W::kButtonNext, W::kButtonUp},
       "MP5",
       5000,
       0,
       true,
       false,
       false,
       nullptr},
      {"the exact price leaves 0", 5, 3000, {W::kButtonBuy}, "AK47", 0, 0, true, false, false, "11110100000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenMenu(c.coins, 3);
    const std::string firstRun(rt().prefs().GetString(WeaponManager::kOwnershipKey, ""));
    ShopPlane& shop = Open();
    // The index is set directly rather than reached by taps, so the display is refreshed by hand
    // to match it.
    shop.currentIndex = c.startIndex;
    shop.UpdateItemDisplay();
    for (W tap : c.taps) ASSERT_TRUE(Tap(tap));
    ASSERT_NE(shop.CurrentItem(), nullptr);
    EXPECT_EQ(shop.CurrentItem()->Name(), c.shown);
    EXPECT_EQ(Seen(W::kTextGunName), c.shown);
    EXPECT_EQ(Money(), c.coinsAfter);
    EXPECT_EQ(Grenades(), 3 + c.grenadesAdded);
    EXPECT_EQ(shop.CurrentItem()->owned, c.ownedAfter);
    EXPECT_EQ(Shown(W::kButtonBuy), c.buyShown);
    EXPECT_EQ(rt().prefs().GetString(WeaponManager::kOwnershipKey, ""), c.ownership ? c.ownership : firstRun);
    // The whole list is compared, so a refusal must leave exactly one tip. With three batches,
    // 1000 coins pay for the first two taps and the third raises it.
    EXPECT_EQ(TipsShown(), c.tipped ? std::vector<std::string>{"Not enough money!!"} : std::vector<std::string>{});
    shop.OnClickBuy();  // pressed where the button is hidden: an owned gun stays as it is
    // Checked where buying is not on offer: an owned MP5 with 5000 coins must still leave 5000.
    // Where the button shows, the same call is an ordinary purchase attempt.
    if (!c.buyShown) {
      EXPECT_EQ(Money(), c.coinsAfter);
    }
  }
}

TEST_F(ShopPlaneTest, TheGrenadeShowsItsBatchAndStockAndTheTipSpeaksTheGameLanguage) {
  OpenMenu(100, 7);
  // Set before the refused purchase, so that the tip it raises comes out in Japanese. 100 coins do
  // not cover the batch price of 500.
  SetCurrentGameLanguage(GameLanguage::Japanese);
  Open();
  EXPECT_EQ(Seen(ShopPlane::kTextPrice), "500");
  EXPECT_EQ(Seen(ShopPlane::kTextCostCoinAddNum), "+ 10");
  EXPECT_EQ(Widget(ShopPlane::kImageGrenade)->GetComponentInChildren<engine::ui::Text>()->text, "X7");
  ASSERT_TRUE(Tap(ShopPlane::kButtonBuy));
  EXPECT_EQ(TipsShown(), std::vector<std::string>{"金貨がない"});
  // A gun hides the grenade's extras.
  ASSERT_TRUE(Tap(ShopPlane::kButtonNext));
  EXPECT_FALSE(Shown(ShopPlane::kTextCostCoinAddNum));
  EXPECT_FALSE(Shown(ShopPlane::kImageGrenade));
  EXPECT_EQ(Seen(ShopPlane::kTextPrice), "0");
}

// Equip stores the gun's name in the archive, and the button's text tells whether the gun on show
// is the stored choice. A name that the catalogue lacks reads as Glock and is logged.
TEST_F(ShopPlaneTest, EquippingChoosesTheNextMatchsGunAndAnUnknownChoiceReadsAsTheDefault) {
  OpenMenu(1500);
  ArchiveData::GetInstance()->SetPlayerLastUsedWeaponName("Bazooka");
  ShopPlane& shop = Open();
  ASSERT_TRUE(Tap(ShopPlane::kButtonNext));  // Glock, the default
  ASSERT_TRUE(Shown(ShopPlane::kButtonEquip));
  EXPECT_EQ(Seen(ShopPlane::kTextEquip), "EQUIPPED");
  ASSERT_TRUE(Tap(ShopPlane::kButtonNext));  // MP5
  EXPECT_EQ(Seen(ShopPlane::kTextEquip), "EQUIP");
  int warnings = 0;
  for (const auto& line : rt().log().recent()) warnings += line.text.find("Bazooka") != std::string::npos ? 1 : 0;
  EXPECT_EQ(warnings, 1) << "logged once, however often it is read";

  ASSERT_TRUE(Tap(ShopPlane::kButtonEquip));
  EXPECT_EQ(ArchiveData::GetInstance()->GetPlayerLastUsedWeaponName(), "MP5");
  EXPECT_EQ(Seen(ShopPlane::kTextEquip), "EQUIPPED");
  // Not owned: bought first, then it can be chosen.
  ASSERT_TRUE(Tap(ShopPlane::kButtonNext));  // Deagle
  EXPECT_FALSE(Shown(ShopPlane::kButtonEquip));
  ASSERT_TRUE(Tap(ShopPlane::kButtonBuy));
  ASSERT_TRUE(Tap(ShopPlane::kButtonEquip));
  EXPECT_EQ(ArchiveData::GetInstance()->GetPlayerLastUsedWeaponName(), "Deagle");
  EXPECT_EQ(shop.CurrentItem()->Name(), "Deagle");
  // The grenade and the knife are never chosen here.
  shop.currentIndex = 0;
  shop.UpdateItemDisplay();
  EXPECT_FALSE(Shown(ShopPlane::kButtonEquip));
}

TEST_F(ShopPlaneTest, TheGunBoughtAndEquippedIsInHandWhenTheNextMatchStarts) {
  OpenMenu(3000);
  Open();
  // Four steps from place 0 land on AK47 because place 2 is passed over: 0, 1, 3, 4, 5. The 3000
  // coins are its exact price.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(Tap(ShopPlane::kButtonNext));
  ASSERT_TRUE(Tap(ShopPlane::kButtonBuy));
  ASSERT_TRUE(Tap(ShopPlane::kButtonEquip));
  PlayMatchScene("Outpost");  // a fresh runtime on the same data folder
  Frames(30);
  EXPECT_EQ(WeaponHandleControl::Instance->GetCurrentWeaponName(), "AK47");
}

TEST_F(ShopPlaneTest, OpenedByTypeOnTheMenuStackItShowsItsWeaponKeepsItAndClosesByBack) {
  OpenMenu();
  ArchiveData::GetInstance()->SetPlayerMedicalKitNum(4, true);
  UIMainController& menu = *UIMainController::GetInstance();
  Open();
  EXPECT_EQ(menu.GetCurrentUIType(), UIType::ShopPlane);
  EXPECT_EQ(Seen(ShopPlane::kTextGunName), "Grenade") << "shown without a further call";
  EXPECT_FALSE(Shown(ShopPlane::kTop)) << "the lobby's bar serves in the menu";
  EXPECT_EQ(Seen(ShopPlane::kTextMedicalKitNum), "4");
  // The count changes while the window is open, and after the event the label must show 6 without
  // the window being reopened.
  ArchiveData::GetInstance()->SetPlayerMedicalKitNum(6, true);
  Events().TriggerEvent(EventStringEnum::OnMedicalKitNumChanged);
  EXPECT_EQ(Seen(ShopPlane::kTextMedicalKitNum), "6");
  // The weapon tab toggles the content.
  ASSERT_TRUE(engine::ui::SetToggle(rt(), engine::detail::ObjectPath(Widget(ShopPlane::kShopToggle1)), false));
  EXPECT_FALSE(Shown(ShopPlane::kWeaponShopContent));
  ASSERT_TRUE(engine::ui::SetToggle(rt(), engine::detail::ObjectPath(Widget(ShopPlane::kShopToggle1)), true));
  ASSERT_TRUE(Tap(ShopPlane::kButtonNext));
  ASSERT_TRUE(Tap(ShopPlane::kButtonNext));

  ASSERT_TRUE(Tap(ShopPlane::kButtonBack));
  EXPECT_EQ(menu.GetCurrentUIType(), UIType::UnKnown);
  // Back hides the window but keeps the object, which is how the weapon last shown is still there
  // at the next opening.
  EXPECT_FALSE(ShopPlane::instance->gameObject().activeInHierarchy());
  ShopPlane::OpenFromLobby();
  EXPECT_EQ(menu.GetCurrentUIType(), UIType::ShopPlane);
  EXPECT_EQ(Seen(ShopPlane::kTextGunName), "MP5") << "reopens on the weapon last shown";
}

TEST_F(ShopPlaneTest, ThePreviewNamesTheWeaponTurnsItAndFollowsADrag) {
  OpenMenu();
  Open();
  RotateModel& preview = *Widget(ShopPlane::kRotateModel)->GetComponent<RotateModel>();
  EXPECT_EQ(preview.TargetName(), "Grenade");
  EXPECT_EQ(GameUtility::FindDeepChild<engine::ui::Text>(&preview.gameObject(), RotateModel::kNameLabel)->text,
            "Grenade");
  ASSERT_NE(preview.Rig(), nullptr);
  EXPECT_EQ(preview.Rig()->transform().position(), RotateModel::kMenuRigPosition);
  const auto* camera = GameUtility::FindDeepChild<engine::ui::Camera>(preview.Rig(), RotateModel::kCameraName);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->targetTexture, ResourceManager::GetInstance()->GetUIWeaponRendertexture());

  Frames(60);
  EXPECT_NEAR(preview.Angle(), 10, 0.01) << "10 degrees a second";
  // 100 pixels to the right turns it back 50 degrees, and the slow turn goes that way too.
  const std::string path = engine::detail::ObjectPath(&preview.gameObject());
  const engine::ui::Rect area = preview.GetComponent<engine::ui::RectTransform>()->ScreenRect();
  const engine::Vec2 from{area.x + area.width / 2, area.y + area.height / 2};
  ASSERT_TRUE(engine::ui::Drag(rt(), path, from, from + engine::Vec2{100, 0}, 4));
  // Half a degree a pixel: 10 - 50 = -40, which reads as 320. A second of slow turning, now
  // backwards, then gives 310.
  EXPECT_NEAR(preview.Angle(), 320, 0.01);
  Frames(60);
  EXPECT_NEAR(preview.Angle(), 310, 0.01);

  ASSERT_TRUE(Tap(ShopPlane::kButtonNext));
  EXPECT_EQ(preview.TargetName(), "Glock");
  EXPECT_NEAR(preview.Angle(), 0, 0.01) << "each weapon starts square on";
  ASSERT_TRUE(Tap(ShopPlane::kButtonBack));
  EXPECT_EQ(preview.TargetName(), "");
  EXPECT_FALSE(preview.Rig()->activeSelf());
}

// Step divides the change by its third argument and rounds up: 12345 / 50 = 246.9 gives 247, and
// -120 / 50 = -2.4 gives -2. A fall of 30 would round up to 0 and the count would never move, so
// it becomes -1.
TEST(AssetCoinStep, ChangesCountInRoundedUpStepsAndSmallFallsByOne) {
  struct Case {
    int from, to, step;
  };
  for (const Case c : {Case{1000, 1030, 1}, Case{1000, 970, -1}, Case{1000, 880, -2}, Case{1000, 1100, 2},
                       Case{1000, 1049, 1}, Case{0, 12345, 247}}) {
    EXPECT_EQ(AssetCoin::Step(c.from, c.to, 50), c.step) << c.from << " -> " << c.to;
  }
}

// The first step shows as soon as the balance changes and one more follows with each frame. So
// 1000 to 1030 is 30 steps of 1 in 29 frames, and 1000 to 880 is 60 steps of -2 in 59.
TEST_F(ShopPlaneTest, TheCoinCounterCountsEachChangeFrameByFrameToTheNewBalance) {
  struct Case {
    int from, to;
    std::vector<std::string> firstShown;
    int frames;  // until the new balance shows
  };
  const std::vector<Case> cases{
      {1000, 1030, {"1001", "1002"}, 29},
      {1000, 970, {"999", "998"}, 29},
      {1000, 880, {"998", "996"}, 59},
      {1000, 1049, {"1001", "1002"}, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    OpenMenu(c.from);
    engine::GameObject* counter = rt().CreateGameObject("AssetCoin");
    auto* label = rt().CreateGameObject(AssetCoin::kTextName, &counter->transform())->AddComponent<engine::ui::Text>();
    counter->AddComponent<AssetCoin>();
    Frames(1);
    EXPECT_EQ(label->text, std::to_string(c.from));
    // UseMoney takes the amount spent, so a negative one adds coins: 1000 - 1030 = -30 earns 30.
    ArchiveData::GetInstance()->UseMoney(c.from - c.to, true);
    std::vector<std::string> shown{label->text};
    Frames(1);
    shown.push_back(label->text);
    EXPECT_EQ(shown, c.firstShown);
    // One frame has already run, so this stops one short of the end: 1 + 27 = 28 frames in the
    // first case, with 1029 showing.
    Frames(c.frames - 2);
    EXPECT_NE(label->text, std::to_string(c.to));
    Frames(1);
    EXPECT_EQ(label->text, std::to_string(c.to));
    Frames(3);
    EXPECT_EQ(label->text, std::to_string(c.to));
  }
}

// The second change arrives while the first count is still on its way to 30. What is left of the
// older count must not carry the label past the newer balance of 29, and 60 frames are enough to
// outlast both.
TEST_F(ShopPlaneTest, TheCoinCounterEndsOnTheLatestBalanceWhenChangesOverlap) {
  OpenMenu(0);
  engine::GameObject* counter = rt().CreateGameObject("AssetCoin");
  auto* label = rt().CreateGameObject(AssetCoin::kTextName, &counter->transform())->AddComponent<engine::ui::Text>();
  counter->AddComponent<AssetCoin>();
  Frames(1);
  ArchiveData::GetInstance()->UseMoney(-30, true);  // counts up over 30 frames
  Frames(1);
  ArchiveData::GetInstance()->UseMoney(1, true);  // 29: done at once
  Frames(60);
  EXPECT_EQ(label->text, "29");
  EXPECT_EQ(counter->GetComponent<AssetCoin>()->currentDisplay, 29);
}

}  // namespace
}  // namespace korvadine::test
