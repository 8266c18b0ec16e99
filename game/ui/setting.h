#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/object.h"
#include "engine/ref.h"
#include "game/ui/ui_base_window.h"
#include "game/ui/widget_table.h"

namespace engine {
class Sprite;
}
namespace engine::ui {
class Image;
class Slider;
}  // namespace engine::ui

namespace korvadine {

// The settings window, in the menu and in a match: music, sound and team-damage switches, the look
// sensitivity and the version. The menu's offers more games and leaving; the match's restarting
// the level and going back to the menu, while the match goes on behind it.
class Setting : public UIBaseWindow {
 public:
  enum Widget : std::size_t {
    kButtonClose,
    kButtonReload,
    kButtonBackMainIn,
    kButtonMusic,
    kButtonSound,
    kButtonTeamHurt,
    kButtonMoreGame,
    kButtonQuitGame,
    kCheckmarkMusic,
    kCheckmarkSound,
    kCheckmarkTeamHurt,  // under Button_TeamHurt
    kTextVersion,
    kWidgetCount
  };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{
      "Button_Close",    "Button_Reload",   "Button_BackMainIn",  "Button_Music",
      "Button_Sound",    "Button_TeamHurt", "Button_MoreGame",    "Button_QuitGame",
      "Checkmark_Music", "Checkmark_Sound", "Checkmark_TeamHurt", "Text_Version",
  };
  // Where a switch's knob rests, on and off.
  static constexpr float kKnobOnX = -26;
  static constexpr float kKnobOffX = 26;

  const engine::Sprite* _onBgSprite = nullptr;
  const engine::Sprite* _offBgSprite = nullptr;

  void Awake() override;
  void OnEnable() override;

  void OnClickCloseBtn();
  void OnClickReloadBtn();
  void OnClickMainInterFaceBtn();
  void OnClickMusicToggleBtn();
  void OnClickSoundToggleBtn();
  void OnClickTeamHurtBtn();
  void OnclickMoreGameBtn();
  void OnClickLeaveGame();
  void OnMusicToggleChanged(bool isOn);
  void OnSoundToggleChanged(bool isOn);
  void UpdateButtonToggle(bool isOn, engine::ui::Image* targetMark, engine::ui::Image* targetBottomBg);

  bool IsMusicOn() const { return _isMusicOn; }
  bool IsSoundOn() const { return _isSoundOn; }
  bool IsTeamHurtOn() const { return _isTeamHurtOn; }
  engine::GameObject* WidgetObject(Widget widget) const { return _widgets[widget]; }

 private:
  template <class T>
  T* Get(Widget widget) const {
    return _widgets.template Get<T>(widget);
  }
  void Draw(bool isOn, Widget mark, Widget button);

  WidgetTable<kWidgetCount> _widgets;
  bool _isMusicOn = true;
  bool _isSoundOn = true;
  bool _isTeamHurtOn = false;
};

// The look-sensitivity slider of the settings window: stores what it is set to and tells the match.
class SensivitySlider : public engine::Component {
 public:
  static constexpr std::string_view kTextName = "Text_SetValue";
  // The least sensitivity a match is given, whatever the slider shows.
  static constexpr float kLeastSensitivity = 0.05f;

  void Awake() override;
  void OnEnable() override;
  void OnSliderValueChanged(float value);

  engine::ui::Slider* GetSlider() const { return _sliderSensivity.get(); }

 private:
  engine::Ref<engine::ui::Slider> _sliderSensivity;
  engine::Ref<engine::GameObject> _textSensitivity;
};

}  // namespace korvadine
