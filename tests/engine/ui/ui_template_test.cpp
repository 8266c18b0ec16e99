/*
 * Loads a window from template JSON and checks that authored values reach the component fields,
 * that references resolve to live parts, and that bad values are reported by name. SetUp registers
 * the UI types and writes the content files before starting the runtime; the tests then load the
 * template, instantiate it and reach components by path through At. One test copies a live window
 * instead of a template, and the failing cases write further templates and start the runtime
 * again.
 */
#include <string>
#include <typeindex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/resources.h"
#include "engine/template.h"
#include "engine/types.h"
#include "engine/ui/camera.h"
#include "engine/ui/effects.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/common/test_runtime.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using ::testing::HasSubstr;
namespace ui = engine::ui;

// Object references such as "Panel/Tabs" are paths below the window root and leave out its name,
// just like the paths given to At. Several values clash or lie out of range (fillAmount 2, slider
// value 7 with a maximum of 5, two toggles of one group both on), and the tests below depend on
// how those are read back.
constexpr const char* kWindow = R"({
  "name": "SettingsWindow",
  "components": [
    {"type": "RectTransform"},
    {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceCamera", "sortingOrder": 5, "worldCamera": "UiCamera"}},
    {"type": "CanvasScaler", "fields": {"referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}}
  ],
  "children": [
    {"name": "UiCamera", "components": [
      {"type": "Camera", "fields": {"cullingMask": 32, "targetTexture": "UI/Minimap", "depth": 2}}]},
    {"name": "Panel", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20],
                                           "anchoredPosition": [0, 5], "pivot": [0.5, 0]}},
      {"type": "Image", "enabled": false,
       "fields": {"sprite": "UI/Frame", "color": "#FF000080", "type": "Filled", "fillAmount": 2}},
      {"type": "EventTrigger"}
    ], "children": [
      {"name": "Title", "components": [
        {"type": "Text", "fields": {"text": "<color=#FFCC00>Settings</color>", "fontSize": 32, "color": [1, 1, 1]}},
        {"type": "Outline", "fields": {"effectColor": "#000000", "effectDistance": [2, -2]}},
        {"type": "Shadow", "fields": {"useGraphicAlpha": false}},
        {"type": "GradientVertical", "fields": {"topColor": "#FFFFFF", "bottomColor": "#00FF00"}}]},
      {"name": "Preview", "components": [{"type": "RawImage", "fields": {"renderTexture": "UI/Minimap"}}]},
      {"name": "Close", "components": [{"type": "Image"}, {"type": "Button", "fields": {"interactable": false}}]},
      {"name": "Tabs", "components": [{"type": "ToggleGroup", "fields": {"allowSwitchOff": false}}], "children": [
        {"name": "Video", "components": [{"type": "Toggle", "fields": {"isOn": true, "group": "Panel/Tabs"}}]},
        {"name": "Audio", "components": [{"type": "Toggle", "fields": {"isOn": true, "group": "Panel/Tabs"}}]}]},
      {"name": "Volume", "components": [{"type": "Slider", "fields": {
        "minValue": 0, "maxValue": 5, "wholeNumbers": true, "value": 7, "direction": "BottomToTop"}}]},
      {"name": "Name", "components": [{"type": "InputField", "fields": {"text": "Player", "characterLimit": 12}}]},
      {"name": "List", "components": [
        {"type": "RectTransform"},
        {"type": "ScrollRect", "fields": {"content": "Panel/List/Grid", "viewport": "Panel/List", "horizontal": false}}
      ], "children": [
        {"name": "Grid", "components": [
          {"type": "RectTransform"},
          {"type": "GridLayoutGroup", "fields": {"padding": {"left": 4, "top": 2}, "cellSize": [64, 64], "spacing": [8, 8],
                                                 "constraint": "FixedColumnCount", "constraintCount": 3}},
          {"type": "ContentSizeFitter", "fields": {"horizontalFit": "Unconstrained"}}]}]}
    ]}
  ]
})";

class UiTemplateTest : public korvadine::test::RuntimeTest {
 protected:
  // Keeps the order registration, files, Start. A resource is named by its path under resources
  // without the suffix, so "UI/Frame" is served by UI/Frame.sprite.json.
  void SetUp() override {
    RuntimeTest::SetUp();
    ui::RegisterUiTypes();
    content_.Write("resources/UI/Frame.sprite.json", R"({"width": 64, "height": 32})");
    content_.Write("resources/UI/Minimap.rendertexture.json", R"({"width": 256, "height": 256})");
    content_.Write("resources/UI/SettingsWindow.template.json", kWindow);
    Start();
  }
  template <class T>
  T* At(GameObject* root, std::string_view path) {
    // The search starts at the root's own transform. A path that finds nothing gives null instead
    // of being dereferenced.
    engine::Transform* t = root->transform().Find(path);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
  }
};

TEST_F(UiTemplateTest, EveryWidgetNameMakesItsOwnType) {
  for (const char* name : {"RectTransform", "Canvas", "CanvasScaler", "Image", "RawImage", "Text", "Outline", "Shadow",
                           "GradientVertical", "Button", "Toggle", "ToggleGroup", "Slider", "InputField", "ScrollRect",
                           "GridLayoutGroup", "ContentSizeFitter", "Camera", "EventTrigger"}) {
    SCOPED_TRACE(name);
    const engine::TypeInfo* info = engine::TypeRegistry::Get().Find(name);
    // Both parts are needed before the factory can be called; a failure here ends the whole test,
    // not just this name.
    ASSERT_TRUE(info && info->newComponent);
    auto made = info->newComponent();
    // typeid applied to a reference to a polymorphic object gives the type of the object actually
    // made, not Component.
    const engine::Component& component = *made;
    // Closes the loop from name to factory to type and back to name. If "Outline" were registered
    // with Shadow's factory, this lookup would give "Shadow" and the name check would fail.
    const engine::TypeInfo* madeInfo = engine::TypeRegistry::Get().Find(std::type_index(typeid(component)));
    ASSERT_NE(madeInfo, nullptr);
    EXPECT_EQ(madeInfo->name, name);
  }
}

TEST_F(UiTemplateTest, WindowTemplateSetsEveryAuthoredField) {
  const auto* tmpl = rt().resources().Load<engine::Template>("UI/SettingsWindow");
  // The template is dereferenced on the next line, so a failed load has to stop the test here.
  ASSERT_NE(tmpl, nullptr);
  GameObject* w = rt().Instantiate(*tmpl);

  auto* canvas = w->GetComponent<ui::Canvas>();
  EXPECT_EQ(canvas->renderMode, ui::Canvas::RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(canvas->sortingOrder, 5);
  // The camera was authored as a path; it must resolve to the component inside this same instance.
  EXPECT_EQ(canvas->worldCamera.get(), At<ui::Camera>(w, "UiCamera"));
  EXPECT_EQ(w->GetComponent<ui::CanvasScaler>()->referenceResolution, Vec2(1280, 720));
  EXPECT_FLOAT_EQ(w->GetComponent<ui::CanvasScaler>()->matchWidthOrHeight, 0.5f);

  auto* cam = At<ui::Camera>(w, "UiCamera");
  EXPECT_EQ(cam->cullingMask, 32);
  // 32 is 1 << 5, so layer 5 is the one layer in the mask and layer 0 is outside it.
  EXPECT_TRUE(cam->SeesLayer(5));
  EXPECT_FALSE(cam->SeesLayer(0));
  // Compares pointers, so loading the same path again must give the very object the field holds.
  EXPECT_EQ(cam->targetTexture, rt().resources().Load<engine::RenderTexture>("UI/Minimap"));
  EXPECT_EQ(cam->depth, 2);

  auto* panel = At<ui::RectTransform>(w, "Panel");
  EXPECT_EQ(panel->anchorMax, Vec2(1, 1));
  EXPECT_EQ(panel->sizeDelta, Vec2(-20, -20));
  EXPECT_EQ(panel->anchoredPosition, Vec2(0, 5));
  EXPECT_EQ(panel->pivot, Vec2(0.5f, 0));
  auto* image = At<ui::Image>(w, "Panel");
  // "enabled" is authored beside "fields", not inside it, so it is a setting of the component and
  // not a reflected value.
  EXPECT_FALSE(image->enabled());
  EXPECT_EQ(image->sprite, rt().resources().Load<engine::Sprite>("UI/Frame"));
  // The last hex pair is the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_EQ(image->color, (Color{1, 0, 0, 128 / 255.0f}));
  EXPECT_EQ(image->type, ui::Image::Type::Filled);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1);  // authored 2, read within 0..1
  EXPECT_NE(At<ui::EventTrigger>(w, "Panel"), nullptr);

  auto* title = At<ui::Text>(w, "Panel/Title");
  // The colour tag is stripped, which leaves the eight characters that the vertex count further
  // down relies on.
  EXPECT_EQ(title->PlainText(), "Settings");
  EXPECT_EQ(title->fontSize, 32);
  // Authored with three numbers only; the missing alpha is read as 1.
  EXPECT_EQ(title->color, (Color{1, 1, 1, 1}));
  EXPECT_EQ(At<ui::Outline>(w, "Panel/Title")->effectDistance, Vec2(2, -2));
  // Outline is a Shadow too: pick the plain one.
  const auto effects = w->transform().Find("Panel/Title")->gameObject().GetComponents<ui::Shadow>();
  ASSERT_EQ(effects.size(), 2u);
  // Components come back in authored order, so the Outline is at 0 and the plain Shadow at 1.
  const ui::Shadow& plain = *effects[1];
  EXPECT_EQ(typeid(plain), typeid(ui::Shadow));
  EXPECT_FALSE(effects[1]->useGraphicAlpha);
  EXPECT_EQ(At<ui::GradientVertical>(w, "Panel/Title")->bottomColor, (Color{0, 1, 0, 1}));
  // Outline (5 copies), then the shadow doubles that: 8 glyphs x 6 x 10.
  EXPECT_EQ(title->Vertices().size(), 8u * 6 * 10);

  // The size comes from the render texture's own file, not from the window template.
  EXPECT_EQ(At<ui::RawImage>(w, "Panel/Preview")->textureSize(), Vec2(256, 256));
  EXPECT_FALSE(At<ui::Button>(w, "Panel/Close")->interactable);

  auto* video = At<ui::Toggle>(w, "Panel/Tabs/Video");
  auto* audio = At<ui::Toggle>(w, "Panel/Tabs/Audio");
  // The path names an object, and the field receives the ToggleGroup component found on it.
  EXPECT_EQ(video->group(), At<ui::ToggleGroup>(w, "Panel/Tabs"));
  EXPECT_TRUE(video->isOn());
  EXPECT_FALSE(audio->isOn());  // both authored on: the first stays on

  auto* volume = At<ui::Slider>(w, "Panel/Volume");
  EXPECT_TRUE(volume->wholeNumbers);
  EXPECT_EQ(volume->direction, ui::Slider::Direction::BottomToTop);
  EXPECT_FLOAT_EQ(volume->value(), 5);  // authored 7 past the maximum

  auto* name = At<ui::InputField>(w, "Panel/Name");
  EXPECT_EQ(name->text(), "Player");
  EXPECT_EQ(name->characterLimit, 12);

  auto* scroll = At<ui::ScrollRect>(w, "Panel/List");
  // Path references may point down to a child, as here, or at the object holding the component, as
  // the viewport does.
  EXPECT_EQ(scroll->content.get(), At<ui::RectTransform>(w, "Panel/List/Grid"));
  EXPECT_EQ(scroll->viewport.get(), At<ui::RectTransform>(w, "Panel/List"));
  EXPECT_FALSE(scroll->horizontal);
  auto* grid = At<ui::GridLayoutGroup>(w, "Panel/List/Grid");
  // The fields run left, right, top, bottom. Only left 4 and top 2 were authored, and the sides
  // left out read as 0.
  EXPECT_EQ(grid->padding, (ui::RectOffset{4, 0, 2, 0}));
  EXPECT_EQ(grid->cellSize, Vec2(64, 64));
  EXPECT_EQ(grid->constraint, ui::GridLayoutGroup::Constraint::FixedColumnCount);
  EXPECT_EQ(grid->constraintCount, 3);
  EXPECT_EQ(At<ui::ContentSizeFitter>(w, "Panel/List/Grid")->horizontalFit,
            ui::ContentSizeFitter::FitMode::Unconstrained);
}

// A copy of a live window points at its own parts: its toggles belong to its own group.
TEST_F(UiTemplateTest, CopiedWindowTogglesJoinTheCopiedGroup) {
  GameObject* original = rt().Instantiate(*rt().resources().Load<engine::Template>("UI/SettingsWindow"));
  // This overload takes a live object, so the references to carry over are pointers into the
  // original window and no longer paths.
  GameObject* copy = rt().Instantiate(*original);
  auto* group = At<ui::ToggleGroup>(copy, "Panel/Tabs");
  auto* video = At<ui::Toggle>(copy, "Panel/Tabs/Video");
  auto* audio = At<ui::Toggle>(copy, "Panel/Tabs/Audio");
  EXPECT_EQ(audio->group(), group);
  // Exactly the copy's two toggles, in child order. A reference still aimed at the original would
  // leave this list short.
  EXPECT_EQ(group->toggles(), (std::vector<ui::Toggle*>{video, audio}));
  // Switching Audio on must put out Video in the copy alone; the original's Video stays lit.
  audio->SetIsOn(true);
  EXPECT_FALSE(video->isOn());
  EXPECT_TRUE(At<ui::Toggle>(original, "Panel/Tabs/Video")->isOn());
  // The same redirection holds for a ScrollRect's content, so it isn't special to toggles.
  EXPECT_EQ(At<ui::ScrollRect>(copy, "Panel/List")->content.get(), At<ui::RectTransform>(copy, "Panel/List/Grid"));
}

TEST_F(UiTemplateTest, BadEnumOrPaddingNamesTheField) {
  struct Case {
    const char* component;
    const char* expected;
  };
  // "Overlay" is no valid mode, and the message must contain a valid name that the input never
  // mentions. The padding cases, an unknown key and a fraction where a whole number is expected,
  // must name the exact sub-field.
  const Case cases[] = {
      {R"({"type": "Canvas", "fields": {"renderMode": "Overlay"}})", "ScreenSpaceOverlay"},
      {R"({"type": "GridLayoutGroup", "fields": {"padding": {"left": 1, "middle": 2}}})", "padding.middle"},
      {R"({"type": "GridLayoutGroup", "fields": {"padding": {"top": 1.5}}})", "padding.top"},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    // The counter gives each case its own path, Bad/Window0 and up, so no case can pick up
    // another's template.
    const std::string path = "Bad/Window" + std::to_string(i++);
    content_.Write("resources/" + path + ".template.json",
                   std::string(R"({"name": "W", "components": [)") + c.component + "]}");
    // Starts the runtime again once the new file is written and before it is loaded.
    Start();
    try {
      rt().resources().Load<engine::Template>(path);
      // Reached only when Load does not throw; without it, a bad template that loads would pass
      // unnoticed.
      ADD_FAILURE() << "loaded";
    } catch (const engine::ContentError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.expected));
    }
  }
}

}  // namespace
