#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "game/core/game_types.h"
#include "game/ui/gift_popup.h"
#include "game/ui/ui_base_window.h"
#include "game/ui/widget_table.h"

namespace korvadine {

class SignInItem;

// The daily sign-in: a seven-day calendar whose today's gift is collected once a calendar day,
// then shown in the received pop-up, which offers to double it for a rewarded video.
class SignInPlane : public UIBaseWindow {
 public:
  static engine::Ref<SignInPlane> instance;

  enum Widget : std::size_t { kButtonClose, kSignInItemParent, kRotateModel, kButtonDoubleGift, kWidgetCount };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{"Button_Close", "SignInItemParent",
                                                                           "RotateModel", "Button_DoubleGift"};
  // The items are refreshed this long after the window shows.
  static constexpr double kRefreshDelay = 0.01;
  // Where the double-gift video is reported from.
  static constexpr std::string_view kDoubleGiftPlace = "_SignIn";

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  // Refreshes every item from the archive.
  void UpdateSignInDay();
  // Collects today's gift (`day` is not used).
  void RecieveDayReward(int day, SignInGiftType giftType, int rewardNum);
  void ShowRecievedPlane(SignInGiftType giftType, int num, std::string_view name);
  void OnClickedCloseRecievedBtn();
  void OnClickCloseBtn();
  // The pop-up's offer: the same gift again after a rewarded video watched to the end.
  void OnClickDoubleGiftBtn();
  void UpdateItemDisplay(std::string_view name);

  // The day items still there, by rewardDay.
  std::vector<SignInItem*> Items() const;
  const GiftPopup& Popup() const { return _popup; }
  engine::GameObject* WidgetObject(Widget w) const { return _widgets[w]; }

 private:
  // Adds a gift to the archive; a weapon was chosen by the caller.
  void Grant(SignInGiftType giftType, int rewardNum);

  WidgetTable<kWidgetCount> _widgets;
  GiftPopup _popup;
  std::vector<engine::Ref<SignInItem>> _signInItemsList;  // children of this window, by rewardDay
  // The gift on show and whether its double was taken.
  SignInGiftType _shownGift = SignInGiftType::Coin;
  int _shownNum = 0;
  bool _isDoubleOffered = false;
};

}  // namespace korvadine
