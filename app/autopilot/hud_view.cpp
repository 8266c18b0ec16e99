/*
 * Reads and presses the in-match HUD the way a person would: text, fill and colour are taken only
 * from widgets active in the hierarchy, and presses go through the UI tap driver by object path.
 * Bind must succeed first, because it fills the widget slots and keeps the runtime that Tap uses;
 * until then readings come back empty, zero or false and taps are counted as refused. Bind can be
 * called again and again, since it returns at once while the HUD it holds is active.
 */
#include "app/autopilot/hud_view.h"

#include <cctype>
#include <cstdlib>

#include "engine/runtime.h"
#include "engine/types.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_driver.h"
#include "game/core/game_utility.h"

namespace korvadine::app {

bool HudView::Bind(engine::Runtime& runtime) {
  if (hud_ && hud_->activeInHierarchy()) return true;
  runtime_ = &runtime;
  engine::GameObject* hud = runtime.Find(kHudObject);
  if (!hud) {
    hud_ = {};
    return false;
  }
  hud_ = hud;
  for (std::size_t i = 0; i < GamePlane::kWidgetCount; ++i) {
    // The auto-fire label's name is a plain "Text": it is looked for under its button only.
    const engine::GameObject* under =
        i == HudWidget::kTextAutoFire ? slots_[HudWidget::kButtonAutoFire].object.get() : hud;
    // The button's slot has to be filled before the label is looked up, so kButtonAutoFire must
    // come before kTextAutoFire in the widget order. A widget that is not found gets a null object
    // and an empty path, which clears what an earlier HUD left there.
    engine::Transform* t = under ? GameUtility::FindDeepChild(under, GamePlane::kWidgetNames[i]) : nullptr;
    slots_[i].object = t ? &t->gameObject() : nullptr;
    slots_[i].path = t ? engine::detail::ObjectPath(&t->gameObject()) : std::string();
  }
  return true;
}

engine::GameObject* HudView::Object(HudWidget widget) const { return hud_ ? slots_[widget].object.get() : nullptr; }

bool HudView::Shown(HudWidget widget) const {
  const engine::GameObject* o = Object(widget);
  return o && o->activeInHierarchy();
}

std::string HudView::Text(HudWidget widget) const {
  if (!Shown(widget)) return {};
  const engine::GameObject* o = Object(widget);
  const auto* text = o->GetComponent<engine::ui::Text>();
  if (!text) text = o->GetComponentInChildren<engine::ui::Text>();
  return text && text->enabled() ? text->PlainText() : std::string();
}

std::optional<int> HudView::Number(HudWidget widget) const {
  const std::string text = Text(widget);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Reading starts at the first digit, so a minus sign is dropped: "-5" reads 5.
    if (std::isdigit(static_cast<unsigned char>(text[i]))) return std::atoi(text.c_str() + i);
  }
  return std::nullopt;
}

float HudView::Fill(HudWidget widget) const {
  if (!Shown(widget)) return 0;
  const auto* image = Object(widget)->GetComponent<engine::ui::Image>();
  return image && image->enabled() ? image->fillAmount() : 0;
}

bool HudView::LooksOn(HudWidget widget) const {
  if (!Shown(widget)) return false;
  const auto* image = Object(widget)->GetComponent<engine::ui::Image>();
  // A plain white tint (1, 1, 1) fails on red and blue.
  return image && image->color.g > 0.9f && image->color.r < 0.5f && image->color.b < 0.5f;
}

bool HudView::Tap(HudWidget widget) {
  const Slot& slot = slots_[widget];
  if (hud_ && slot.object && runtime_ && engine::ui::Tap(*runtime_, slot.path)) {
    ++taps_;
    return true;
  }
  ++refusedTaps_;
  return false;
}

}  // namespace korvadine::app
