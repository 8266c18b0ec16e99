/*
 * Checks when an empty rifle begins to reload, with and without a sniper's scope, and what cancels
 * the wait. StartMatch builds a player holding the rifle and listens for the first reload start; a
 * test then empties the magazine, triggers the manager, perhaps puts the sniper away midway, and
 * compares times on the runtime's clock. StartMatch has to run first for each case, since it sets
 * the hub and rifle pointers and clears the recorded time.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/runtime.h"
#include "game/core/game_const.h"
#include "game/match/game_manager.h"
#include "kits/fpc/inventory.h"
#include "kits/fpc/item_type.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/weapon.h"
#include "kits/fpc/weapon_handler.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {
namespace {

// The shipped match scene with a rifle in the player's hands whose magazine is about to run dry.
class GameManagerWeaponsTest : public ShippedContentTest {
 protected:
  GameManager& StartMatch() {
    Start();
    GameConst::GetInstance()->currentGameType = GameType::Normal;
    rt().LoadScene("Scene32");
    rt().Step();
    engine::GameObject* player = rt().Find("Player");
    hub = player->GetComponent<kits::PlayerEventHub>();
    auto* inventory = player->AddComponent<kits::Inventory>();
    auto* handler = player->GetComponentInChildren<kits::WeaponHandler>(true);
    rifleType.name = "Rifle";
    rifleAmmo.name = "RifleAmmo";
    rifle = rt().CreateGameObject("Rifle", &handler->transform())->AddComponent<kits::Weapon>();
    rifle->itemType = &rifleType;
    rifle->unitType = &rifleAmmo;
    rifle->magazineSize = 5;
    // The rifle and its 20 spare rounds must be in the inventory before the weapon is selected and
    // a reload can draw on them.
    inventory->TryGiveItem(rifleType, 1);
    inventory->TryGiveUnits(rifleAmmo, 20);
    EXPECT_TRUE(handler->SetWeaponByName("Rifle"));
    reloadStart.reset();
    hub->Reload.onStart.Add([this] {
      // Keeps the first start, so a later reload within the same case cannot move the measured
      // time.
      if (!reloadStart) reloadStart = rt().time().time();
    });
    return *GameManager::Instance;
  }
  // Game time in seconds, advanced by stepping frames. RunUntil allows 1e-9 of rounding error on
  // it, so a wait does not run one frame too long.
  double Now() { return rt().time().time(); }
  // Runs until `seconds` after `from`.
  void RunUntil(double from, double seconds) {
    while (Now() - from < seconds - 1e-9) rt().Step();
  }

  kits::ItemType rifleType;
  kits::UnitType rifleAmmo;
  kits::Weapon* rifle = nullptr;
  kits::PlayerEventHub* hub = nullptr;
  std::optional<double> reloadStart;
};

TEST_F(GameManagerWeaponsTest, ReloadAfterAnEmptyMagazine) {
  struct Case {
    const char* what;
    bool sniper;
    bool scopeUp;
    double sniperClearedAt;  // < 0: stays in hand
    double reloadAt;         // < 0: no reload
    bool scopeUpAfter;
  };
  // Times count from TryReload. Clearing the sniper at 0.5 s comes before the scope is lowered, so
  // it stays up; at 1.2 s the scope is already down but the reload due at 1.6 s has not begun, so
  // it never does.
  const Case cases[] = {
      {"plain gun", false, false, -1, 0.3, false},
      {"sniper", true, false, -1, 1.6, false},
      {"sniper, scope up: scope down first", true, true, -1, 1.6, false},
      {"sniper put away before the scope comes down", true, true, 0.5, -1, true},
      {"sniper put away before the reload", true, true, 1.2, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameManager& gm = StartMatch();
    gm.SetIsSniper(c.sniper);
    if (c.scopeUp) {
      hub->Zoom.Start();
      gm.SetIsSniperZoom(true);
      Frames(70);  // past the scope's own check, while the magazine still holds rounds
    }
    // Emptied only now: 70 frames are about 1.17 s, and an empty magazine during them would let
    // the raised scope's own one-second check start the reload before t0.
    rifle->roundsLoaded = 0;
    const double t0 = Now();
    gm.TryReload();
    if (c.sniperClearedAt >= 0) {
      RunUntil(t0, c.sniperClearedAt);
      gm.SetIsSniper(false);
    }
    // Three seconds reach well past the latest expected reload, so a missing one is really missing
    // and not just late.
    RunUntil(t0, 3);
    if (c.reloadAt < 0) {
      EXPECT_FALSE(reloadStart.has_value());
    } else {
      ASSERT_TRUE(reloadStart.has_value());
      // Each wait ends on a frame boundary; the sniper's two chained waits may each run a frame long.
      EXPECT_NEAR(*reloadStart - t0, c.reloadAt, 2.5 / 60);
    }
    EXPECT_EQ(hub->Zoom.Active(), c.scopeUpAfter);
  }
}

TEST_F(GameManagerWeaponsTest, RaisedScopeReloadsAnEmptySniper) {
  struct Case {
    const char* what;
    bool sniper;
    int rounds;
    double sniperClearedAt;
    bool reloads;
  };
  // Each later case changes one condition of the first: rounds in the magazine, no sniper, or a
  // sniper put away at 0.5 s, before the check at one second.
  const Case cases[] = {
      {"empty sniper", true, 0, -1, true},
      {"rounds left", true, 2, -1, false},
      {"not a sniper", false, 0, -1, false},
      {"sniper put away", true, 0, 0.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameManager& gm = StartMatch();
    gm.SetIsSniper(c.sniper);
    // The magazine is set before the scope goes up, and TryReload is never called here, so a
    // reload can come from the scope's check alone.
    rifle->roundsLoaded = c.rounds;
    const double t0 = Now();
    gm.SetIsSniperZoom(true);
    if (c.sniperClearedAt >= 0) {
      RunUntil(t0, c.sniperClearedAt);
      gm.SetIsSniper(false);
    }
    RunUntil(t0, 2);
    EXPECT_EQ(reloadStart.has_value(), c.reloads);
    if (reloadStart) {
      // A single wait may end a frame late, hence a tolerance of 1.5 frames, or 0.025 s.
      EXPECT_NEAR(*reloadStart - t0, 1.0, 1.5 / 60);
      EXPECT_TRUE(gm.IsPlayerReloadWeapon());
    }
  }
}

}  // namespace
}  // namespace korvadine::test
