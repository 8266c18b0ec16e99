#include "app/autopilot/results_pilot.h"

#include "engine/device/device.h"
#include "engine/runtime.h"
#include "engine/types.h"
#include "engine/ui/ui_driver.h"
#include "game/core/game_utility.h"
#include "game/ui/rate_plane.h"

namespace korvadine::app {

ResultsPilot* ResultsPilot::Join(engine::Runtime& runtime) {
  runtime.Singleton<Outcome>() = {};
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

// One press a call: the highest star first, then the button that sends the rating.
void ResultsPilot::AnswerRatePrompt(const RatePlane& rate) {
  const RateButton* best = nullptr;
  for (const RateButton* star : rate.gameObject().GetComponentsInChildren<RateButton>()) {
    if (!best || star->starNum > best->starNum) best = star;
  }
  if (best && rate.StarNum() != best->starNum) {
    engine::ui::Tap(runtime(), engine::detail::ObjectPath(&best->gameObject()));
    return;
  }
  const engine::GameObject* send = rate.WidgetObject(RatePlane::kButtonRateUs);
  const std::size_t opened = runtime().device().openedUrls().size();
  if (!send || !engine::ui::Tap(runtime(), engine::detail::ObjectPath(send))) return;
  Outcome& outcome = runtime().Singleton<Outcome>();
  outcome.ratedStars = rate.StarNum();
  if (runtime().device().openedUrls().size() > opened) outcome.openedLink = runtime().device().openedUrls().back();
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

  // The rate prompt may come up over the results: put off as a player in a hurry does, or answered.
  if (const RatePlane* rate = RatePlane::instance.get(); rate && rate->gameObject().activeInHierarchy()) {
    if (answerRatePrompt) {
      AnswerRatePrompt(*rate);
      return;
    }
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
