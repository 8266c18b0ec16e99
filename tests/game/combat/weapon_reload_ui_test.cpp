/*
 * Drives the reload indicator through simulated frames and checks its timing, its reset and its
 * teardown. The fixture builds a root with twelve segments, and each test starts the animation
 * with a reload time, steps the runtime, then reads the segments' alpha and position. A run stays
 * marked as active until ReviewAnimation, so a second start has no effect before that call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/combat/weapon_reload_ui.h"
#include "game/register_game.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

constexpr double kFrame = 1.0 / 60;

// Twelve segments whose sibling order is the reverse of their index order, each starting at its
// own anchored position.
class WeaponReloadUITest : public RuntimeTest {
 protected:
  static constexpr int kSegments = 12;

  void SetUp() override {
    RegisterGameTypes();
    RuntimeTest::SetUp();
    engine::GameObject* root = rt().CreateGameObject("WeaponReloadUI");
    root->AddComponent<engine::ui::RectTransform>();
    for (int sibling = 0; sibling < kSegments; ++sibling) {
      // Sibling 0 gets index 11 and sibling 11 gets index 0, so a list kept in child order would
      // fail the index check.
      const int index = kSegments - 1 - sibling;
      engine::GameObject* o = rt().CreateGameObject("Segment", &root->transform());
      o->AddComponent<engine::ui::RectTransform>()->anchoredPosition = Start(index);
      o->AddComponent<engine::ui::Image>()->color = {1, 1, 1, 0};
      auto* item = o->AddComponent<WeaponReloadUIItem>();
      item->index = index;
    }
    // Added after the segments, because the tests expect the list to hold all twelve as soon as
    // SetUp returns, with no frame run in between.
    ui = root->AddComponent<WeaponReloadUI>();
  }
  // The + 1 keeps x above zero (10 for index 0, 120 for index 11), since the flight check divides
  // by it.
  static engine::Vec2 Start(int index) { return {10.0f * static_cast<float>(index + 1), -4}; }
  WeaponReloadUIItem& Item(int index) { return *ui->_weaponReloadUIItemList.at(static_cast<std::size_t>(index)); }
  float Alpha(int index) { return Item(index)._targetImg->color.a; }
  engine::Vec2 Pos(int index) { return Item(index)._targetRt->anchoredPosition; }
  void ExpectAllReset() {
    for (int i = 0; i < kSegments; ++i) {
      EXPECT_EQ(Alpha(i), 0) << i;
      EXPECT_EQ(Pos(i), Start(i)) << i;
    }
  }
  double Now() { return rt().time().time(); }

  WeaponReloadUI* ui = nullptr;
};

TEST_F(WeaponReloadUITest, ATwoSecondReloadLightsTheSegmentsInIndexOrderThenFliesOutAndResets) {
  ASSERT_EQ(ui->_weaponReloadUIItemList.size(), 12u);
  for (int i = 0; i < kSegments; ++i) ASSERT_EQ(Item(i).index, i);
  const double started = Now();
  ui->StartAnimation(2.15f);
  // The expected times add up to the reload: twelve rounds of fade plus gap, 12 * (0.111 + 0.056),
  // take about 2.0 s, and the 0.15 s move makes 2.15 s.
  EXPECT_NEAR(ui->_doFadeTime, 0.111, 0.0005);
  EXPECT_NEAR(ui->_middleWaitTime, 0.056, 0.0005);
  EXPECT_FLOAT_EQ(ui->_doMoveTime, 0.15f);
  EXPECT_NEAR(Item(0).fadeTween().Duration(), 0.111, 0.0005);
  ui->StartAnimation(5);
  EXPECT_NEAR(ui->_doFadeTime, 0.111, 0.0005) << "a second start while running is ignored";

  // -1 marks a segment not yet lit; one that never lights keeps it and fails the lower bound
  // below.
  std::vector<double> litAt(kSegments, -1);
  std::vector<float> farthest(kSegments, 0);
  while (Now() - started < 2.15 + 0.5) {
    rt().Step();
    for (int i = 0; i < kSegments; ++i) {
      const auto at = static_cast<std::size_t>(i);
      if (litAt[at] < 0 && Alpha(i) >= 1) litAt[at] = Now() - started;
      farthest[at] = std::max(farthest[at], Pos(i).x / Start(i).x);
    }
  }
  for (int i = 0; i < kSegments; ++i) {
    SCOPED_TRACE(i);
    const auto at = static_cast<std::size_t>(i);
    // Each segment starts lighting after the one before it is lit and the gap has passed;
    // frames round each wait up by at most one.
    const double cycle = 0.111 + 0.056;
    // For segment 3 the window runs from 0.612 s to about 0.729 s; the two extra frames per
    // segment allow for its fade and its gap each being rounded up.
    EXPECT_GE(litAt[at], 0.111 + i * cycle - 1e-6);
    EXPECT_LE(litAt[at], 0.111 + i * (cycle + 2 * kFrame) + kFrame);
    // Seen at frame ends only: the last step lands on 3x and resets within the same frame.
    EXPECT_GT(farthest[at], 2.5f) << "every segment flies out towards 3x its start";
    EXPECT_LE(farthest[at], 3.0001f);
  }
  ExpectAllReset();
  EXPECT_TRUE(ui->_isDoingAnimation) << "until the HUD's stop reviews it";
}

TEST_F(WeaponReloadUITest, ReviewMidRunResetsAndNothingLightsLater) {
  ui->StartAnimation(2.15f);
  // The predicate never holds, so this simply runs for the full 0.5 s. Segment 2 is fading or lit
  // by then, and segment 3 may have begun.
  rt().RunUntil([] { return false; }, 0.5);
  ASSERT_EQ(Alpha(0), 1);
  ASSERT_GT(Alpha(2) + Alpha(3), 0) << "mid-run";
  ui->ReviewAnimation();
  EXPECT_FALSE(ui->_isDoingAnimation);
  ExpectAllReset();
  // Longer than the whole 2.15 s reload, so any step still pending from the cancelled run would
  // show up here.
  rt().RunUntil([] { return false; }, 2.5);
  ExpectAllReset();
  ui->StartAnimation(1.15f);
  rt().RunUntil([] { return false; }, 0.1);
  // With 1.15 s the same split gives a fade of 1.0 / 18, about 0.056 s, so segment 0 is fully lit
  // within 0.1 s.
  EXPECT_EQ(Alpha(0), 1) << "starts again after a review";
}

TEST_F(WeaponReloadUITest, RemovingTheIndicatorMidRunStopsItsSegmentsCallingBack) {
  const std::vector<const char*> what = {"indicator only", "whole object"};
  for (const char* c : what) {
    SCOPED_TRACE(c);
    // Rebuilds the runtime and the indicator for each pass, since the previous pass destroyed
    // them.
    SetUp();
    ui->StartAnimation(2.15f);
    // Less than the 0.111 s fade, so segment 0 is still fading when its owner is removed.
    rt().RunUntil([] { return false; }, 0.05);
    // Copied because the indicator's own list goes away with it. In the whole-object pass the
    // segments are destroyed too, so their references test false below.
    std::vector<engine::Ref<WeaponReloadUIItem>> items = ui->_weaponReloadUIItemList;
    if (c == what[0]) {
      rt().Destroy(ui);
    } else {
      rt().Destroy(&ui->gameObject());
    }
    rt().RunUntil([] { return false; }, 3);
    for (const auto& item : items) {
      if (item) {
        EXPECT_EQ(item->_targetImg->color.a, 0) << "reset, and never lit after";
      }
    }
  }
}

}  // namespace
}  // namespace korvadine::test
