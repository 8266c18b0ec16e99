#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_driver.h"
#include "tests/engine/ui/ui_test_helpers.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::ui::CanvasScaler;
using engine::ui::ContentSizeFitter;
using engine::ui::GridLayoutGroup;
using engine::ui::Rect;
using engine::ui::RectTransform;

class UiLayoutTest : public korvadine::test::UiTest {};

TEST_F(UiLayoutTest, CanvasScalerMatchesWidthOrHeight) {
  struct Case {
    Vec2 reference;
    float screenW, screenH, match, expected;
  };
  const Case cases[] = {
      {{800, 600}, 1600, 1200, 0.3f, 2},               // same proportions: any match
      {{800, 600}, 1600, 600, 0, 2},                   // follows the width
      {{800, 600}, 1600, 600, 1, 1},                   // follows the height
      {{800, 600}, 1600, 600, 0.5f, std::sqrt(2.0f)},  // geometric blend
      {{800, 600}, 1600, 600, 7, 1},                   // match is kept within 0..1
      {{0, 600}, 1600, 600, 0, 1},                     // no reference: unscaled
  };
  CanvasScaler* scaler = MakeCanvas()->AddComponent<CanvasScaler>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screenW << "x" << c.screenH << " match " << c.match);
    scaler->referenceResolution = c.reference;
    scaler->matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler->scaleFactor(c.screenW, c.screenH), c.expected, 1e-5f);
  }
}

// A scaled canvas, a stretched panel inset from its edges, and a button pinned to the panel's
// bottom-right corner: local rects and screen rects follow anchors, pivots and the scale.
TEST_F(UiLayoutTest, RectsFollowAnchorsPivotsAndCanvasScale) {
  GameObject* canvas = MakeCanvas();
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  scaler->referenceResolution = {960, 540};  // the 1920x1080 screen doubles it
  GameObject* panel = Node("Panel", canvas, {-100, -40});
  Rt(panel).anchorMin = {0, 0};
  Rt(panel).anchorMax = {1, 1};
  GameObject* button = Node("Ok", panel, {100, 50});
  RectTransform& b = Rt(button);
  b.anchorMin = b.anchorMax = {1, 0};
  b.pivot = {1, 0};
  b.anchoredPosition = {-10, 10};

  EXPECT_EQ(Rt(canvas).rect(), (Rect{-480, -270, 960, 540}));
  EXPECT_EQ(Rt(panel).rect(), (Rect{-430, -250, 860, 500}));
  EXPECT_EQ(b.rect(), (Rect{-100, 0, 100, 50}));
  EXPECT_EQ(b.ScreenRect(), (Rect{1600, 60, 200, 100}));
  EXPECT_EQ(b.ScreenScale(), Vec2(2, 2));
  // A stretched rect's pivot also sets where the inset goes: at pivot 0 it is all on the far side.
  Rt(panel).pivot = {0, 0};
  EXPECT_EQ(Rt(panel).ScreenRect(), (Rect{0, 0, 1720, 1000}));

  b.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
  EXPECT_FLOAT_EQ(b.sizeDelta.x, 300);
  Rt(panel).SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 400);
  EXPECT_FLOAT_EQ(Rt(panel).sizeDelta.y, -140);  // stretched: the size beyond the parent's span
}

TEST_F(UiLayoutTest, GridPlacesActiveChildrenInRowsInsidePadding) {
  GameObject* grid = Node("Grid", MakeCanvas(), {500, 500});
  auto* layout = grid->AddComponent<GridLayoutGroup>();
  layout->padding = {10, 10, 5, 5};
  layout->cellSize = {50, 40};
  layout->spacing = {4, 6};
  layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  layout->constraintCount = 3;
  std::vector<GameObject*> cells;
  for (int i = 0; i < 7; ++i) cells.push_back(Node("Cell" + std::to_string(i), grid, {1, 1}));
  cells[2]->SetActive(false);  // skipped, and takes no cell
  Rt(cells[6]).pivot = {0, 1};

  const Vec2 needed = layout->Layout();
  // Centre-pivot cells: x = 10 + col * 54 + 25, y = -(5 + row * 46 + 20).
  const std::vector<Vec2> expected = {{35, -25}, {89, -25}, {143, -25}, {35, -71}, {89, -71}};
  const std::vector<GameObject*> placed = {cells[0], cells[1], cells[3], cells[4], cells[5]};
  for (std::size_t i = 0; i < placed.size(); ++i) {
    SCOPED_TRACE(placed[i]->name());
    EXPECT_EQ(Rt(placed[i]).anchoredPosition, expected[i]);
    EXPECT_EQ(Rt(placed[i]).sizeDelta, Vec2(50, 40));
    EXPECT_EQ(Rt(placed[i]).anchorMin, Vec2(0, 1));
    EXPECT_EQ(Rt(placed[i]).anchorMax, Vec2(0, 1));
  }
  EXPECT_EQ(Rt(cells[6]).anchoredPosition, Vec2(118, -51));  // top-left pivot: the cell's corner
  // Screen position of the first cell: the grid's top-left corner on a 1920x1080 screen is
  // (710, 790); the cell sits 10 in and 5 down.
  EXPECT_EQ(Rt(cells[0]).ScreenRect(), (Rect{720, 745, 50, 40}));
  EXPECT_EQ(needed, Vec2(20 + 150 + 8, 10 + 80 + 6));
  EXPECT_EQ(Rt(grid).sizeDelta, Vec2(500, 500));  // no fitter: the size is only reported
}

TEST_F(UiLayoutTest, EnabledContentSizeFitterTakesTheGridSize) {
  GameObject* grid = Node("Grid", MakeCanvas(), {500, 500});
  auto* layout = grid->AddComponent<GridLayoutGroup>();
  layout->cellSize = {10, 10};
  layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  layout->constraintCount = 2;
  auto* fitter = grid->AddComponent<ContentSizeFitter>();
  fitter->SetEnabled(false);
  for (int i = 0; i < 5; ++i) Node("Cell" + std::to_string(i), grid);

  layout->Layout();
  EXPECT_EQ(Rt(grid).sizeDelta, Vec2(500, 500));
  fitter->SetEnabled(true);
  fitter->horizontalFit = ContentSizeFitter::FitMode::Unconstrained;
  layout->Layout();
  EXPECT_EQ(Rt(grid).sizeDelta, Vec2(500, 30));
  // Cells added later are laid out by the end of the frame.
  Node("Cell5", grid);
  Node("Cell6", grid);
  Frames(1);
  EXPECT_EQ(Rt(grid).sizeDelta, Vec2(500, 40));
}

TEST_F(UiLayoutTest, ScrollRectPositionsAndClampedDrag) {
  GameObject* canvas = MakeCanvas();
  canvas->AddComponent<CanvasScaler>()->referenceResolution = {960, 540};  // 2 screen px per unit
  GameObject* view = Node("Scroll", canvas, {200, 100});
  auto* scroll = view->AddComponent<engine::ui::ScrollRect>();
  GameObject* list = Node("Content", view, {100, 400});  // narrower than the view
  RectTransform& content = Rt(list);
  content.anchorMin = content.anchorMax = content.pivot = {0.5f, 1};  // hangs from the top
  content.anchoredPosition = {0, 0};
  scroll->content = &content;
  scroll->horizontal = false;
  std::vector<Vec2> heard;
  scroll->onValueChanged.Add([&heard](Vec2 v) { heard.push_back(v); });

  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(content.anchoredPosition.y, 300);  // the hidden 300 units scrolled up
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(content.anchoredPosition.y, 150);
  EXPECT_FLOAT_EQ(content.anchoredPosition.x, 0);  // scrolling one axis leaves the other alone
  EXPECT_EQ(heard.size(), 2u);

  // 60 screen px of finger movement up is 30 units; past the end it stops at the bottom.
  ASSERT_TRUE(engine::ui::Drag(rt(), "Canvas/Scroll", {960, 500}, {960, 560}, 2));
  EXPECT_FLOAT_EQ(content.anchoredPosition.y, 180);
  ASSERT_TRUE(engine::ui::Drag(rt(), "Canvas/Scroll", {960, 500}, {960, 2000}, 1));
  EXPECT_FLOAT_EQ(content.anchoredPosition.y, 300);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
  ASSERT_TRUE(engine::ui::Drag(rt(), "Canvas/Scroll", {900, 500}, {0, 500}, 1));  // horizontal is off
  EXPECT_FLOAT_EQ(content.anchoredPosition.x, 0);
}

}  // namespace
