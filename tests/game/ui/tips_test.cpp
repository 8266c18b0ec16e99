/*
 * Checks two timed effects of the menu in simulated time: tips that pile up under the help root
 * over an open pop-up, and a ripple that keeps adding fading copies of a picture to its host. Both
 * tests count children after fixed waits. The waits add up, so changing one moves the moment of
 * the checks after it.
 */
#include "game/ui/tips.h"

#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/ui/graphic.h"
#include "game/core/game_utility.h"
#include "game/ui/game_ui_root.h"
#include "tests/game/ui/menu_scene_fixture.h"

namespace korvadine::test {
namespace {

using TipsTest = MenuSceneTest;

TEST_F(TipsTest, TipsGoAboveThePopUpsAndEachLivesItsOwnTwoSeconds) {
  EnterMenu();
  rt().input().PressKey(engine::Key::Escape);  // the quit pop-up
  Wait(0.1);
  ASSERT_EQ(Menu().GetCurrentHTTPUIType(), UIType::QuitGame);
  engine::Transform& help = Menu().uiRootHelp()->transform();
  GameUtility::GetInstance()->CreateDoMoveTips("first");
  Wait(0.5);
  GameUtility::GetInstance()->CreateDoMoveTips("second");
  ASSERT_EQ(help.childCount(), 3u) << "the pop-up and both tips";
  EXPECT_EQ(TextOf(Under(&help.GetChild(1)->gameObject(), "Text_Content")), "first");
  EXPECT_EQ(TextOf(Under(&help.GetChild(2)->gameObject(), "Text_Content")), "second") << "the latest on top";
  // The first tip is now 0.5 + 1.6 = 2.1 s old and gone, while the second is 1.6 s old and stays
  // until the next wait.
  Wait(1.6);
  ASSERT_EQ(help.childCount(), 2u);
  EXPECT_EQ(TextOf(Under(&help.GetChild(1)->gameObject(), "Text_Content")), "second");
  Wait(0.5);
  EXPECT_EQ(help.childCount(), 1u);
}

TEST_F(TipsTest, TheRippleCopiesTheSecondChildsPictureEverySecondAndEachCopyFades) {
  Start();
  engine::GameObject* host = rt().CreateGameObject("Host");
  // Label comes first so that Picture lands at index 1, the child that is copied.
  rt().CreateGameObject("Label", &host->transform());
  engine::GameObject* picture = rt().CreateGameObject("Picture", &host->transform());
  picture->AddComponent<engine::ui::Image>()->SetEnabled(false);
  host->AddComponent<DoScaleAnimation>();
  Wait(0.9);
  EXPECT_EQ(host->transform().childCount(), 2u) << "the first copy comes after a second";
  Wait(0.2);
  ASSERT_EQ(host->transform().childCount(), 3u);
  EXPECT_EQ(host->transform().GetChild(1)->gameObject().name(), "Picture") << "the source stays the second child";
  auto* copy = host->transform().GetChild(2)->gameObject().GetComponent<engine::ui::Image>();
  EXPECT_TRUE(copy->enabled()) << "shown although the source is not";
  EXPECT_LT(copy->color.a, 0.5f);
  // At 2.1 s the copies made at 1 s and 2 s both live: 2 + 2 = 4 children. At 2.6 s the first has
  // ended and the third is not yet due, which leaves 3.
  Wait(1.0);
  EXPECT_EQ(host->transform().childCount(), 4u) << "two copies at a time";
  Wait(0.5);
  EXPECT_EQ(host->transform().childCount(), 3u) << "the first is gone after 1.5 s";
}

}  // namespace
}  // namespace korvadine::test
