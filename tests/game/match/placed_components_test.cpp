// The components the shipped bodies, effects and map scenes carry, found where the game uses them
// and doing their work there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "engine/ui/graphic.h"
#include "game/combat/ai_player.h"
#include "game/combat/aim_controls.h"
#include "game/combat/c4_explosion_competitive.h"
#include "game/combat/player_bullet_script.h"
#include "game/core/map_table.h"
#include "game/core/resource_manager.h"
#include "game/match/match_zones.h"
#include "kits/creature_ai/zombie_body.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {
namespace {

// Places shipped templates in the fixture's running game, so the tests look at components as the
// content carries them. Body places one instance, and BarFill digs out the image whose fill shows
// its health.
class PlacedComponentsTest : public ShippedContentTest {
 protected:
  engine::GameObject& Body(const std::string& path, const engine::Vec3& at = {0, 0, 0}) {
    const auto* tmpl = rt().resources().Load<engine::Template>(path);
    EXPECT_NE(tmpl, nullptr) << path;
    engine::GameObject* body = rt().Instantiate(*tmpl, at, engine::Quat(1, 0, 0, 0));
    body->SetActive(true);
    return *body;
  }
  // Null covers three cases alike: no slider, a slider without children, and a first child without
  // an Image.
  static engine::ui::Image* BarFill(engine::GameObject& body) {
    auto* slider = body.GetComponentInChildren<EnemyBloodSlider>(true);
    if (!slider || slider->transform().childCount() == 0) return nullptr;
    return slider->transform().GetChild(0)->gameObject().GetComponent<engine::ui::Image>();
  }
};

TEST_F(PlacedComponentsTest, EachShippedBodyCarriesWhatItsKindUses) {
  // One row per content folder. Game/Zombie/ is the odd one: its bodies show a bar although they
  // have no AIPlayer to feed it, so the slider's _targetAIPlayer must be null there.
  const struct {
    const char* folder;
    bool trigger;    // a soldier notices the player walking into it
    bool bar;        // opponents show their health
    bool combatant;  // the bar reads the body's AIPlayer
  } kinds[] = {
      {"Game/Enemy/", true, true, true},
      {"Game/Zombie_Varnok/", false, true, true},
      {"Game/Zombie/", false, true, false},
      {"Game/Teamer/", false, false, true},
  };
  for (const auto& kind : kinds) {
    const auto templates = rt().resources().LoadAll<engine::Template>(kind.folder);
    // An empty folder would let the loop below pass without checking one body.
    ASSERT_FALSE(templates.empty()) << kind.folder;
    for (const engine::Template* tmpl : templates) {
      SCOPED_TRACE(tmpl->name);
      engine::GameObject& body = Body(std::string(kind.folder) + tmpl->name);
      auto* trigger = body.GetComponentInChildren<PlayerTrigger>(true);
      EXPECT_EQ(trigger != nullptr, kind.trigger);
      if (trigger) {
        EXPECT_NE(&trigger->gameObject(), &body);
        const auto* volume = trigger->GetComponent<engine::Collider>();
        ASSERT_NE(volume, nullptr);
        EXPECT_TRUE(volume->isTrigger);
        // Layer n is bit 1 << n of the mask: layer 2 gives 4, and the AND is 0 when the default
        // raycast mask leaves that bit out.
        EXPECT_EQ(engine::kDefaultRaycastLayers & (1u << trigger->gameObject().layer()), 0u)
            << "on a layer sight and cover rays pass";
      }
      auto* slider = body.GetComponentInChildren<EnemyBloodSlider>(true);
      EXPECT_EQ(slider != nullptr, kind.bar);
      if (slider) {
        EXPECT_NE(BarFill(body), nullptr) << "the bar's first child is its image";
        ASSERT_NE(slider->transform().parent(), nullptr);
        EXPECT_NE(&slider->transform().parent()->gameObject(), &body) << "hiding the bar must not hide the body";
        EXPECT_EQ(slider->_targetAIPlayer.get(), kind.combatant ? body.GetComponent<AIPlayer>() : nullptr);
      }
      rt().Destroy(&body);
    }
  }
}

TEST_F(PlacedComponentsTest, EveryMapSceneHasAmbienceAndEveryPlantedBombAFacingMarker) {
  const MapTable table = MapTable::Load(rt().resources());
  ASSERT_FALSE(table.entries().empty());
  for (const MapTable::Entry& map : table.entries()) {
    SCOPED_TRACE(map.scene + " " + ToString(map.mode));
    // Ends the previous run, so the objects counted below come from this map's scene alone.
    Stop();
    PlayMatchScene(map.scene, map.mode, map.scene, 1);
    const auto ambience = rt().FindObjectsOfType<EnvironmentSoundEffect>();
    ASSERT_EQ(ambience.size(), 1u);
    EXPECT_FALSE(ambience.front()->_effectSoundClipList.empty());
    for (const engine::AudioClip* clip : ambience.front()->_effectSoundClipList) EXPECT_NE(clip, nullptr);
    EXPECT_NE(ambience.front()->_audioSources.get(), nullptr);
    const auto bombs = rt().FindObjectsOfType<C4Explosion_Competitive>();
    // Both directions in one line: a Defuse scene must hold at least one bomb, a scene of another
    // mode none at all.
    EXPECT_EQ(bombs.empty(), map.mode != GameType::Defuse);
    for (const C4Explosion_Competitive* bomb : bombs) EXPECT_NE(bomb->GetComponentInChildren<LookAt>(), nullptr);
  }
}

TEST_F(PlacedComponentsTest, AShippedBarFollowsItsBodysHealthAndHidesAtZero) {
  PlayMatchScene("Outpost");
  // A soldier reads its AIPlayer; a wave zombie, which has none, its creature body.
  engine::GameObject& soldier = Body("Game/Enemy/Soldier_Rifle", {0, 0, 10});
  // 80 becomes the soldier's full health, the divisor of the bar; SetHealth(8) below does the same
  // for the zombie.
  soldier.GetComponent<AIPlayer>()->SetAIPlayerHp(80);
  engine::GameObject& zombie = Body("Game/Zombie/Zombie_1", {4, 0, 10});
  auto* flesh = zombie.GetComponent<kits::ZombieBody>();
  flesh->SetHealth(8);
  // The bars are read after a frame has run, which is when they take up the new health.
  Frames(1);
  engine::ui::Image* soldierFill = BarFill(soldier);
  engine::ui::Image* zombieFill = BarFill(zombie);
  ASSERT_NE(soldierFill, nullptr);
  ASSERT_NE(zombieFill, nullptr);
  EXPECT_FLOAT_EQ(soldierFill->fillAmount(), 1);
  EXPECT_FLOAT_EQ(zombieFill->fillAmount(), 1);

  // 80 - 60 leaves 20, and 20 / 80 is 0.25. The zombie's field is written directly, 2 of 8, for
  // the same quarter.
  soldier.GetComponent<AIPlayer>()->ApplyDamage(60);
  flesh->currentHealth = 2;
  Frames(1);
  EXPECT_FLOAT_EQ(soldierFill->fillAmount(), 0.25f);
  EXPECT_FLOAT_EQ(zombieFill->fillAmount(), 0.25f);
  EXPECT_TRUE(soldier.transform().Find("BloodBar")->gameObject().activeSelf());
  EXPECT_TRUE(zombie.transform().Find("BloodBar")->gameObject().activeSelf());

  // Takes the last 20 points, so both bodies stand at exactly 0 and the bars' own active flags
  // must drop.
  soldier.GetComponent<AIPlayer>()->ApplyDamage(20);
  flesh->currentHealth = 0;
  Frames(1);
  EXPECT_FALSE(soldier.transform().Find("BloodBar")->gameObject().activeSelf());
  EXPECT_FALSE(zombie.transform().Find("BloodBar")->gameObject().activeSelf());
}

TEST_F(PlacedComponentsTest, TheZombieDeathEffectGoesAfterItsOwnLifetime) {
  const engine::Template* tmpl = ResourceManager::GetInstance()->ZombieDeathEffect();
  ASSERT_NE(tmpl, nullptr);
  // A Ref turns false once its object is destroyed, so it can be asked after the effect is gone; a
  // raw pointer could not.
  engine::Ref<engine::GameObject> effect(rt().Instantiate(*tmpl, {1, 0, 1}, engine::Quat(1, 0, 0, 0)));
  const auto* timer = effect->GetComponent<DelayDestroy>();
  ASSERT_NE(timer, nullptr);
  // Copied out now, since the timer goes with the effect.
  const double lifetime = timer->delayTime;
  // Keeps the first wait, lifetime - 0.25, well above zero.
  ASSERT_GT(lifetime, 0.5);
  // A condition that is never true makes RunUntil use up its whole time. The two waits end 0.25 s
  // before and 0.25 s after the lifetime: for 2 s, at 1.75 and 2.25.
  rt().RunUntil([] { return false; }, lifetime - 0.25);
  EXPECT_TRUE(effect) << "still showing shortly before its time";
  rt().RunUntil([] { return false; }, 0.5);
  EXPECT_FALSE(effect) << "gone once its time has passed";
}

TEST_F(PlacedComponentsTest, AmbienceLeavesTheRunsOwnRandomStreamAlone) {
  engine::GameObject* ambience = rt().CreateGameObject("Ambience");
  ambience->AddComponent<engine::AudioSource>();
  auto* effect = ambience->AddComponent<EnvironmentSoundEffect>();
  effect->minTime = 0.5f;
  effect->maxTime = 1.5f;
  effect->_effectSoundClipList = {rt().resources().Load<engine::AudioClip>("Game/Sounds/Ambient_Wind"),
                                  rt().resources().Load<engine::AudioClip>("Game/Sounds/Ambient_Birds")};
  engine::PlayLog(rt()).Clear();
  rt().RunUntil([] { return false; }, 10);
  // With the longest pause of 1.5 s, plays fall at 1.5, 3, 4.5, 6, 7.5 and 9 s, which makes 6 the
  // least in 10 s.
  EXPECT_GE(engine::PlayLog(rt()).entries().size(), 6u) << "it played every 0.5 to 1.5 s";
  // Same seed, same sequence: the first value of a fresh generator matches the run's next value if
  // the run has drawn nothing yet.
  engine::Random fresh(config().seed);
  EXPECT_EQ(rt().random().Value(), fresh.Value()) << "no draw was taken from the run's stream";
}

}  // namespace
}  // namespace korvadine::test
