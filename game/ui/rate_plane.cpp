/*
 * Collects a star rating and sends the player on to the store or to a mail, depending on what
 * RateManager says about the number of stars. Each star button reports its number to the open
 * window through the static instance, and UpdateStarNumState turns it into the flags that the rate
 * and mail buttons check later. OnWindowEnable clears those flags, so a rating from an earlier
 * opening has no effect.
 */
#include "game/ui/rate_plane.h"

#include "game/core/archive_data.h"
#include "game/core/resource_manager.h"
#include "game/core/store_links.h"
#include "game/rewards/rate_manager.h"
#include "game/ui/event_trigger_listener.h"
#include "game/ui/ui_game_controller.h"

namespace korvadine {

engine::Ref<RatePlane> RatePlane::instance;

void RatePlane::Awake() {
  instance = this;
  _widgets.Bind(gameObject(), kWidgetNames);
  // The button's scene sprite is saved here, before a rating can swap in the gray one, so that it
  // can be put back later.
  if (auto* image = _widgets.Get<engine::ui::Image>(kButtonSendEmail)) _normalSprite = image->sprite;
  _noClickedSprite = ResourceManager::GetInstance()->GetGrayBtnSprite();
  auto bind = [this](Widget button, void (RatePlane::*handler)()) {
    EventTriggerListener::OnClickAddListener(
        _widgets.Get<engine::ui::Button>(button), *this, [this, handler] { (this->*handler)(); }, true);
  };
  bind(kButtonClose, &RatePlane::OnClickCloseBtn);
  bind(kButtonRateUs, &RatePlane::OnClickRateBtn);
  bind(kButtonSendEmail, &RatePlane::OnClickEmailBtn);
}

void RatePlane::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void RatePlane::OnWindowEnable() {
  // Each offer starts without a rating.
  isChangeStar = false;
  isToAppStore = false;
  _isNeedSendEmail = false;
  _starNum = 0;
  if (engine::GameObject* content = _widgets[kContent]) {
    engine::Transform& t = content->transform();
    t.SetLocalScale({0, 0, 0});
    // A tween left from an earlier opening would keep writing the scale against the new one, so it
    // is stopped first.
    if (_contentTween) _contentTween.Kill();
    _contentTween = engine::ScaleTo(t, 1.0f, kGrowSeconds).SetEase(engine::EaseType::OutBack);
  }
  _widgets.Show(kButtonRateUs, true);
  _widgets.Show(kButtonSendEmail, true);
  _widgets.Show(kTextStarTips, true);
  for (const auto& star : _starList) {
    if (engine::ui::Image* image = star.get()) image->SetEnabled(false);
  }
}

bool RatePlane::CheckIsNeedSendEmail(int starNum) const {
  return RateManager::GetInstance()->ChceckIsNeedSendEmail(starNum);
}

void RatePlane::UpdateStarNumState(int starNum) {
  for (std::size_t i = 0; i < _starList.size(); ++i) {
    // Stars fill from the front: starNum 3 lights indices 0, 1 and 2 and turns the rest off.
    if (engine::ui::Image* image = _starList[i].get()) image->SetEnabled(static_cast<int>(i) < starNum);
  }
  isChangeStar = true;
  _starNum = starNum;
  _isNeedSendEmail = CheckIsNeedSendEmail(starNum);
  // A rating opens exactly one route, the store or the mail, and the mail button is gray when its
  // route is closed.
  isToAppStore = !_isNeedSendEmail;
  if (auto* image = _widgets.Get<engine::ui::Image>(kButtonSendEmail))
    image->sprite = _isNeedSendEmail ? _normalSprite : _noClickedSprite;
}

// Closes the window even without a rating, but then records nothing. A rating that calls for a
// mail is still recorded through SetRateUs, only without going to the store.
void RatePlane::OnClickRateBtn() {
  Close();
  if (!isChangeStar) return;
  if (isToAppStore) RateManager::GetInstance()->RateGame();
  ArchiveData::GetInstance()->SetRateUs();
}

void RatePlane::OnClickEmailBtn() {
  // Unlike the rate button, this one leaves the window open when it has nothing to do, so the
  // player can still pick a star.
  if (!isChangeStar || !_isNeedSendEmail) return;
  Close();
  RateManager::GetInstance()->SendEmail(StoreLinks::kMailBody);
}

void RatePlane::OnClickCloseBtn() { Close(); }

void RatePlane::Close() {
  if (UIGameController* windows = UIGameController::GetInstance()) {
    windows->Pop();
  } else {
    gameObject().SetActive(false);
  }
}

void RateButton::Awake() {
  // A button assigned in `btn` takes precedence over the one on this object.
  engine::ui::Button* button = btn ? btn.get() : GetComponent<engine::ui::Button>();
  // The handler keeps its own copy, so a change to starNum after Awake does not alter what a tap
  // reports.
  const int stars = starNum;
  EventTriggerListener::OnClickAddListener(
      button, *this,
      [stars] {
        // The window is looked up at each tap, so this button may wake before the window does, and
        // a tap without a window does nothing.
        if (RatePlane* window = RatePlane::instance.get()) window->UpdateStarNumState(stars);
      },
      true);
}

}  // namespace korvadine
