/*
 * Runs fades and anchored moves on widgets and checks the values they write frame by frame. Tweens
 * come either straight from engine::FadeTo and engine::AnchorPosTo or from a TweenAnimation in a
 * template, and both are driven by Frames. The numbers rest on a step of 1/60 s: 15 frames are
 * half of a 0.5 s tween, and linear easing makes the value there the plain midpoint. The template
 * tests write their JSON first, then load and instantiate it by name.
 */
#include "engine/ui/widget_tweens.h"

#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/text.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

using engine::Color;
using engine::EaseType;
using engine::Tween;
using engine::Vec2;
using engine::Vec3;

using WidgetTweenTest = RuntimeTest;

// A fade leaves the hue alone and an anchored move leaves the size alone, so either can run
// beside another tween of the same widget.
TEST_F(WidgetTweenTest, FadeAndAnchoredMoveDriveOnlyTheirOwnPart) {
  struct Case {
    const char* name;
    std::function<engine::ui::Graphic*(engine::GameObject*)> add;
  };
  const Case cases[] = {
      {"image", [](engine::GameObject* go) { return go->AddComponent<engine::ui::Image>(); }},
      {"raw_image", [](engine::GameObject* go) { return go->AddComponent<engine::ui::RawImage>(); }},
      {"text", [](engine::GameObject* go) { return go->AddComponent<engine::ui::Text>(); }},
  };
  // Each graphic type gets a fresh object, so the start values are the same in every round.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* go = rt().CreateGameObject(c.name);
    auto* rect = go->AddComponent<engine::ui::RectTransform>();
    rect->anchoredPosition = {10, 20};
    rect->sizeDelta = {30, 40};
    engine::ui::Graphic* g = c.add(go);
    g->color = Color{1, 0.5f, 0.25f, 1};

    Tween fade = engine::FadeTo(*g, 0, 0.5).SetEase(EaseType::Linear);
    Tween move = engine::AnchorPosTo(*rect, {110, -80}, 0.5).SetEase(EaseType::Linear);
    // The setter writes the whole colour, alpha included, so left running it would overwrite what
    // the fade does.
    Tween hue = engine::To([g] { return g->color; }, [g](Color v) { g->color = v; }, Color{0, 0, 1, 1}, 1.0)
                    .SetEase(EaseType::Linear);
    hue.Kill();  // only the fade may have moved the alpha below
    Frames(15);
    // Linear from 1 to 0, so 0.5 after half the time; the move is then at (10 + 110) / 2 = 60 and
    // (20 - 80) / 2 = -30.
    EXPECT_NEAR(g->color.a, 0.5f, 1e-4);
    EXPECT_EQ(g->color.r, 1.0f);
    EXPECT_EQ(g->color.g, 0.5f);
    EXPECT_NEAR(rect->anchoredPosition.x, 60, 1e-3);
    EXPECT_NEAR(rect->anchoredPosition.y, -30, 1e-3);
    EXPECT_EQ(rect->sizeDelta, Vec2(30, 40));
    Frames(15);
    EXPECT_NEAR(g->color.a, 0, 1e-5);
    // Compared exactly, unlike the midpoint: a finished tween must land on its goal without
    // rounding left over.
    EXPECT_EQ(rect->anchoredPosition, Vec2(110, -80));
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(move.IsActive());
  }
}

// Linked to the component, not just its object: removing the image alone ends the fade.
TEST_F(WidgetTweenTest, FadeDiesWithItsGraphic) {
  engine::GameObject* go = rt().CreateGameObject("Icon");
  auto* image = go->AddComponent<engine::ui::Image>();
  // Lasts 1 s, or 60 frames, so after the six frames run below it can only have ended through the
  // loss of its image.
  Tween fade = engine::FadeTo(*image, 0, 1);
  Frames(5);
  rt().Destroy(image);
  Frames(1);
  EXPECT_FALSE(fade.IsActive());
  Frames(5);  // nothing touches the freed graphic (ASan would say so)
  EXPECT_EQ(engine::TweenManager::Get().activeCount(), 0u);
}

// Fade and AnchorPos reach the widget through the channels the toolkit registers.
class WidgetTweenAnimationTest : public WidgetTweenTest {
 protected:
  // Types are registered and templates written before the base SetUp runs, so both are in place
  // when the runtime comes up.
  void SetUp() override {
    engine::RegisterTweenTypes();
    engine::ui::RegisterUiTypes();
    for (const char* graphic : {"Image", "RawImage", "Text"}) {
      // Ends in a comma because Write puts the TweenAnimation entry straight after it in the same
      // JSON array.
      const std::string components = std::string(R"({"type": "RectTransform"}, {"type": ")") + graphic +
                                     R"(", "fields": {"color": [1, 0, 0, 0.8]}},)";
      // The first of the three numbers is the goal alpha: 0.8 to 0.2 passes 0.5 halfway.
      Write(std::string("Fade") + graphic, components, "Fade", "[0.2, 0, 0]");
    }
    // The 7 has no place in a two-part position; the test below checks that it does not reach the
    // Transform either.
    Write("Slide", R"({"type": "RectTransform", "fields": {"anchoredPosition": [0, 100], "sizeDelta": [50, 50]}},)",
          "AnchorPos", "[200, -100, 7]");
    // A fade with no graphic beside it to act on.
    Write("Bare", R"({"type": "RectTransform"},)", "Fade", "[0, 0, 0]");
    WidgetTweenTest::SetUp();
  }
  // Throws when the template is missing, because a gtest ASSERT cannot be used in a function that
  // returns a value.
  engine::TweenAnimation* Spawn(const std::string& name) {
    auto* tmpl = rt().resources().Load<engine::Template>(name);
    if (!tmpl) throw std::runtime_error("no template " + name);
    return rt().Instantiate(*tmpl)->GetComponent<engine::TweenAnimation>();
  }

 private:
  // A template `name` with `components` and a linear half-second TweenAnimation to `endValue`.
  void Write(const std::string& name, const std::string& components, const char* type, const char* endValue) {
    content_.Write("resources/" + name + ".template.json",
                   R"({"name": ")" + name + R"(", "components": [)" + components +
                       R"({"type": "TweenAnimation", "fields": {"duration": 0.5, "animationType": ")" + type +
                       R"(", "endValue": )" + endValue + R"(, "easeType": "Linear"}}]})");
  }
};

TEST_F(WidgetTweenAnimationTest, AuthoredFadeAndAnchorPosAnimate) {
  for (const char* graphic : {"Image", "RawImage", "Text"}) {
    SCOPED_TRACE(graphic);
    engine::TweenAnimation* anim = Spawn(std::string("Fade") + graphic);
    auto* g = anim->gameObject().GetComponent<engine::ui::Graphic>();
    Frames(15);
    EXPECT_NEAR(g->color.a, 0.5f, 1e-4);
    EXPECT_EQ(g->color.r, 1.0f) << "only the alpha fades";
    Frames(15);
    EXPECT_NEAR(g->color.a, 0.2f, 1e-5);
  }

  engine::TweenAnimation* slide = Spawn("Slide");
  auto* rect = slide->gameObject().GetComponent<engine::ui::RectTransform>();
  Frames(15);
  // From (0, 100) to (200, -100) the midpoint is (100, 0).
  EXPECT_NEAR(rect->anchoredPosition.x, 100, 1e-3);
  EXPECT_NEAR(rect->anchoredPosition.y, 0, 1e-3);
  Frames(15);
  EXPECT_EQ(rect->anchoredPosition, Vec2(200, -100));
  EXPECT_EQ(rect->sizeDelta, Vec2(50, 50));
  EXPECT_EQ(slide->transform().localPosition(), Vec3(0)) << "the Transform is not the anchored position";
  // No frame runs between the restart and the check, so the start position has to be back at once.
  slide->DORestart();
  EXPECT_EQ(rect->anchoredPosition, Vec2(0, 100)) << "back to the authored start";

  // Nothing of that kind on the object: no tween is made.
  engine::TweenAnimation* bare = Spawn("Bare");
  Frames(2);
  EXPECT_FALSE(bare->tween());
}

}  // namespace
}  // namespace korvadine::test
