/*
 * Checks that HudView reads and taps only what a player could see and press. The fixture builds a
 * small canvas with widgets under the names the tests look up, and counts real button clicks. One
 * test reads text, number and fill, then hides parents and reads again; the other mixes accepted
 * and refused taps and compares the view's own counts with the clicks that arrived.
 */
#include "app/autopilot/hud_view.h"

#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_test_helpers.h"

namespace korvadine::test {
namespace {

namespace ui = engine::ui;
using app::HudView;
using app::HudWidget;

// A HUD cut down to a few widgets, nested as the template nests them.
class HudViewTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::GameObject* canvas = MakeCanvas("UIRootMain");
    engine::GameObject* hud = Node("GamePlane", canvas, {800, 400});
    engine::GameObject* buttons = Node("Buttons", hud, {800, 400});
    grenade = AddButton("Button_GrenadeBtn", buttons, {-200, 0}, &grenadeClicks);
    // A child of the button, so hiding the button hides the count as well.
    Node("Text_GrenadeNum", grenade)->AddComponent<ui::Text>()->text = "<size=20><color=yellow>3</color></size>";
    kitPanel = Node("KitPanel", buttons, {800, 400});
    AddButton("Button_AddMedicalKit", kitPanel, {200, 0}, &kitClicks);
    engine::GameObject* bar = Node("C4Slider_Defuse", hud);
    auto* fill = Node("Image_C4Slider_Defuse", bar)->AddComponent<ui::Image>();
    fill->type = ui::Image::Type::Filled;
    fill->SetFillAmount(0.4f);
    // The bar itself, not the fill image under it, so a test can hide the image through its
    // parent.
    defuseBar = bar;
  }

  engine::GameObject* AddButton(const std::string& name, engine::GameObject* parent, engine::Vec2 at, int* clicks) {
    engine::GameObject* o = Node(name, parent, {80, 80});
    Rt(o).anchoredPosition = at;
    o->AddComponent<ui::Image>();
    o->AddComponent<ui::Button>()->onClick.Add([clicks] { ++*clicks; });
    return o;
  }

  engine::GameObject* grenade = nullptr;
  engine::GameObject* kitPanel = nullptr;
  engine::GameObject* defuseBar = nullptr;
  int grenadeClicks = 0;
  int kitClicks = 0;
};

TEST_F(HudViewTest, ReadsWhatIsShownWithoutItsRichText) {
  HudView hud;
  ASSERT_TRUE(hud.Bind(rt()));
  EXPECT_EQ(hud.Text(HudWidget::kTextGrenadeNum), "3");
  EXPECT_EQ(hud.Number(HudWidget::kTextGrenadeNum), 3);
  EXPECT_FLOAT_EQ(hud.Fill(HudWidget::kImageC4SliderDefuse), 0.4f);

  // A hidden parent hides what is under it; a widget the HUD lacks reads as nothing.
  defuseBar->SetActive(false);
  grenade->SetActive(false);
  EXPECT_FALSE(hud.Shown(HudWidget::kC4SliderDefuse));
  EXPECT_EQ(hud.Fill(HudWidget::kImageC4SliderDefuse), 0);
  EXPECT_EQ(hud.Text(HudWidget::kTextGrenadeNum), "");
  EXPECT_EQ(hud.Number(HudWidget::kTextGrenadeNum), std::nullopt);
  // SetUp makes no such widget, so this covers absence, where the line before covers a hidden one.
  EXPECT_EQ(hud.Number(HudWidget::kTextTime), std::nullopt);
}

TEST_F(HudViewTest, RefusedTapsPressNothingAndAreCounted) {
  HudView hud;
  EXPECT_FALSE(hud.Tap(HudWidget::kButtonGrenadeBtn)) << "not bound to a HUD yet";
  ASSERT_TRUE(hud.Bind(rt()));
  // Hidden after Bind, so the refusal below shows that visibility is judged at the tap, not when
  // binding.
  kitPanel->SetActive(false);
  EXPECT_TRUE(hud.Tap(HudWidget::kButtonGrenadeBtn));
  EXPECT_FALSE(hud.Tap(HudWidget::kButtonAddMedicalKit)) << "hidden";
  EXPECT_FALSE(hud.Tap(HudWidget::kButtonRevival)) << "absent";
  grenade->GetComponent<ui::Button>()->interactable = false;
  EXPECT_FALSE(hud.Tap(HudWidget::kButtonGrenadeBtn)) << "disabled";
  kitPanel->SetActive(true);
  EXPECT_TRUE(hud.Tap(HudWidget::kButtonAddMedicalKit));

  EXPECT_EQ(grenadeClicks, 1);
  EXPECT_EQ(kitClicks, 1);
  // Two taps landed, one on each button; the four refused are the unbound, hidden, absent and
  // disabled ones, so a tap before Bind counts too.
  EXPECT_EQ(hud.taps(), 2);
  EXPECT_EQ(hud.refusedTaps(), 4);
}

}  // namespace
}  // namespace korvadine::test
