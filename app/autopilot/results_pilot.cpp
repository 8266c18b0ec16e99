#include "app/autopilot/results_pilot.h"

#include "engine/runtime.h"
#include "engine/types.h"
#include "engine/ui/ui_driver.h"
#include "game/core/game_utility.h"
#include "game/ui/rate_plane.h"

namespace korvadine::app {

ResultsPilot* ResultsPilot::Join(engine::Runtime& runtime) {
  return runtime.CreateGameObject("ResultsPilot")->AddComponent<ResultsPilot>();
}

const ResultsPilot::Outcome& ResultsPilot::OutcomeOf(engine::Runtime& runtime) { return runtime.Singleton<Outcome>(); }

bool ResultsPilot::Shown(Settlement::Widget widget) const {
  const engine::Transform* t =
      window_ ? GameUtility::FindDeepChild(&window_->gameObject(), Settlement::kWidgetNames[widget]) : nullptr;
  return t && t->gameObject().activeInHierarchy();
}

bool ResultsPilot::Press(Settlement::Widget widget) {
  const engine::Transform* t = GameUtility::FindDeepChild(&window_->gameObject(), Settlement::kWidgetNames[widget]);
  return t && engine::ui::Tap(runtime(), engine::detail::ObjectPath(&t->gameObject()));
}

void ResultsPilot::Update() {
  if (!window_) window_ = Settlement::instance.get();
  if (!window_) return;
  // Read while the window lasts: a payout may come after a press, or after leaving.
  runtime().Singleton<Outcome>().bonusesGranted =
      static_cast<int>(window_->_isDoubleReward) + static_cast<int>(window_->_isRewardMedicalKit);
  if (left_ || !window_->gameObject().activeInHierarchy()) return;
  const double now = runtime().time().time();
  if (shownAt_ < 0) shownAt_ = now;
  if (now < nextTapAt_) return;
  nextTapAt_ = now + kTapGap;

  // The rate prompt may come up over the results: the pilot puts it off, as a player in a hurry does.
  if (const RatePlane* rate = RatePlane::instance.get(); rate && rate->gameObject().activeInHierarchy()) {
    const engine::Transform* close =
        GameUtility::FindDeepChild(&rate->gameObject(), RatePlane::kWidgetNames[RatePlane::kButtonClose]);
    if (close) engine::ui::Tap(runtime(), engine::detail::ObjectPath(&close->gameObject()));
    return;
  }
  if (Shown(Settlement::kRecieveReward)) {
    // The close hint shows once the pop-up may be closed.
    if (Shown(Settlement::kTextClose)) Press(Settlement::kButtonCloseGift);
    return;
  }
  if (takeBonuses) {
    // Each offer is tried once: a video the viewer closed early is not asked for again.
    for (Settlement::Widget bonus : {Settlement::kButtonDoubleReward, Settlement::kButtonAddMedicalKit}) {
      if (tried_.contains(bonus) || !Shown(bonus) || !Press(bonus)) continue;
      tried_.insert(bonus);
      ++runtime().Singleton<Outcome>().bonusTaps;
      return;
    }
  }
  if (now - shownAt_ < kLookSeconds) return;
  for (Settlement::Widget leave : {Settlement::kButtonNext, Settlement::kButtonReplay}) {
    if (Shown(leave) && Press(leave)) {
      left_ = true;
      runtime().Singleton<Outcome>().leftBy = std::string(Settlement::kWidgetNames[leave]);
      return;
    }
  }
}

}  // namespace korvadine::app
