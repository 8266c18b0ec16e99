// The presenter lives in app/, whose library the engine tests do not link; its one source file
// (engine-only dependencies) is compiled in here.
#include "app/ui_presenter.h"

#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_test_helpers.h"

namespace {

namespace ui = engine::ui;

class UiPresenterTest : public korvadine::test::UiTest {};

// Compares the whole dump as one string, so an object listed by mistake fails the test as surely
// as a missing one.
TEST_F(UiPresenterTest, DumpsActiveObjectsOfEachCanvasWithTheirWidgets) {
  engine::GameObject* canvas = MakeCanvas("Canvas");
  engine::GameObject* panel = Node("Panel", canvas);
  panel->AddComponent<ui::Image>();
  // The colour markup is dropped from the dump and the inner quotes are escaped.
  Node("Title", panel)->AddComponent<ui::Text>()->text = "<color=#FF0000>Say \"hi\"</color>";
  auto* health = Node("Health", panel)->AddComponent<ui::Image>();
  // Only the filled image shows a fill, with two decimals; the plain ones print just their type.
  health->type = ui::Image::Type::Filled;
  health->SetFillAmount(0.5f);
  Node("Sound", panel)->AddComponent<ui::Toggle>()->SetIsOn(true);
  Node("Music", panel)->AddComponent<ui::Toggle>()->interactable = false;
  Node("Volume", panel)->AddComponent<ui::Slider>()->SetValue(0.75f);
  auto* level = Node("Level", panel)->AddComponent<ui::Slider>();
  // A whole-number slider prints 3 where Volume prints 0.75. The maximum is raised first, so 3
  // lies within the range when it is set.
  level->wholeNumbers = true;
  level->maxValue = 10;
  level->SetValue(3);
  Node("Name", panel)->AddComponent<ui::InputField>()->SetText("bob");
  engine::GameObject* close = Node("Button_Close", panel);
  // Two widgets on one object share a line, and "disabled" here comes from the button not being
  // interactable.
  close->AddComponent<ui::Image>();
  close->AddComponent<ui::Button>()->interactable = false;
  // A disabled image on an active object is still listed, marked as disabled.
  Node("Icon", panel)->AddComponent<ui::Image>()->SetEnabled(false);
  // An inactive object disappears together with its children.
  engine::GameObject* hidden = Node("Hidden", panel);
  Node("Inside", hidden)->AddComponent<ui::Text>()->text = "never";
  hidden->SetActive(false);
  // The object is active, but its disabled canvas hides it and everything below it.
  engine::GameObject* popup = Node("Popup", panel);
  popup->AddComponent<ui::Canvas>()->SetEnabled(false);
  Node("Inside", popup)->AddComponent<ui::Text>()->text = "never";

  // Drawn first (lower sorting order), so listed first; a plain object outside any canvas is not UI.
  engine::GameObject* hud = MakeCanvas("Hud");
  hud->GetComponent<ui::Canvas>()->sortingOrder = -1;
  Node("Ammo", hud)->AddComponent<ui::Text>()->text = "30";
  rt().CreateGameObject("World");

  EXPECT_EQ(korvadine::app::DumpVisibleUi(rt()),
            "Hud Canvas\n"
            "  Hud/Ammo Text \"30\"\n"
            "Canvas Canvas\n"
            "  Canvas/Panel Image\n"
            "    Canvas/Panel/Title Text \"Say \\\"hi\\\"\"\n"
            "    Canvas/Panel/Health Image fill=0.50\n"
            "    Canvas/Panel/Sound Toggle on\n"
            "    Canvas/Panel/Music Toggle off disabled\n"
            "    Canvas/Panel/Volume Slider value=0.75\n"
            "    Canvas/Panel/Level Slider value=3\n"
            "    Canvas/Panel/Name InputField \"bob\"\n"
            "    Canvas/Panel/Button_Close Image Button disabled\n"
            "    Canvas/Panel/Icon Image disabled\n");

  // An inactive canvas gives no line at all, while an active one with nothing visible inside still
  // lists itself.
  hud->SetActive(false);
  panel->SetActive(false);
  EXPECT_EQ(korvadine::app::DumpVisibleUi(rt()), "Canvas Canvas\n");
}

}  // namespace
