/*
 * Sends app::BuyAndEquipBestWeapon through the menu scene's shop and checks the gun bought, the
 * gun equipped, the coins left and the way out. The visit makes its presses through a callback
 * that takes a UI path and says whether the press went through, so one test records the real
 * presses and the other refuses them.
 */
#include "app/autopilot/shop_pilot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime.h"
#include "game/core/archive_data.h"
#include "game/core/weapon_item.h"
#include "game/core/weapon_manager.h"
#include "game/ui/shop_plane.h"
#include "game/ui/ui_main_controller.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {
namespace {

// The menu scene, the shop shut; the data folder carries over between visits.
class ShopPilotTest : public ShippedContentTest {
 protected:
  // The catalogue is built before the scene loads and marked to survive the load. Coins are set
  // afresh on every call, so only the guns carry over from one case to the next.
  void Menu(int coins) {
    Start();
    engine::GameObject* catalogue = rt().CreateGameObject("WeaponManager");
    WeaponManager& weapons = *catalogue->AddComponent<WeaponManager>();
    weapons.localFirstWeapon = "Glock";
    weapons.InitWeapon();
    rt().DontDestroyOnLoad(catalogue);
    ArchiveData::GetInstance()->SetPlayerMoney(coins);
    rt().LoadScene("Start");
    rt().Step();
  }
  static std::vector<std::string> Owned() {
    std::vector<std::string> out;
    for (const WeaponItem* w : WeaponManager::Instance->weapons) {
      if (w->owned) out.push_back(w->Name());
    }
    return out;
  }
};

TEST_F(ShopPilotTest, BuysTheDearestGunTheCoinsCoverAndEquipsTheBestOwnedOne) {
  struct Case {
    const char* what;
    int coins;
    const char* bought;
    const char* equipped;
    int coinsAfter;
  };
  // One data folder: each visit finds what the visits before it bought.
  const std::vector<Case> cases{
      {"too few for any gun: the best owned one", 999, "", "MP5", 999},
      {"the dearest gun covered", 3400, "AK47", "AK47", 400},
      {"a cheaper gun than the one owned is not worth it", 1500, "", "AK47", 1500},
      {"exactly the price", 4000, "M1014", "M1014", 0},
      {"nothing to spend: stays as chosen", 0, "", "M1014", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Menu(c.coins);
    std::vector<std::string> taps;
    const app::TapDriver finger = app::FingerTaps(rt());
    // Notes each path before the real press, so the visit's own count of taps can be held against
    // what it asked for.
    const app::ShopVisit visit = app::BuyAndEquipBestWeapon(rt(), [&](std::string_view path) {
      taps.emplace_back(path);
      return finger(path);
    });
    EXPECT_TRUE(visit.opened);
    EXPECT_EQ(visit.bought, c.bought);
    EXPECT_EQ(visit.equipped, c.equipped);
    EXPECT_EQ(ArchiveData::GetInstance()->GetPlayerMoney(), c.coinsAfter);
    EXPECT_EQ(ArchiveData::GetInstance()->GetPlayerLastUsedWeaponName(), c.equipped);
    EXPECT_EQ(visit.taps, static_cast<int>(taps.size()));
    // Must stop the test, as back() on an empty vector is undefined.
    ASSERT_FALSE(taps.empty());
    // Compares only the last part of the path. Without a slash, npos + 1 wraps to 0 and the whole
    // path is compared.
    EXPECT_EQ(taps.back().substr(taps.back().rfind('/') + 1), "Button_Back");
    EXPECT_EQ(UIMainController::GetInstance()->GetCurrentUIType(), UIType::UnKnown) << "left by Back";
  }
  // In catalogue order. The visits bought only the last two, AK47 and M1014.
  EXPECT_EQ(Owned(), (std::vector<std::string>{"Knife", "Glock", "Grenade", "MP5", "AK47", "M1014"}));
}

// The coins would cover even the M1014 at 4000, so only the refusal can prevent a purchase. The
// visit gives up after one refused press, which is asked for but not counted as a tap.
TEST_F(ShopPilotTest, APressTheDriverRefusesEndsTheVisitWithNothingBought) {
  Menu(10000);
  int asked = 0;
  const app::ShopVisit visit = app::BuyAndEquipBestWeapon(rt(), [&](std::string_view) {
    ++asked;
    return false;
  });
  EXPECT_FALSE(visit.opened) << "the lobby's shop button is a press too";
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(visit.taps, 0);
  EXPECT_EQ(visit.bought, "");
  EXPECT_EQ(ArchiveData::GetInstance()->GetPlayerMoney(), 10000);
}

}  // namespace
}  // namespace korvadine::test
