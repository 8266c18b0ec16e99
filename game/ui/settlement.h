#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/tween/tween.h"
#include "game/core/game_types.h"
#include "game/match/match_plan.h"
#include "game/ui/ui_base_window.h"
#include "game/ui/widget_table.h"

namespace korvadine {

class WeaponItem;

// The results window of a match: records the map's progress, pays the match's coins, reports the
// match's counts online, and offers the rewarded-video bonuses (double reward, medical kits, a
// trial weapon for the next match) and the gift pop-up. Its buttons lead back to the menu.
class Settlement : public UIBaseWindow {
 public:
  static engine::Ref<Settlement> instance;

  // Indices into kWidgetNames.
  enum Widget : std::size_t {
    kTextReward,
    kTextGameTime,
    kTextKillNum,
    kTextHeadshotNum,
    kTextContinue,
    kTextRestart,
    kTitleWin,
    kTitleLose,
    kTextModeContent,
    kButtonUpgrade,
    kButtonDoubleReward,
    kButtonAddMedicalKit,
    kButtonReplay,
    kButtonNext,
    kButtonLeft,
    kTryWeaponPlane,
    kImageDefuse,
    kTextDefuseNum,
    kTextDefuseReward,
    kRotateModel,
    kRecieveReward,
    kButtonCloseGift,
    kTextRecievedNum,
    kImageCoinImg,
    kImageMedicalImg,
    kDoAnimation,
    kTextClose,
    kShanxian1,
    kWidgetCount
  };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{
      "Text_Reward",      "Text_GameTime",    "Text_KillNum",        "Text_HeadshotNum",
      "Text_Continue",    "Text_Restart",     "Title_Win",           "Title_Lose",
      "Text_ModeContent", "Button_Upgrade",   "Button_DoubleReward", "Button_AddMedicalKit",
      "Button_Replay",    "Button_Next",      "Button_Left",         "TryWeaponPlane",
      "Image_Defuse",     "Text_DefuseNum",   "Text_DefuseReward",   "RotateModel",
      "RecieveReward",    "Button_CloseGift", "Text_RecievedNum",    "Image_CoinImg",
      "Image_MedicalImg", "DoAnimation",      "Text_Close",          "shanxian1",
  };

  // Frames the reward label counts over.
  static constexpr int kCountFrames = 50;
  static constexpr int kMedicalKitBonusNum = 2;
  // Grenades a grenade trial adds.
  static constexpr int kTryGrenadeNum = 5;
  // The gift given once, after the first win of a map's first level outside Challenge.
  static constexpr std::string_view kFirstWinGiftWeapon = "AWP";

  int _killPerEnemyReward = 150;
  int _headshotPerEnemyReward = 300;
  // The match's coin reward (doubled by the bonus).
  int _reward = 0;
  // Target and current value of the reward label.
  int rewardCount = 0;
  int currentReward = 0;
  engine::RoutineHandle dynamicMoneyDisplay;
  bool isUploadNum = false;
  bool hadGotTryWeapon = false;
  bool _isDoubleReward = false;
  bool _isRewardMedicalKit = false;
  MatchPlan _plan;  // of the match on show
  bool _isShownBanner = false;
  bool _isCanClosedRecievePlane = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The match's outcome, once per match, right after the window is pushed. `gameTime` is the
  // time left on the match clock in seconds.
  void SetGameEndValue(bool isSuccess, int gameTime);
  void DealMapLevel(bool isSuccess);
  // The match's reward is now `coins`: pays what of it is still unpaid and counts the label to it.
  void SetReward(int coins);
  void DefuseModeContent();
  void CheckIsHasCanTryWeapon();
  void CheckRewardVideoState();
  void CheckTryWeaponRewardVideoState();
  void ShowHideBanner(bool isShow);
  void IsShowRateUsPlane();

  // ---- buttons ----
  void OnDoubleClicked();
  void OnClickMedicalBtn();
  void OnClickNextBtn();
  void OnClickRetryBtn();
  void OnClickLeftBtn();
  void OnClickBuyBtn();

  // ---- gifts ----
  void RecieveDayReward(SignInGiftType giftType, int rewardNum, std::string_view weaponName);
  void ShowRecievedPlane(SignInGiftType giftType, int num, std::string_view name);
  void OnClickedCloseRecievedBtn();
  void UpdateItemDisplay(std::string_view name);

  // The trial panel's video paid out: the weapon is the next match's trial.
  void TakeTryWeapon(const WeaponItem& weapon);

  engine::GameObject* WidgetObject(Widget widget) const { return _widgets[widget]; }
  // The reward already paid for this match.
  int PaidReward() const { return _paidReward; }

 private:
  engine::Routine DynamicDisplayMoeny(int to, int from, int frames);
  engine::Routine CheckVideoStates();

  template <class T>
  T* Get(Widget widget) const {
    return _widgets.template Get<T>(widget);
  }
  void Show(Widget widget, bool isShow) { _widgets.Show(widget, isShow); }
  void SetText(Widget widget, const std::string& text) { _widgets.SetText(widget, text); }

  int _paidReward = 0;
  WidgetTable<kWidgetCount> _widgets;
  engine::RoutineHandle _videoStates;
  engine::Tween _recievedTween;
};

}  // namespace korvadine
