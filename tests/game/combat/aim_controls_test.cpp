/*
 * Covers what the player sees while aiming: the health label by the crosshair, the health bar over
 * an enemy and the event sent by a scoped weapon. Each test builds a few objects in code, steps
 * the runtime so the components update, then reads the resulting text, colour, fill or recorded
 * events. Most health cases come down to the same share, 37.5%, which shows as 38% after rounding.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "engine/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/combat/ai_player.h"
#include "game/combat/aim_controls.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_const.h"
#include "game/register_game.h"
#include "kits/creature_ai/zombie_body.h"
#include "kits/ragdoll/hit_box.h"
#include "kits/ragdoll/ragdoll_manager.h"
#include "kits/tactical_ai/soldier_health.h"
#include "tests/common/event_watcher.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

using ::testing::ElementsAre;

// 37.5 is exact in a float, so it tests the half itself. The text is empty when the rounded value
// is zero, not only when the health is: 0.5 becomes 1 and shows, while 0.4 becomes 0 and does not.
TEST(HealthLabel, RoundsHalfAwayAndIsEmptyAtZero) {
  const std::pair<float, const char*> cases[] = {
      {37.5f, "HP: 38%"}, {37.4f, "HP: 37%"}, {100, "HP: 100%"}, {0.5f, "HP: 1%"}, {0.4f, ""}, {0, ""}, {-20, ""},
  };
  for (const auto& [percent, text] : cases) EXPECT_EQ(HealthLabelText(percent), text) << percent;
}

class AimControlsTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    RuntimeTest::SetUp();
  }
  // A soldier of `side` at `health` of 80, with a head box under a ragdoll manager.
  engine::Transform& Soldier(bool teamer, float health) {
    // The combatant's components sit on the root, but the returned transform is the head's, so
    // whoever tracks it must climb the hierarchy to find the health.
    engine::GameObject* body = rt().CreateGameObject(teamer ? "Mate" : "Foe");
    body->AddComponent<kits::SoldierHealth>();
    body->AddComponent<kits::RagdollManager>();
    auto* ai = body->AddComponent<AIPlayer>();
    ai->AI_Player = body;
    ai->isTeamer = teamer;
    // 80 is set as the full health first and the difference is then taken as damage, so the share
    // is measured against 80: a `health` of 30 means 50 damage and 37.5%.
    ai->SetAIPlayerHp(80);
    ai->ApplyDamage(80 - health);
    engine::GameObject* head = rt().CreateGameObject("Head", &body->transform());
    head->AddComponent<kits::HitBox>();
    return head->transform();
  }
  CrossHairHp& Label() {
    engine::GameObject* go = rt().CreateGameObject("CrossHairHp");
    auto* text = go->AddComponent<engine::ui::Text>();
    auto* label = go->AddComponent<CrossHairHp>();
    label->nameLable = text;
    return *label;
  }
};

TEST_F(AimControlsTest, CrosshairLabelShowsTheTrackedCombatantsShareInItsSidesColour) {
  CrossHairHp& label = Label();
  engine::ui::Text& text = *label.nameLable;
  struct Case {
    bool teamer;
    float health;
    const char* shown;
    engine::Color colour;
  };
  // A dead foe gives an empty text, yet the text component stays enabled and red; only tracking
  // nothing disables it, as the last check shows. The same label is moved from target to target,
  // so colour and side must be set anew each time.
  for (const Case c : {Case{false, 30, "HP: 38%", {1, 0, 0, 1}}, Case{true, 80, "HP: 100%", {0, 1, 0, 1}},
                       Case{false, 0, "", {1, 0, 0, 1}}}) {
    engine::Transform& head = Soldier(c.teamer, c.health);
    label.SetTracked(&head);
    rt().Step();
    EXPECT_TRUE(text.isActiveAndEnabled());
    EXPECT_EQ(text.text, c.shown);
    EXPECT_EQ(text.color, c.colour);
    EXPECT_EQ(label.isTeamer, c.teamer);
  }
  engine::Transform& head = Soldier(false, 80);
  label.SetTracked(&head);
  rt().Step();
  // The damage takes the tracked soldier from 80 to 30 without another `SetTracked`, so a share
  // stored when tracking began would still read 100%.
  head.root().gameObject().GetComponent<AIPlayer>()->ApplyDamage(50);
  rt().Step();
  EXPECT_EQ(text.text, "HP: 38%") << "the same target read afresh each frame";
  label.SetTracked(nullptr);
  rt().Step();
  EXPECT_FALSE(text.enabled()) << "nothing tracked: hidden";
}

// There is no `AIPlayer` here, so the share must come from the zombie's body: 3 of 8 is 37.5%,
// shown as 38%.
TEST_F(AimControlsTest, InAZombieMatchTheLabelReadsTheZombiesOwnHealth) {
  GameConst::GetInstance()->currentGameType = GameType::Zombie;
  CrossHairHp& label = Label();
  engine::GameObject* zombie = rt().CreateGameObject("Zombie");
  auto* body = zombie->AddComponent<kits::ZombieBody>();
  body->SetHealth(8);
  body->currentHealth = 3;
  label.SetTracked(&zombie->transform());
  rt().Step();
  EXPECT_EQ(label.nameLable->text, "HP: 38%");
}

// The slider is nested under a holder and has the fill image below it. 20 of 80 fills a quarter;
// the following 50 damage is more than the 20 left, and the holder, not just the slider, must be
// switched off.
TEST_F(AimControlsTest, HealthBarHidesAtZeroAndFillsByTheShare) {
  engine::Transform& head = Soldier(false, 20);
  AIPlayer* ai = head.root().gameObject().GetComponent<AIPlayer>();
  engine::GameObject* holder = rt().CreateGameObject("Bar");
  engine::GameObject* slider = rt().CreateGameObject("Slider", &holder->transform());
  engine::GameObject* fill = rt().CreateGameObject("Fill", &slider->transform());
  auto* image = fill->AddComponent<engine::ui::Image>();
  slider->AddComponent<EnemyBloodSlider>()->_targetAIPlayer = ai;
  rt().Step();
  EXPECT_TRUE(holder->activeSelf());
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
  ai->ApplyDamage(50);
  rt().Step();
  EXPECT_FALSE(holder->activeSelf());
}

// Coming out is announced with `true` after a delay, and putting away with `false` at once. The
// sequence is: out for over 0.05 s gives `true`, away gives `false`, then out and away again with
// no frame between gives only another `false`. Running on for 0.1 s proves that the second delayed
// `true` was dropped and is not merely late.
TEST_F(AimControlsTest, AScopedWeaponAnnouncesItselfShortlyAfterComingOutAndAtOnceWhenPutAway) {
  EventWatcher watch;
  watch.Watch(EventStringEnum::OnAWMSelected);
  engine::GameObject* awp = rt().CreateGameObject("AWP");
  awp->AddComponent<WeaponZoomSelected>();
  rt().Step();
  EXPECT_TRUE(watch.Of(EventStringEnum::OnAWMSelected).empty());
  // The predicate never holds, so the call simply runs for the given time, here just past the 0.05
  // s delay.
  rt().RunUntil([] { return false; }, 0.06);
  awp->SetActive(false);
  awp->SetActive(true);
  awp->SetActive(false);
  rt().RunUntil([] { return false; }, 0.1);
  EXPECT_THAT(watch.Of(EventStringEnum::OnAWMSelected),
              ElementsAre(std::tuple(true, std::string("AWP")), std::tuple(false, std::string("AWP")),
                          std::tuple(false, std::string("AWP"))))
      << "a weapon put away before 0.05 s never announces itself";
}

}  // namespace
}  // namespace korvadine::test
