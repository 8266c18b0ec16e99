/*
 * Fires a rifle three times and follows the casing each shot ejects from the spawn pool and back.
 * Each round reloads, fires, finds the casing among the pool's children, then waits past its
 * lifetime, so the next shot can reuse the same object.
 */
#include "game/combat/match_combat.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/runtime.h"
#include "engine/template.h"
#include "game/combat/weapon_handle_control.h"
#include "kits/fpc/inventory.h"
#include "kits/fpc/weapon.h"
#include "kits/fpc/weapon_handler.h"
#include "kits/fpc/weapon_shooter.h"
#include "kits/pool/spawn_pool.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {
namespace {

class MatchCombatTest : public ShippedContentTest {
 protected:
  // Outlives the runtime, which keeps pointers to it.
  engine::Template casing;
};

// The shipped rig's rifle, made to eject a casing per shot: every casing comes from the match's
// pool and goes back to it, so one casing object serves shot after shot.
TEST_F(MatchCombatTest, ShellCasingsComeFromAndReturnToTheSpawnPool) {
  PlayMatchScene("Outpost");
  auto* pool = rt().Find(kits::SpawnPool::kObjectName)->GetComponent<kits::SpawnPool>();
  auto* hands = rt().Find("Player")->GetComponentInChildren<kits::WeaponHandler>(true);
  ASSERT_TRUE(pool && hands);
  kits::Weapon* rifle = hands->FindWeapon("AK47");
  ASSERT_NE(rifle, nullptr);
  hands->inventory()->TryGiveItem(*rifle->itemType, 1);
  ASSERT_TRUE(WeaponHandleControl::Instance->SetWeaponByName("AK47"));
  rt().RunUntil([] { return false; }, 0.5);
  auto* shooter = rifle->GetComponent<kits::WeaponShooter>();
  ASSERT_NE(shooter, nullptr);
  // The template holds a name only, which is all the search below needs.
  engine::ParseTemplate(casing, nlohmann::json::parse(R"({"name": "Casing"})"), rt().resources());
  shooter->shell = &casing;
  // Shorter than the 0.6 s played after each shot, so the casing is back before the next one;
  // otherwise the pool would need a second object.
  shooter->shellLifetime = 0.5f;

  engine::GameObject* first = nullptr;
  for (int shot = 0; shot < 3; ++shot) {
    SCOPED_TRACE(shot);
    rifle->roundsLoaded = rifle->magazineSize;
    ASSERT_TRUE(shooter->TryFire());
    engine::GameObject* ejected = nullptr;
    // Only an active casing counts, since a returned one is switched off; the prefix match allows
    // for a longer instance name.
    for (engine::Transform* child : pool->transform().children()) {
      if (child->gameObject().name().starts_with("Casing") && child->gameObject().activeSelf())
        ejected = &child->gameObject();
    }
    ASSERT_NE(ejected, nullptr) << "the casing is the pool's";
    EXPECT_TRUE(pool->IsSpawned(ejected));
    // The first shot sets the object that the later two must reuse.
    if (!first) first = ejected;
    EXPECT_EQ(ejected, first) << "the returned casing is reused";
    rt().RunUntil([] { return false; }, 0.6);
    EXPECT_FALSE(pool->IsSpawned(ejected)) << "back in the pool after its lifetime";
    EXPECT_FALSE(ejected->activeSelf());
  }
}

}  // namespace
}  // namespace korvadine::test
