#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "game/ui/ui_base_window.h"
#include "game/ui/widget_table.h"

namespace korvadine {

// The player's own online identity: id, head icon, coins, own ranks and totals, and the name
// editor. The name is saved when the window is left; the head icon is picked in a chooser panel.
class SelfProfile : public UIBaseWindow {
 public:
  static engine::Ref<SelfProfile> instance;

  enum Widget : std::size_t {
    kSelfHeadImg,
    kChangeHeadImgBtn,
    kNameInputField,
    kCloseBtn,
    kSelfCoinNumTxt,
    kGlobalHeadShotRankTxt,
    kGlobalKillNumTxt,
    kGlobalHeadShotTxt,
    kInputFieldContentTip,
    kInputFieldContentImgTip,
    kLengthTipsTxt,
    kWrongTips,
    kIdTxt,
    kSelfInfoPlane,
    kChangeHeadPlane,
    kChangeWeaponPlane,
    kWidgetCount
  };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{
      "Image_SelfHead",
      "Button_ChangeSelfHead",
      "InputField_SelfNameInputField",
      "Button_Close",
      "Text_SelfCoinNum",
      "Text_GlobalHeadShotRank",
      "Text_GlobalKillNum",
      "Text_GlobalHeadShotNum",
      "Text_InputTips",
      "Image_Tips",
      "Text_LengthTips",
      "Text_WrongTips",
      "Text_ID",
      "SelfInfoPlane",
      "ChangeHeadPlane",
      "ChangeWeaponPlane",
  };

  // Shortest name kept.
  static constexpr std::size_t kMinNameLength = 3;
  static constexpr double kTipsBlinkSeconds = 0.8;
  // After opening, the caption is measured against the name field once the field has its size.
  static constexpr double kCaptionFitDelay = 0.1;

  // The name field has been focused since the window opened.
  bool isForced = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnWindowExit() override { SureNameInput(); }
  void OnWindwoDisable() override { SureNameInput(); }

  // What the menu calls right after opening the window.
  void OnPlaneEnable();
  void UpdateSelfInfo();
  void OnValueChanged(const std::string& content);
  // Fewer than three characters, or more than the field takes.
  bool IsWrongInput() const;
  void SureNameInput();
  void OnClickChangeHeadBtn();
  void ShowSelfInfoPlane();
  void OnClickCloseBtn();
  // Restarts the edit hint's blink.
  void ShingTipsImg();
  // "---" for a value below 1, else the number.
  void SetTxtContent(Widget text, int num);

  engine::GameObject* WidgetObject(Widget widget) const { return _widgets[widget]; }

 private:
  engine::Routine BlinkTips();
  // The caption's width follows its text while it sizes itself; a caption at least as wide as
  // the field stops doing so and takes the field's width.
  void FitCaption();
  void FitCaptionToField();
  std::string NameText() const;
  int CharacterLimit() const;

  WidgetTable<kWidgetCount> _widgets;
  engine::RoutineHandle _blink;
  bool _isCaptionSizingToContent = true;
};

}  // namespace korvadine
