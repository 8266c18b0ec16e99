/*
 * Sets off bombs and a grenade in a small generated scene and checks who is hurt, how often, and
 * what is left afterwards. Each test calls Play, which writes the scene and starts a fresh
 * runtime, then places explosives from the two templates SetUp wrote or builds a grenade in code.
 * Damage is checked straight after the blast, and removal of a bomb one frame later. Bomb
 * distances are chosen around the shared radius of 15, so a loss of health points to one
 * particular blast.
 */
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "game/combat/ai_player.h"
#include "game/combat/bomb_explosion.h"
#include "game/combat/c4_explosion_competitive.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_const.h"
#include "game/core/game_types.h"
#include "game/match/game_manager.h"
#include "game/register_game.h"
#include "kits/fpc/grenade.h"
#include "kits/fpc/player_damage_handler.h"
#include "kits/minimap/minimap.h"
#include "kits/tactical_ai/soldier_health.h"
#include "tests/common/event_watcher.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

// A soldier at (x, 0, z) with 250 health and three hit boxes: one blast leaves 150, two 50, three kill.
std::string TargetBody(const std::string& name, float x, float z) {
  // Literal JSON braces are doubled because fmt reads single ones as placeholders. The hit boxes
  // sit on separate children, so a blast can find the same soldier three times; the health is on
  // Body, not on the root.
  return fmt::format(R"({{"name": "{0}", "layer": 25, "transform": {{"position": [{1}, 0, {2}]}},
    "components": [{{"type": "AIPlayer", "fields": {{"AI_Player": "{0}/Body"}}}}],
    "children": [{{"name": "Body", "components": [{{"type": "SoldierHealth", "fields": {{"health": 250, "maxHealth": 250}}}}]}},
      {{"name": "Head", "layer": 12, "transform": {{"position": [0, 1.7, 0]}},
       "components": [{{"type": "BoxCollider", "fields": {{"size": [0.4, 0.4, 0.4]}}}}, {{"type": "HitBox", "fields": {{"bodyPart": "Head"}}}}]}},
      {{"name": "Chest", "layer": 12, "transform": {{"position": [0, 1.0, 0]}},
       "components": [{{"type": "BoxCollider", "fields": {{"size": [0.6, 0.8, 0.4]}}}}, {{"type": "HitBox", "fields": {{"bodyPart": "Spine"}}}}]}},
      {{"name": "Legs", "layer": 12, "transform": {{"position": [0, 0.4, 0]}},
       "components": [{{"type": "BoxCollider", "fields": {{"size": [0.5, 0.8, 0.4]}}}}, {{"type": "HitBox", "fields": {{"bodyPart": "Hips"}}}}]}}]}})",
                     name, x, z);
}

// The match scene around the blasts: driver and combat, the player at the origin, and whatever
// the test adds (bodies, walls).
class ExplosionTest : public RuntimeTest {
 protected:
  // Types and templates are in place before the base fixture sets up. Both explosives get Radius
  // 15, which the distances in the tests rely on.
  void SetUp() override {
    RegisterGameTypes();
    content_.Write("resources/Boom.template.json",
                   R"({"name": "Boom", "components": [{"type": "BombExplosion", "fields": {"Radius": 15}}]})");
    content_.Write("resources/Bomb.template.json", R"({"name": "Bomb", "components": [
      {"type": "MinimapMarker", "fields": {"kind": "Bomb"}}, {"type": "C4Explosion_Competitive", "fields": {"Radius": 15}}],
      "children": [{"name": "Zone", "layer": 2, "components": [
        {"type": "SphereCollider", "fields": {"radius": 1, "isTrigger": true}}, {"type": "C4Explosion_DefuseTrigger"}]}]})");
    RuntimeTest::SetUp();
  }

  // The text is pasted right behind the last object of the array, so extra must start with a
  // comma, or be empty for the bare rig.
  void Play(const std::string& extra) {
    content_.Write("scenes/Range.scene.json", std::string(R"({"objects": [
      {"name": "GameManager", "components": [{"type": "GameManager"}, {"type": "MatchCombat"}]},
      {"name": "Player", "tag": "Player", "layer": 30,
       "components": [{"type": "PlayerEventHub"}, {"type": "PlayerInput"}, {"type": "PlayerDamageHandler"},
                      {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 2, "center": [0, 1, 0]}},
                      {"type": "Rigidbody", "fields": {"isKinematic": true}}],
       "children": [{"name": "FPSCamera", "components": [{"type": "WeaponHandler"}]}]},
      {"name": "Spawn Pool", "components": [{"type": "SpawnPool"}]},
      {"name": "LookPad", "components": [{"type": "TouchPad"}]},
      {"name": "WalkController", "components": [{"type": "Joystick"}]},
      {"name": "Attack", "components": [{"type": "TouchButton"}]})") +
                                                  extra + "]}");
    Start();  // a fresh runtime reads the scene as written now
    GameConst::GetInstance()->currentGameType = GameType::Normal;
    rt().LoadScene("Range");
    Frames(2);
  }

  // T must sit on the template's root, because the lookup goes to the new object itself and its
  // result is dereferenced at once.
  template <class T>
  T& Place(const char* tmpl, const engine::Vec3& at) {
    const auto* t = rt().resources().Load<engine::Template>(tmpl);
    return *rt().Instantiate(*t, at, engine::Quat(1, 0, 0, 0))->GetComponent<T>();
  }
  float Health(const std::string& name) {
    return rt().Find(name)->GetComponentInChildren<kits::SoldierHealth>(true)->GetHealth();
  }
  float PlayerHealth() { return rt().Find("Player")->GetComponent<kits::PlayerDamageHandler>()->CurrentHealth(); }
};

// A body hit once goes from 250 to 150. With AllowMultiDamage the three boxes cost 300 and the
// health ends at 0, not -50. Far, at 17, is outside the radius in all three cases.
TEST_F(ExplosionTest, ReachesEachBodyInRadiusOnceUnlessCoveredOrMultiDamage) {
  struct Case {
    const char* what;
    bool allowCover;
    bool allowMultiDamage;
    float near, far, behindWall;  // health after the blast of the three bodies
  };
  for (const Case& c : {
           Case{"plain", false, false, 150, 250, 150},
           Case{"cover", true, false, 150, 250, 250},
           Case{"every hit box", false, true, 0, 250, 0},
       }) {
    SCOPED_TRACE(c.what);
    // Blast at (0, 1, 20): Near 5 away, Far 17 away, Covered 5 away behind a static wall.
    Play(",\n" + TargetBody("Near", 5, 20) + ",\n" + TargetBody("Far", -17, 20) + ",\n" + TargetBody("Covered", 0, 25) +
         R"(, {"name": "Wall", "static": true, "transform": {"position": [0, 1, 22.5]},
              "components": [{"type": "BoxCollider", "fields": {"size": [4, 6, 0.5]}}]})");
    // The wall fills z 22.25 to 22.75, so it cuts the line from the blast to Covered at z 25 but
    // not the one to Near, which runs along z 20. It only counts with AllowCover.
    auto& boom = Place<BombExplosion>("Boom", {0, 1, 20});
    // The reference turns false once the object is gone; boom itself must not be touched after the
    // next frame.
    const engine::Ref<engine::GameObject> blast(&boom.gameObject());
    boom.AllowCover = c.allowCover;
    boom.AllowMultiDamage = c.allowMultiDamage;
    boom.DoBoom();
    EXPECT_FLOAT_EQ(Health("Near"), c.near);
    EXPECT_FLOAT_EQ(Health("Far"), c.far);
    EXPECT_FLOAT_EQ(Health("Covered"), c.behindWall);
    EXPECT_EQ(rt().Find("Near")->GetComponent<AIPlayer>()->IsAIDead(), c.near < 1);
    Frames(1);
    EXPECT_FALSE(blast) << "the blast outlives its frame";
  }
}

TEST_F(ExplosionTest, OnlyBombsHurtThePlayerTenEach) {
  struct Case {
    const char* tmpl;
    float health;
  };
  // Both explosives go off at the same point, 2 to the side of the player, so only their kind
  // explains 100 against 90.
  for (const Case& c : {Case{"Boom", 100}, Case{"Bomb", 90}}) {
    SCOPED_TRACE(c.tmpl);
    Play("");
    if (std::string(c.tmpl) == "Boom") {
      Place<BombExplosion>(c.tmpl, {2, 1, 0}).DoBoom();
    } else {
      Place<C4Explosion_Competitive>(c.tmpl, {2, 1, 0}).DoC4Bomb();
    }
    EXPECT_FLOAT_EQ(PlayerHealth(), c.health);
  }
}

// The grenade is a bare object with the component added in code, so its default values apply. It
// goes off 1 to the side of the player and 2 from Near, yet only Near is hurt, and once despite
// three hit boxes.
TEST_F(ExplosionTest, GrenadeBlastHurtsSoldiersOnceAndNeverThePlayer) {
  Play(",\n" + TargetBody("Near", 3, 0));
  engine::GameObject* thrown = rt().CreateGameObject("Thrown");
  thrown->transform().SetPosition({1, 1, 0});
  auto* grenade = thrown->AddComponent<kits::Grenade>();
  grenade->Explode();
  EXPECT_FLOAT_EQ(Health("Near"), 150);
  EXPECT_FLOAT_EQ(PlayerHealth(), 100);
}

TEST_F(ExplosionTest, EveryPlantedBombExplodesOnceWhenTheMatchEnds) {
  // Bomb a is 3 from the player and about 30 from Guard; bomb b is 2 from Guard and 28 from the
  // player. With radius 15 neither body feels both, so a bomb going off twice would show as 80 for
  // the player or 50 for Guard.
  Play(",\n" + TargetBody("Guard", 0, 30));
  auto& a = Place<C4Explosion_Competitive>("Bomb", {3, 0, 0});
  auto& b = Place<C4Explosion_Competitive>("Bomb", {0, 0, 28});
  const engine::Ref<engine::GameObject> objA(&a.gameObject()), objB(&b.gameObject());
  ASSERT_EQ(kits::Minimap::GetInstance().markerCount(), 2u);
  GameManager::Instance->SetCurrentGameState(GameState::GameEnd);
  // A second end notice finds the bombs already gone off.
  GameManager::Instance->SetCurrentGameState(GameState::GameEnd);
  EXPECT_TRUE(a._isExplosed && b._isExplosed);
  EXPECT_FLOAT_EQ(PlayerHealth(), 90);  // only the near bomb reaches the player
  EXPECT_FLOAT_EQ(Health("Guard"), 150);
  EXPECT_EQ(kits::Minimap::GetInstance().markerCount(), 0u);
  Frames(1);
  EXPECT_FALSE(objA);
  EXPECT_FALSE(objB);
}

TEST_F(ExplosionTest, DefuseZoneTellsOfThePlayerOnlyAndTheDriverDefusesThatBomb) {
  // Runner has the player's capsule and kinematic body but neither its tag nor its layer, so a
  // quiet zone cannot be put down to a missing collider.
  Play(R"(, {"name": "Runner", "transform": {"position": [0, 0, -10]},
           "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 2, "center": [0, 1, 0]}},
                          {"type": "Rigidbody", "fields": {"isKinematic": true}}]})");
  auto& bomb = Place<C4Explosion_Competitive>("Bomb", {0, 0, 10});
  const engine::Ref<engine::GameObject> bombObject(&bomb.gameObject());
  EventWatcher events;
  events.Watch(EventStringEnum::OnPlayerEnterC4Area);
  engine::Transform& player = rt().Find("Player")->transform();
  engine::Transform& runner = rt().Find("Runner")->transform();

  runner.SetPosition({0, 0, 10});  // not the player: the zone keeps quiet
  // A few frames after each move give physics time to report the overlap.
  Frames(3);
  runner.SetPosition({0, 0, -10});
  Frames(3);
  EXPECT_EQ(events.Count(EventStringEnum::OnPlayerEnterC4Area), 0u);

  player.SetPosition({0, 0, 10});
  Frames(3);
  player.SetPosition({0, 0, 0});
  Frames(3);
  using Call = std::tuple<bool, C4Explosion_Competitive*>;
  EXPECT_EQ(events.Of(EventStringEnum::OnPlayerEnterC4Area), (std::vector<Call>{{true, &bomb}, {false, &bomb}}));

  // Back in the zone, the completed bar removes exactly this bomb, with no blast.
  player.SetPosition({0, 0, 10});
  Frames(3);
  // C4ExplosionDoDestroy takes no bomb, so the player is moved back into the zone before it is
  // called.
  GameManager& driver = *GameManager::Instance;
  const int planted = driver.C4BombNum();
  driver.C4ExplosionDoDestroy();
  EXPECT_EQ(driver.C4BombNum(), planted - 1);
  EXPECT_EQ(driver.DefuseBombNum(), 1);
  EXPECT_FALSE(bomb._isExplosed);
  EXPECT_FALSE(kits::Minimap::GetInstance().HasMarker(bombObject.get()));
  Frames(1);
  EXPECT_FALSE(bombObject);
  // A blast here would have left 90, as the player stands on the bomb.
  EXPECT_FLOAT_EQ(PlayerHealth(), 100);
}

}  // namespace
}  // namespace korvadine::test
