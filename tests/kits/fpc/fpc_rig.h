/*
 * Builds a complete first-person player for tests and records what the kit reports to the game.
 * SetUp registers the kit types and writes the templates, starts the runtime, assembles player,
 * camera and weapons, and installs the hooks last. Tests then act through the inventory, input,
 * damage or weapon handler and read the results from the recorded calls. Fields of the hooks also
 * serve as the game's answers, which a test sets before the call that asks for them.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "kits/fpc/fpc_hooks.h"
#include "kits/fpc/inventory.h"
#include "kits/fpc/item_type.h"
#include "kits/fpc/player_damage_handler.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/player_input.h"
#include "kits/fpc/weapon.h"
#include "kits/fpc/weapon_handler.h"
#include "kits/fpc/weapon_shooter.h"
#include "kits/register_kits.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {

// Counts every call the kit makes into the game; answers are set per test.
struct RecordingHooks : kits::FpcHooks {
  struct Shot {
    // The template's path is copied as text, so a shot can be compared without keeping the
    // template.
    std::string bullet;
    engine::Vec3 position;
    engine::Quat rotation;
    double at;  // game time of the shot
  };
  std::vector<Shot> shots;
  int emptied = 0;
  bool takeOverReload = false;
  std::vector<float> reloadBars;
  std::vector<float> hurts;
  int healthGone = 0;
  // False lets the player die at once when health runs out; true keeps the player alive until the
  // stored answer is called.
  bool deferDeath = false;
  kits::DeathAnswer answer;
  int thrown = 0;
  std::vector<std::string> reached;
  // Holds nullptr for a check that found no target, so an entry does not by itself mean that
  // something was tracked.
  std::vector<engine::Transform*> tracked;
  bool autoAttack = false;

  void Fire(const engine::Template& bullet, const engine::Vec3& p, const engine::Quat& r) override {
    // The hooks hold no runtime pointer, so the time of the shot comes from the current runtime.
    shots.push_back({bullet.path, p, r, engine::Runtime::Current().time().time()});
  }
  bool MagazineEmptied(kits::Weapon&) override {
    ++emptied;
    return takeOverReload;
  }
  void ReloadStarted(float seconds) override { reloadBars.push_back(seconds); }
  void PlayerHurt(float damage) override { hurts.push_back(damage); }
  bool PlayerHealthGone(const kits::DeathAnswer& a) override {
    ++healthGone;
    // The answer is kept so that a test can give it after this call has returned. Following a
    // deferral, answer(false) leads to death and answer(true) does not.
    answer = a;
    return deferDeath;
  }
  void GrenadeThrown(kits::Grenade&) override { ++thrown; }
  // Names are stored instead of objects, so the list stays readable after a reached object has
  // been destroyed.
  void GrenadeReached(engine::GameObject& root, const kits::Grenade&) override { reached.push_back(root.name()); }
  void CrosshairTracked(engine::Transform* target) override { tracked.push_back(target); }
  bool AutoAttack() override { return autoAttack; }
  engine::GameObject* SpawnShell(const engine::Template&, const engine::Vec3&, const engine::Quat&) override {
    // Counts requests, including those answered with nullptr.
    ++shellsSpawned;
    return pooledShell;
  }
  bool DespawnShell(engine::GameObject&) override {
    ++shellsDespawned;
    // Returning true claims the shell although nothing is done to the object, so a test that
    // supplies a pooled shell still has it afterwards.
    return true;
  }
  engine::GameObject* pooledShell = nullptr;  // nullptr: the kit makes its own
  int shellsSpawned = 0;
  int shellsDespawned = 0;
};

// The player as the match scene builds it: hub, inventory, input and damage handler on the root,
// the weapon handler on the camera child, weapons below it. A rifle (magazine 3, 8 shots/s,
// reload 1 s) and a grenade share nothing; bullet, grenade and shell templates are content.
class FpcRigTest : public RuntimeTest {
 protected:
  void SetUp() override {
    // The grenade template names its component by type, so the kit types have to be registered
    // before that template is loaded.
    kits::RegisterKitTypes();
    content_.Write("resources/Test/Bullet.template.json", R"({"name": "Bullet"})");
    content_.Write("resources/Test/Shell.template.json", R"({"name": "Shell"})");
    content_.Write("resources/Test/Grenade.template.json",
                   R"({"name": "Grenade", "components": [{"type": "Grenade", "fields": {"fuse": 1, "radius": 5}}]})");
    RuntimeTest::SetUp();
    rifleType.name = "AK47";
    rifleAmmo.name = "RifleAmmo";
    grenadeType.name = "Grenade";
    grenadeUnits.name = "GrenadeUnits";

    player = rt().CreateGameObject("Player");
    hub = player->AddComponent<kits::PlayerEventHub>();
    inventory = player->AddComponent<kits::Inventory>();
    input = player->AddComponent<kits::PlayerInput>();
    damage = player->AddComponent<kits::PlayerDamageHandler>();
    camera = rt().CreateGameObject("FPSCamera", &player->transform());
    camera->transform().SetLocalPosition({0, 1.6f, 0});
    rifle = AddWeapon("Rifle", rifleType, &rifleAmmo, 3);
    rifleShooter = rifle->gameObject().AddComponent<kits::WeaponShooter>();
    rifleShooter->fireRate = 8;
    rifleShooter->projectile = Load("Test/Bullet");
    grenade = AddWeapon("GrenadeWeapon", grenadeType, &grenadeUnits, 1);
    grenadeShooter = grenade->gameObject().AddComponent<kits::WeaponShooter>();
    grenadeShooter->projectile = Load("Test/Grenade");
    // The handler is added when both weapons already sit below the camera with their item types
    // set.
    handler = camera->AddComponent<kits::WeaponHandler>();
    kits::InstallFpcHooks(*hub, hooks);
  }

  // The weapon keeps the addresses of type and units, so both must outlive it; passing a temporary
  // would leave a dangling pointer.
  kits::Weapon* AddWeapon(const std::string& name, const kits::ItemType& type, const kits::UnitType* units,
                          int magazine) {
    engine::GameObject* o = rt().CreateGameObject(name, &camera->transform());
    auto* w = o->AddComponent<kits::Weapon>();
    w->itemType = &type;
    w->unitType = units;
    w->magazineSize = magazine;
    w->reloadDuration = 1;
    return w;
  }
  const engine::Template* Load(const std::string& path) {
    const auto* t = rt().resources().Load<engine::Template>(path);
    // A fatal assertion cannot be used in a function that returns a value, so a failed load is
    // reported here and nullptr still goes back to the caller.
    EXPECT_NE(t, nullptr) << path;
    return t;
  }
  // Gives the rifle with `spare` units and wields it.
  void ArmRifle(int spare) {
    inventory->TryGiveItem(rifleType, 1);
    // Giving 0 units would be refused, so the call is skipped; units given earlier in the test
    // stay in the inventory.
    if (spare > 0) inventory->TryGiveUnits(rifleAmmo, spare);
    // A fatal failure here leaves this helper only, and the calling test carries on.
    ASSERT_TRUE(handler->SetWeaponByName("AK47"));
  }
  // Adding 0.5 before the cast rounds to the nearest frame: 0.25 s becomes 15.5 and runs 15
  // frames, while anything below half a frame runs none.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

  RecordingHooks hooks;
  // Weapons point at these, so they live as long as the fixture. A test may still change a field
  // after SetUp, such as the capacity.
  kits::ItemType rifleType, grenadeType;
  kits::UnitType rifleAmmo, grenadeUnits;
  engine::GameObject* player = nullptr;
  engine::GameObject* camera = nullptr;
  kits::PlayerEventHub* hub = nullptr;
  kits::Inventory* inventory = nullptr;
  kits::PlayerInput* input = nullptr;
  kits::PlayerDamageHandler* damage = nullptr;
  kits::WeaponHandler* handler = nullptr;
  kits::Weapon* rifle = nullptr;
  kits::Weapon* grenade = nullptr;
  kits::WeaponShooter* rifleShooter = nullptr;
  kits::WeaponShooter* grenadeShooter = nullptr;
};

}  // namespace korvadine::test
