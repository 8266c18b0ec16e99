/*
 * Collects one day's rewards by tapping the menu's own widgets. TakeDailyRewards opens the sign-in
 * window, then the lucky draw; both go through OpenWindow, and TakePopup reads and closes the gift
 * that a press brings up. It must start in the menu scene. A step that cannot go on throws
 * std::runtime_error, so a returned result means that both windows were walked through to their
 * close buttons.
 */
#include "app/autopilot/daily_rewards_pilot.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/runtime.h"
#include "engine/types.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_driver.h"
#include "game/core/enum_names.h"
#include "game/core/game_utility.h"
#include "game/rewards/sign_in_calendar.h"
#include "game/ui/gift_popup.h"
#include "game/ui/luck_draw.h"
#include "game/ui/luck_draw_plane.h"
#include "game/ui/sign_in_item.h"
#include "game/ui/sign_in_plane.h"
#include "game/ui/ui_main_controller.h"
#include "game/ui/ui_window_manager.h"

namespace korvadine::app {

namespace {

void Press(engine::Runtime& rt, const engine::GameObject* o, const char* what) {
  // A missing widget and a tap the driver refuses end the same way; `what` serves only the
  // message.
  if (!o || !engine::ui::Tap(rt, engine::detail::ObjectPath(o))) {
    throw std::runtime_error(fmt::format("daily rewards: could not press {}", what));
  }
}

template <class W>
W& OpenWindow(engine::Runtime& rt, UIType type) {
  UIMainController* menu = UIMainController::GetInstance();
  if (!menu) throw std::runtime_error("daily rewards: not in the menu scene");
  menu->HttpPush(type);
  // The cast gives null both for a missing window and for one of another type, so the check below
  // covers the two.
  auto* window = dynamic_cast<W*>(UIWindowManager::GetInstance()->GetWindow(type));
  if (!window) throw std::runtime_error(fmt::format("daily rewards: no {} window", ToString(type)));
  rt.RunFor(SignInPlane::kRefreshDelay + 0.05);  // the window fills itself in
  return *window;
}

// Waits for the pop-up to grow, reads it and closes it.
DailyGift TakePopup(engine::Runtime& rt, const GiftPopup& popup, SignInGiftType kind, double limitSeconds) {
  if (!rt.RunUntil([&] { return popup.CanClose(); }, limitSeconds)) {
    throw std::runtime_error("daily rewards: the gift pop-up did not come up");
  }
  const engine::GameObject* label = popup.WidgetObject(GiftPopup::kTextRecievedNum);
  DailyGift gift{kind, label ? engine::ui::StripRichText(label->GetComponent<engine::ui::Text>()->text) : ""};
  Press(rt, popup.WidgetObject(GiftPopup::kButtonCloseGift), "Button_CloseGift");
  return gift;
}

// The kind a pop-up presents: coins and medical kits have their pictures, a weapon has neither
// and no "X".
SignInGiftType ShownKind(const GiftPopup& popup) {
  // activeSelf reads the widget's own flag and ignores its parents, so a picture counts even under
  // a hidden parent.
  const auto shown = [&](GiftPopup::Widget w) { return popup.WidgetObject(w) && popup.WidgetObject(w)->activeSelf(); };
  if (shown(GiftPopup::kImageCoinImg)) return SignInGiftType::Coin;
  if (shown(GiftPopup::kImageMedicalImg)) return SignInGiftType::MedicalBag;
  const engine::GameObject* label = popup.WidgetObject(GiftPopup::kTextRecievedNum);
  const std::string text = label ? label->GetComponent<engine::ui::Text>()->text : "";
  // With neither picture on, "X2" reads as a grenade and "AK47" as a gun; a missing label gives
  // empty text and so a gun as well.
  return text.starts_with('X') ? SignInGiftType::Grenade : SignInGiftType::Gun;
}

}  // namespace

DailyRewards TakeDailyRewards(engine::Runtime& rt, double limitSeconds) {
  DailyRewards day;
  {
    auto& window = OpenWindow<SignInPlane>(rt, UIType::SignInPlane);
    for (SignInItem* item : window.Items()) {
      if (!item->IsToday()) continue;
      day.signInDay = item->rewardDay;
      Press(rt, &item->gameObject(), "today's sign-in gift");
      // Read while the pop-up is still up, since TakePopup closes it before returning.
      const SignInGiftType kind = ShownKind(window.Popup());
      day.signIn = TakePopup(rt, window.Popup(), kind, limitSeconds);
      break;
    }
    Press(rt, window.WidgetObject(SignInPlane::kButtonClose), "the sign-in's Button_Close");
  }
  {
    auto& window = OpenWindow<LuckDrawPlane>(rt, UIType::LuckDrawPlane);
    LuckDraw* wheel = window.CurrentLuckDraw();
    if (wheel && LuckDrawPlane::IsCanFreeLuckDrawToday() && wheel->GetTotalLuckDrawWeight() > 0) {
      Press(rt, wheel->WidgetObject(LuckDraw::kButtonLuckDraw), "Button_LuckDraw");
      // ShownKind needs the prize on the pop-up, so the wheel must have stopped before the
      // arguments below are evaluated.
      if (!rt.RunUntil([&] { return window.Popup().CanClose(); }, limitSeconds)) {
        throw std::runtime_error("daily rewards: the wheel did not stop");
      }
      day.freeDraw = TakePopup(rt, window.Popup(), ShownKind(window.Popup()), limitSeconds);
    }
    Press(rt, window.WidgetObject(LuckDrawPlane::kButtonClose), "the lucky draw's Button_Close");
  }
  return day;
}

std::string Describe(const DailyRewards& rewards) {
  const auto gift = [](const std::optional<DailyGift>& g) {
    return g ? fmt::format("{} ({})", g->shown, ToString(g->kind)) : std::string("already taken today");
  };
  // The day is printed only with a gift: an empty result reads "sign-in: already taken today; free
  // draw: already taken today".
  return fmt::format("sign-in{}: {}; free draw: {}", rewards.signIn ? fmt::format(" day {}", rewards.signInDay) : "",
                     gift(rewards.signIn), gift(rewards.freeDraw));
}

}  // namespace korvadine::app
