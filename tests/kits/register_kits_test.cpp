/*
 * Checks that kit components can be made by name from the type registry and filled from JSON
 * templates. The fixture registers the kit types once the base set-up is done, and both tests rely
 * on that. One test asks the registry for each name and checks the class its factory builds. The
 * other takes the full path: it writes template files, starts the runtime, loads and instantiates
 * the templates, then reads the fields back from the live components.
 */
#include "kits/register_kits.h"
#include "kits/creature_ai/zombie_body.h"
#include "kits/fpc/grenade.h"
#include "kits/fpc/inventory.h"
#include "kits/fpc/weapon.h"
#include "kits/fpc/weapon_shooter.h"
#include "kits/tactical_ai/ai_gun.h"
#include "kits/tactical_ai/ai_target.h"
#include "kits/tactical_ai/aim_rotation.h"
#include "kits/tactical_ai/soldier_brain.h"
#include "kits/tactical_ai/soldier_health.h"

#include <gtest/gtest.h>

#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "engine/types.h"
#include "kits/fpc/player_damage_handler.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/player_input.h"
#include "kits/fpc/weapon_handler.h"
#include "kits/pool/spawn_pool.h"
#include "kits/touch/joystick.h"
#include "kits/touch/touch_button.h"
#include "kits/touch/touch_pad.h"
#include "tests/common/test_runtime.h"

namespace {

using engine::GameObject;

class RegisterKitsTest : public korvadine::test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    kits::RegisterKitTypes();
  }
};

// Builds a throwaway component with the registry's factory and asks dynamic_cast whether it is a
// T. An unknown name or an entry without a factory gives false instead of a crash, so a missing
// registration shows up as one failed expectation. A class derived from T would pass too.
template <class T>
bool Makes(const engine::TypeInfo* info) {
  if (!info || !info->newComponent) return false;
  auto made = info->newComponent();
  return dynamic_cast<T*>(made.get()) != nullptr;
}

// The strings are the same ones templates put in "type", so renaming a registration breaks
// authored files as well as this test. EXPECT rather than ASSERT lets one run report each name
// that fails.
TEST_F(RegisterKitsTest, EveryKitComponentIsNamed) {
  auto& r = engine::TypeRegistry::Get();
  EXPECT_TRUE(Makes<kits::PlayerEventHub>(r.Find("PlayerEventHub")));
  EXPECT_TRUE(Makes<kits::PlayerInput>(r.Find("PlayerInput")));
  EXPECT_TRUE(Makes<kits::PlayerDamageHandler>(r.Find("PlayerDamageHandler")));
  EXPECT_TRUE(Makes<kits::WeaponHandler>(r.Find("WeaponHandler")));
  EXPECT_TRUE(Makes<kits::TouchPad>(r.Find("TouchPad")));
  EXPECT_TRUE(Makes<kits::Joystick>(r.Find("Joystick")));
  EXPECT_TRUE(Makes<kits::TouchButton>(r.Find("TouchButton")));
  EXPECT_TRUE(Makes<kits::SpawnPool>(r.Find("SpawnPool")));
  EXPECT_TRUE(Makes<kits::Inventory>(r.Find("Inventory")));
  EXPECT_TRUE(Makes<kits::Weapon>(r.Find("Weapon")));
  EXPECT_TRUE(Makes<kits::WeaponShooter>(r.Find("WeaponShooter")));
  EXPECT_TRUE(Makes<kits::Grenade>(r.Find("Grenade")));
  EXPECT_TRUE(Makes<kits::SoldierHealth>(r.Find("SoldierHealth")));
  EXPECT_TRUE(Makes<kits::SoldierBrain>(r.Find("SoldierBrain")));
  EXPECT_TRUE(Makes<kits::AITarget>(r.Find("AITarget")));
  EXPECT_TRUE(Makes<kits::AimRotation>(r.Find("AimRotation")));
  EXPECT_TRUE(Makes<kits::AIGun>(r.Find("AIGun")));
  EXPECT_TRUE(Makes<kits::ZombieBody>(r.Find("ZombieBody")));
}

// Authored values reach the components, and the player starts at its authored full health.
TEST_F(RegisterKitsTest, TemplatesSetAuthoredFields) {
  // The hub is on the root and the input and damage handler are on a child, so nested objects are
  // covered too. The two-number array has to arrive as a Vec2.
  content_.Write("resources/Test/Player.template.json", R"({
    "name": "Player",
    "components": [
      {"type": "PlayerEventHub", "fields": {"firstPersonView": false}},
      {"type": "WeaponHandler"}
    ],
    "children": [
      {"name": "Body", "components": [
        {"type": "PlayerInput", "fields": {"allowGameplayInput": false, "mouseLookSensitivity": [2.5, 3]}},
        {"type": "PlayerDamageHandler", "fields": {"maxHealth": 150}}
      ]}
    ]
  })");
  content_.Write("resources/Test/Hud.template.json", R"({
    "name": "Hud",
    "children": [
      {"name": "LookPad", "components": [{"type": "TouchPad", "fields": {"keepTrackingOutside": true}}]},
      {"name": "WalkController", "components": [{"type": "Joystick", "fields": {"keepTrackingOutside": true}}]},
      {"name": "Attack", "components": [{"type": "TouchButton", "fields": {"keepTrackingOutside": true}}]},
      {"name": "Spawn Pool", "components": [{"type": "SpawnPool"}]}
    ]
  })");
  Start();

  const auto* playerTmpl = rt().resources().Load<engine::Template>("Test/Player");
  const auto* hudTmpl = rt().resources().Load<engine::Template>("Test/Hud");
  // Both pointers are dereferenced below, so a failed load has to end the test here.
  ASSERT_NE(playerTmpl, nullptr);
  ASSERT_NE(hudTmpl, nullptr);

  GameObject* player = rt().Instantiate(*playerTmpl);
  auto* hub = player->GetComponent<kits::PlayerEventHub>();
  ASSERT_NE(hub, nullptr);
  EXPECT_FALSE(hub->firstPersonView);
  // The template gives the hub no health. The 150 is the maxHealth of the damage handler on the
  // child "Body", so this shows the value getting from the child to the root's hub.
  EXPECT_FLOAT_EQ(hub->Health, 150);
  EXPECT_NE(player->GetComponent<kits::WeaponHandler>(), nullptr);
  auto* input = player->GetComponentInChildren<kits::PlayerInput>();
  ASSERT_NE(input, nullptr);
  EXPECT_FALSE(input->allowGameplayInput);
  // 2.5 and 3 have exact float values, so plain equality is enough.
  EXPECT_EQ(input->mouseLookSensitivity, engine::Vec2(2.5f, 3));
  EXPECT_FLOAT_EQ(player->GetComponentInChildren<kits::PlayerDamageHandler>()->maxHealth, 150);

  rt().Instantiate(*hudTmpl);
  auto* pad = rt().Find("Hud/LookPad")->GetComponent<kits::TouchPad>();
  auto* stick = rt().Find("Hud/WalkController")->GetComponent<kits::Joystick>();
  auto* button = rt().Find("Hud/Attack")->GetComponent<kits::TouchButton>();
  ASSERT_TRUE(pad && stick && button);
  EXPECT_TRUE(pad->keepTrackingOutside);
  EXPECT_TRUE(stick->keepTrackingOutside);
  EXPECT_TRUE(button->keepTrackingOutside);
  EXPECT_NE(rt().Find("Hud/Spawn Pool")->GetComponent<kits::SpawnPool>(), nullptr);
}

}  // namespace
