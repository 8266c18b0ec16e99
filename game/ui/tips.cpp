/*
 * Shows two short-lived interface effects: a tip that moves itself under the menu's help root and
 * is destroyed after its waiting time, and a ripple that keeps spawning fading copies of a
 * picture.
 */
#include "game/ui/tips.h"

#include "engine/runtime.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widget_tweens.h"
#include "game/core/game_utility.h"
#include "game/ui/game_ui_root.h"
#include "game/ui/ui_main_controller.h"

namespace korvadine {

void Tips::OnEnable() {
  UIMainController* menu = UIMainController::GetInstance();
  GameUIRoot* help = menu ? menu->uiRootHelp() : nullptr;
  if (!help) return;
  engine::Transform& t = transform();
  t.SetParent(&help->transform(), false);
  t.SetLocalScale({1, 1, 1});
  t.SetLocalPosition({0, 0, 0});
  t.SetLocalRotation({1, 0, 0, 0});
}

void Tips::SetContent(const std::string& content) {
  if (auto* text = GameUtility::FindDeepChild<engine::ui::Text>(&gameObject(), kTextName)) text->text = content;
}

void Tips::ShowTips(const std::string& content, double waittingTime) {
  SetContent(content);
  runtime().Destroy(&gameObject(), waittingTime);
}

void DoScaleAnimation::Awake() {
  if (transform().childCount() > 1) createImg = transform().GetChild(1)->gameObject().GetComponent<engine::ui::Image>();
  runtime().scheduler().Invoke(this, invokeTime, [this] { CreateAnimation(); });
}

void DoScaleAnimation::CreateAnimation() {
  // Books the next ripple before the picture is checked, so the cycle goes on even when there is
  // none. With the default values a copy starts every second and lives 1.5, so two overlap for
  // half of each second.
  runtime().scheduler().Invoke(this, invokeTime, [this] { CreateAnimation(); });
  engine::ui::Image* source = createImg.get();
  if (!source) return;
  engine::Transform* parent = source->transform().parent();
  engine::GameObject* copy = runtime().Instantiate(source->gameObject(), parent);
  auto* image = copy->GetComponent<engine::ui::Image>();
  // The source picture may itself be disabled and serve only as a template; the copy has to be
  // visible.
  image->SetEnabled(true);
  engine::Transform& t = copy->transform();
  t.SetLocalPosition({0, 0, 0});
  t.SetLocalScale({1, 1, 1});
  t.SetLocalRotation({1, 0, 0, 0});
  image->color = {1, 1, 1, alphaNum};
  engine::ScaleTo(t, targetScale, time).SetEase(targetEase);
  engine::FadeTo(*image, 0, time).SetEase(engine::EaseType::Linear).SetLink(copy);
  // Both tweens last equally long, so the copy goes just as its fade reaches zero.
  runtime().Destroy(copy, time);
}

}  // namespace korvadine
