/*
 * Starts a shipped map the way the game does and checks which weapons the player ends up with. The
 * trial weapon is stored in the archive first, the match hands out weapons as the scene starts,
 * and the handler and its inventory are then asked what is held, loaded and carried.
 */
#include <gtest/gtest.h>

#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "game/combat/weapon_handle_control.h"
#include "game/core/archive_data.h"
#include "game/core/game_const.h"
#include "game/match/game_manager.h"
#include "kits/fpc/inventory.h"
#include "kits/fpc/weapon.h"
#include "kits/fpc/weapon_handler.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {
namespace {

// A shipped map played from the persistent object on, as the game boots into a match.
class MatchLoadoutTest : public ShippedContentTest {
 protected:
  // The persistent object must exist before the scene loads, and be marked to survive it. The
  // mode, level and scene name are also set first, since the scene reads its selection as it
  // starts.
  void Play(const char* scene) {
    rt().DontDestroyOnLoad(rt().Instantiate(*rt().resources().Load<engine::Template>("LoadingOnce/LoadingOnce")));
    GameConst& sel = *GameConst::GetInstance();
    sel.currentGameType = GameType::Normal;
    sel.currentMapLevel = 1;
    sel.currentTargetSceneName = scene;
    rt().LoadScene(scene);
    Frames(3);
  }
  kits::WeaponHandler& handler() { return *rt().Find("Player")->GetComponentInChildren<kits::WeaponHandler>(true); }
};

TEST_F(MatchLoadoutTest, TheMatchStartsWithTheTrialWeaponInHandAndTheOwnedOnesCarried) {
  // The trial name has to be stored before `Play`, because weapons are handed out during its first
  // frames.
  ArchiveData::GetInstance()->SetPlayerTryWeaponName("AWP");
  Play("Outpost");
  kits::WeaponHandler& h = handler();
  EXPECT_EQ(h.CurrentWeaponName(), "AWP") << "the first weapon handed out is wielded";
  EXPECT_GT(h.inventory()->CurrentWeaponAmmoCount(), 0) << "it comes loaded";
  EXPECT_GT(h.inventory()->CurrentWeaponClipCount(), 0) << "with its spare units";
  ASSERT_NE(h.FindWeapon("Glock"), nullptr);
  EXPECT_TRUE(h.inventory()->HaveItem(*h.FindWeapon("Glock")->itemType)) << "the default weapon is carried";
  EXPECT_FALSE(h.inventory()->HaveItem(*h.FindWeapon("M249")->itemType)) << "an unowned one is not";
  // Switching through the handler must also show in `WeaponHandleControl`, which reports the
  // current weapon separately.
  EXPECT_TRUE(h.SetWeaponByName("Glock"));
  EXPECT_EQ(WeaponHandleControl::Instance->GetCurrentWeaponName(), "Glock");
}

}  // namespace
}  // namespace korvadine::test
