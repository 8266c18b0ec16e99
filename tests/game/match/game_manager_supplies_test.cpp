/*
 * Runs a loaded map in the engine and checks what the player meets there: medical kits, dropped
 * guns and refills, alert and death zones, ambient sound and auto attack. A test stores the
 * settings it needs, calls Play to load the scene and swap in recording screens, then places
 * bodies or moves the player and lets frames pass. Results are read back from the components, the
 * archive or the shared call log. The fixture's accessors look objects up in the running scene, so
 * they need Play first, and a check must wait until physics and scripts have had frames to react.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "game/combat/ai_player.h"
#include "game/combat/aim_controls.h"
#include "game/combat/player_bullet_script.h"
#include "game/combat/weapon_handle_control.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_const.h"
#include "game/core/weapon_item.h"
#include "game/match/game_manager.h"
#include "game/match/match_zones.h"
#include "kits/fpc/inventory.h"
#include "kits/fpc/player_damage_handler.h"
#include "kits/fpc/weapon.h"
#include "kits/fpc/weapon_handler.h"
#include "kits/tactical_ai/ai_target.h"
#include "kits/tactical_ai/soldier_brain.h"
#include "tests/common/event_watcher.h"
#include "tests/game/match/game_manager_test_access.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {
namespace {

// A shipped map from the persistent objects on, stopped before anyone enters (at 2 s).
class SuppliesTest : public ShippedContentTest {
 protected:
  // The persistent objects and the selection go in before LoadScene, so that the scene finds both
  // when it starts. Each call makes a fresh log, so a test that plays several times does not read
  // an earlier run's calls.
  GameManager& Play(const char* scene = "Outpost", GameType mode = GameType::Normal) {
    rt().DontDestroyOnLoad(rt().Instantiate(*rt().resources().Load<engine::Template>("LoadingOnce/LoadingOnce")));
    GameConst& sel = *GameConst::GetInstance();
    sel.currentGameType = mode;
    sel.currentMapLevel = 1;
    sel.currentTargetSceneName = scene;
    calls = std::make_shared<ScreenCalls>();
    rt().LoadScene(scene);
    Frames(1);
    // In place of the scene's HUD, before the driver's first run.
    MatchScreens::Install(std::make_unique<RecordingScreens>(calls));
    Frames(2);
    return *GameManager::Instance;
  }
  engine::GameObject& Player() { return *rt().Find("Player"); }
  kits::PlayerDamageHandler& Health() { return *Player().GetComponent<kits::PlayerDamageHandler>(); }
  kits::WeaponHandler& Hands() { return *Player().GetComponentInChildren<kits::WeaponHandler>(true); }
  // A soldier of the shipped templates standing `ahead` metres in front of the player's camera.
  engine::GameObject& SoldierAhead(const char* path, float ahead) {
    const engine::Transform& camera = Hands().transform();
    // The body's root goes 1.15 below the line of sight, so that the centre of the view meets its
    // chest instead of its feet.
    const engine::Vec3 at = camera.position() + camera.forward() * ahead - engine::Vec3(0, 1.15f, 0);
    engine::GameObject* body =
        rt().Instantiate(*rt().resources().Load<engine::Template>(path), at, engine::Quat(1, 0, 0, 0));
    body->SetActive(true);
    body->GetComponent<kits::SoldierBrain>()->SetEnabled(false);  // stand still
    return *body;
  }
  // A rifleman `ahead` metres off that has lost sight of the player and would not look again by
  // itself during a test.
  kits::AITarget& UnawareRiflemanAhead(float ahead) {
    auto* sight = SoldierAhead("Game/Enemy/Soldier_Rifle", ahead).GetComponent<kits::AITarget>();
    // Set before any frame runs, so that after a first look during the three frames below the next
    // one is far beyond the test's length. Forget then clears what that look found.
    sight->checkInterval = 1000;
    Frames(3);
    sight->Forget();
    EXPECT_FALSE(sight->hasLineOfSight());
    return *sight;
  }

  std::shared_ptr<ScreenCalls> calls;
};

TEST_F(SuppliesTest, AMedicalKitHealsFortyUpToAHundredAndOnlyAtNinetyFourOrLess) {
  struct Case {
    float health;
    int kits;
    float after;
    int kitsAfter;
  };
  // A kit adds 40 and stops at 100: 61 would reach 101 and ends at 100, while 30 ends at 70. 94 is
  // the last value that accepts a kit; at 95 health and kits stay as they were, and so they do at
  // 10 with no kit left.
  for (const Case c : {Case{61, 2, 100, 1}, Case{30, 2, 70, 1}, Case{94, 1, 100, 0}, Case{95, 2, 95, 2},
                       Case{0.5f, 1, 40.5f, 0}, Case{10, 0, 10, 0}}) {
    Start();
    ArchiveData::GetInstance()->SetPlayerMedicalKitNum(c.kits, false);
    GameManager& gm = Play();
    // Watching starts after the kit count is stored and the map is up, so what is counted comes
    // from the use itself. A refused use must raise no event.
    EventWatcher watch;
    watch.Watch(EventStringEnum::OnMedicalKitNumChanged);
    Health().SetHealth(c.health);
    gm.UseMedicalKit();
    EXPECT_FLOAT_EQ(Health().CurrentHealth(), c.after) << c.health;
    EXPECT_EQ(ArchiveData::GetInstance()->GetPlayerMedicalKitNum(), c.kitsAfter) << c.health;
    EXPECT_EQ(watch.Count(EventStringEnum::OnMedicalKitNumChanged), c.kits != c.kitsAfter ? 1u : 0u) << c.health;
  }
}

TEST_F(SuppliesTest, AWeaponOnTheGroundIsPickedUpByWalkingOverItOrGoesBackToThePool) {
  GameManager& gm = Play();
  ASSERT_FALSE(Hands().inventory()->HaveItem(*Hands().FindWeapon("M249")->itemType));
  GameManagerTestAccess::SetEnemies(gm, 2, 0, 0);
  // Created at the player's own position, just lower, so the two overlap without any walking.
  engine::GameObject* walkedOver =
      gm.CreatePickUpWeaponItem(Player().transform().position() - engine::Vec3(0, 0.7f, 0), "M249");
  ASSERT_NE(walkedOver, nullptr);
  Frames(3);
  EXPECT_EQ(Hands().CurrentWeaponName(), "M249") << "picked up and wielded";
  EXPECT_FALSE(walkedOver->activeSelf()) << "back in the pool";

  engine::GameObject* leftAlone =
      gm.CreatePickUpWeaponItem(Player().transform().position() + engine::Vec3(20, 0, 0), "AWP");
  ASSERT_NE(leftAlone, nullptr);
  // The condition is never true, so this simply lets 2.9 s pass. The next run brings the total to
  // 5.1 s, just beyond the longest lifetime of 5 s.
  rt().RunUntil([] { return false; }, 2.9);
  EXPECT_TRUE(leftAlone->activeSelf());
  rt().RunUntil([] { return false; }, 2.2);
  EXPECT_FALSE(leftAlone->activeSelf()) << "gone within 3 to 5 s";
}

TEST_F(SuppliesTest, ARefillZoneRunsTheBarOnlyWhenTheGunCanTakeMoreAndTopsItUpToItsTarget) {
  GameManager& gm = Play("Outpost");
  auto* zone = rt().FindObjectOfType<AddGunBullets>();
  ASSERT_NE(zone, nullptr);
  const engine::Vec3 away = Player().transform().position();
  kits::Inventory& inventory = *Hands().inventory();
  ASSERT_EQ(Hands().CurrentWeaponName(), "Glock");
  // The target belongs to the weapon item, while the rounds are counted by the inventory. The
  // refill compares the two.
  const int target = WeaponHandleControl::Instance->GetCurrentWeaponItem()->bulletNum;
  ASSERT_GE(inventory.CurrentWeaponClipCount(), target) << "the loadout starts at or above the target";
  // Jumps into the zone and back out, with two frames after each move so that the entry and the
  // exit are both noticed. The stay is far shorter than the 2 s bar.
  const auto visit = [&] {
    Player().transform().SetPosition(zone->transform().position());
    Frames(2);
    Player().transform().SetPosition(away);
    Frames(2);
  };
  visit();
  EXPECT_THAT(calls->reloadBars, ::testing::Not(::testing::Contains(std::pair(2.0f, true))))
      << "no refill offered at the target";

  const auto* units = Hands().CurrentWeapon()->unitType;
  // Leaves exactly 5 rounds, whatever the loadout gave, which puts the gun below its target. The
  // log is then cleared so that the exact match below sees this visit alone.
  inventory.TryRemoveUnits(*units, inventory.CurrentWeaponClipCount() - 5);
  calls->reloadBars.clear();
  visit();
  EXPECT_THAT(calls->reloadBars, ::testing::ElementsAre(std::pair(2.0f, true), std::pair(0.0f, false)))
      << "offered on entry, stopped on leaving";
  EXPECT_EQ(inventory.CurrentWeaponClipCount(), 5) << "leaving before the bar ends gives nothing";
  // The recording screens draw no bar that could run out, so the test makes the closing call
  // itself, with the flag raised first. The count must land on the target, not on the target plus
  // the 5 rounds left.
  gm.isReloadWeaponBullet = true;
  gm.OnPlayerEnterAddBullets(0);
  EXPECT_EQ(inventory.CurrentWeaponClipCount(), target) << "the bar's end tops it up to the target";
}

TEST_F(SuppliesTest, TouchingABodysTriggerMakesItLookAtOnce) {
  Play();
  kits::AITarget& sight = UnawareRiflemanAhead(8);
  engine::GameObject* trigger = rt().CreateGameObject("Awareness", &sight.transform().root());
  trigger->SetLayer(2);
  auto* sphere = trigger->AddComponent<engine::SphereCollider>();
  sphere->isTrigger = true;
  // The player stands 8 m off, already inside the 12 m radius. With the regular look put off,
  // regained sight can only come from this trigger.
  sphere->radius = 12;
  trigger->AddComponent<PlayerTrigger>();
  Frames(3);
  EXPECT_TRUE(sight.hasLineOfSight()) << "the player walked into its awareness";
}

TEST_F(SuppliesTest, AShippedSoldierLooksAtOnceWhenThePlayerComesCloseAndStillTakesShotsThroughItsTrigger) {
  Play();
  kits::AITarget& sight = UnawareRiflemanAhead(12);
  engine::Transform& foe = sight.transform().root();

  // The awareness volume lies between the player and the body, yet shots and sight pass it.
  const engine::Transform& camera = Hands().transform();
  const PlayerBulletScript shot;
  const auto hit = engine::Physics::Raycast(camera.position(), camera.forward(), 100, shot.ExternalBlockers);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider->gameObject().name(), "Chest");
  // CanSee tests the view at this moment, while hasLineOfSight keeps the result of the last look.
  // That is why one is true and the other still false at the same distance.
  EXPECT_TRUE(sight.CanSee(Player()));
  Frames(3);
  EXPECT_FALSE(sight.hasLineOfSight()) << "at 12 m it waits for its next look";

  // Moves the soldier from 12 m to 0.8 m. No trigger is added here, unlike in the test before, so
  // the reaction has to come from the template's own volume.
  foe.SetPosition(foe.position() - camera.forward() * 11.2f);
  Frames(3);
  EXPECT_TRUE(sight.hasLineOfSight()) << "the player walked into its awareness";
}

TEST_F(SuppliesTest, AmbientSoundsPlayARandomClipEveryFewSeconds) {
  Play();
  engine::GameObject* ambience = rt().CreateGameObject("Ambience");
  ambience->AddComponent<engine::AudioSource>();
  auto* effect = ambience->AddComponent<EnvironmentSoundEffect>();
  // Equal bounds turn the random wait into a fixed 1 s, so 3.5 s holds three plays with half a
  // second to spare on either side.
  effect->minTime = effect->maxTime = 1;
  for (const char* clip : {"Music/Sound_Button", "Music/WinSound"}) {
    effect->_effectSoundClipList.push_back(rt().resources().Load<engine::AudioClip>(clip));
  }
  // Drops whatever sounded while the map was loading.
  engine::PlayLog(rt()).Clear();
  rt().RunUntil([] { return false; }, 3.5);
  int ambient = 0;
  for (const engine::PlayLogEntry& e : engine::PlayLog(rt()).entries()) {
    // Either clip counts, since the choice is random; each matching entry adds one.
    ambient += e.clip == "Music/Sound_Button" || e.clip == "Music/WinSound";
  }
  EXPECT_EQ(ambient, 3) << "at 1, 2 and 3 s";
}

TEST_F(SuppliesTest, ADeathZoneKillsAndTakesTheRevivalOfferAway) {
  Play("Canyon");
  auto* zone = rt().FindObjectOfType<DeathPlaceCheck>();
  ASSERT_NE(zone, nullptr);
  Player().transform().SetPosition(zone->transform().position());
  Frames(3);
  EXPECT_LE(Health().CurrentHealth(), 0);
  // The log starts with this set to true, so false proves that the match withdrew the offer.
  EXPECT_FALSE(calls->revivalOffered);
}

TEST_F(SuppliesTest, AutoAttackFiresOnlyAtALivingEnemyWithAGunInHand) {
  ArchiveData::GetInstance()->SetIsAutoAttack(true);
  GameManager& gm = Play();
  ASSERT_TRUE(gm.IsAutoAttack());
  Frames(2);
  EXPECT_FALSE(gm.IsCanRealDoAutoAttack) << "nobody in sight";

  engine::GameObject& mate = SoldierAhead("Game/Teamer/Teamer_Rifle", 6);
  Frames(3);
  ASSERT_TRUE(CrossHairHp::instance->m_CurrentTrackedEnemy) << "the crosshair sees the body";
  EXPECT_FALSE(gm.IsCanRealDoAutoAttack) << "never at a teammate";
  // The enemy takes the same spot, so the teammate has to go first or it could block the view.
  rt().Destroy(&mate);
  engine::GameObject& foe = SoldierAhead("Game/Enemy/Soldier_Rifle", 6);
  Frames(3);  // the body enters the physics world, the crosshair sees it, then the aid decides
  ASSERT_TRUE(CrossHairHp::instance->m_CurrentTrackedEnemy);
  // The tracked transform may be a part of the body, so the roots are compared.
  EXPECT_EQ(&CrossHairHp::instance->m_CurrentTrackedEnemy->root().gameObject(), &foe);
  EXPECT_EQ(Hands().CurrentWeaponName(), "Glock");
  ASSERT_TRUE(WeaponHandleControl::Instance->GetCurrentWeaponItem());
  EXPECT_TRUE(gm.IsCanRealDoAutoAttack);

  // If the grenade cannot be wielded at once, one is given and the switch is tried again.
  ASSERT_TRUE(WeaponHandleControl::Instance->SetWeaponByName("Grenade") ||
              (Hands().inventory()->TryGiveItem(*Hands().FindWeapon("Grenade")->itemType, 1) &&
               WeaponHandleControl::Instance->SetWeaponByName("Grenade")));
  Frames(2);
  EXPECT_FALSE(gm.IsCanRealDoAutoAttack) << "never with the grenade";
  ASSERT_TRUE(WeaponHandleControl::Instance->SetWeaponByName("Glock"));
  // The gun is back in hand before the body is marked dead, so the grenade can no longer be the
  // reason for holding fire.
  foe.GetComponent<AIPlayer>()->SetIsAIDead(true);
  Frames(2);
  EXPECT_FALSE(gm.IsCanRealDoAutoAttack) << "never at a dead body";
}

}  // namespace
}  // namespace korvadine::test
