/*
 * Throws one grenade from the shipped player rig and follows its arc. The test gives the player a
 * grenade, wields it, fires, and samples the position 0.4 s and 1.9 s after the throw: first for
 * distance, then for a lower height.
 */
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "game/combat/weapon_handle_control.h"
#include "game/core/game_const.h"
#include "game/core/weapon_manager.h"
#include "game/match/game_manager.h"
#include "kits/fpc/grenade.h"
#include "kits/fpc/inventory.h"
#include "kits/fpc/weapon.h"
#include "kits/fpc/weapon_handler.h"
#include "kits/fpc/weapon_shooter.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {
namespace {

class GrenadeFlightTest : public ShippedContentTest {};

// The shipped rig and grenade as authored: a grenade that only fell at the hand would blow up the
// thrower's own corner instead of the crowd it was thrown at.
TEST_F(GrenadeFlightTest, AThrownGrenadeFliesAwayFromThePlayerAndComesDown) {
  PlayMatchScene("Outpost");
  engine::GameObject* player = rt().Find("Player");
  ASSERT_NE(player, nullptr);
  auto* hands = player->GetComponentInChildren<kits::WeaponHandler>(true);
  ASSERT_NE(hands, nullptr);
  kits::Weapon* held = hands->FindWeapon("Grenade");
  ASSERT_NE(held, nullptr);
  hands->inventory()->TryGiveItem(*held->itemType, 1);
  ASSERT_TRUE(WeaponHandleControl::Instance && WeaponHandleControl::Instance->SetWeaponByName("Grenade"));
  // The condition never holds, so this plays the full 0.5 s and the switch to the grenade can
  // finish before it is read as the current weapon.
  rt().RunUntil([] { return false; }, 0.5);
  kits::Weapon* grenade = hands->CurrentWeapon();
  ASSERT_NE(grenade, nullptr);
  auto* shooter = grenade->gameObject().GetComponent<kits::WeaponShooter>();
  ASSERT_NE(shooter, nullptr);
  ASSERT_TRUE(shooter->FiresGrenades());
  const engine::Vec3 from = player->transform().position();
  ASSERT_TRUE(shooter->TryFire());

  rt().RunUntil([] { return false; }, 0.4);
  auto* thrown = rt().FindObjectOfType<kits::Grenade>();
  ASSERT_NE(thrown, nullptr) << "the fuse outlasts the flight";
  const engine::Vec3 at = thrown->transform().position();
  // Height is left out, so a grenade dropping at the hand cannot pass by falling.
  const engine::Vec2 flat{at.x - from.x, at.z - from.z};
  EXPECT_GT(glm::length(flat), 3.0f) << "0.4 s at the throwing speed";
  // The later height is compared with this one in flight, not with the hand, so the grenade must
  // still exist 1.9 s after the throw.
  const float high = at.y;
  rt().RunUntil([] { return false; }, 1.5);
  ASSERT_TRUE(thrown) << "still on its fuse";
  EXPECT_LT(thrown->transform().position().y, high) << "gravity brings it down";
}

}  // namespace
}  // namespace korvadine::test
