/*
 * Runs the settings window and its sensitivity slider, with ArchiveData as the lasting store
 * behind both. Enabling the window reads the switches from the archive and draws them; a click
 * flips the local copy, stores it, raises an event and redraws. Whether a UIGameController exists
 * decides which buttons are offered, and the close button goes to whichever controller is present.
 * The slider works the same way, except that the value it sends out can differ from the one it
 * stores.
 */
#include "game/ui/setting.h"

#include <algorithm>
#include <string>

#include "engine/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/boot/loading_onces.h"
#include "game/boot/loading_scenes_manager.h"
#include "game/core/archive_data.h"
#include "game/core/audio_manager.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_utility.h"
#include "game/ui/event_trigger_listener.h"
#include "game/ui/ui_game_controller.h"
#include "game/ui/ui_main_controller.h"

namespace korvadine {

// ---- settings window ----

void Setting::Awake() {
  _widgets.Bind(gameObject(), kWidgetNames);
  // This entry is bound again with the team-damage button as the root of the search. It has to
  // come after the general Bind, which finds that button.
  _widgets.Bind(kCheckmarkTeamHurt, _widgets[kButtonTeamHurt], kWidgetNames[kCheckmarkTeamHurt]);
  auto bind = [this](Widget button, void (Setting::*handler)()) {
    EventTriggerListener::OnClickAddListener(
        Get<engine::ui::Button>(button), *this, [this, handler] { (this->*handler)(); }, true);
  };
  bind(kButtonClose, &Setting::OnClickCloseBtn);
  bind(kButtonReload, &Setting::OnClickReloadBtn);
  bind(kButtonBackMainIn, &Setting::OnClickMainInterFaceBtn);
  bind(kButtonQuitGame, &Setting::OnClickLeaveGame);
  bind(kButtonSound, &Setting::OnClickSoundToggleBtn);
  bind(kButtonMusic, &Setting::OnClickMusicToggleBtn);
  bind(kButtonTeamHurt, &Setting::OnClickTeamHurtBtn);
  bind(kButtonMoreGame, &Setting::OnclickMoreGameBtn);
}

// The archive is read again at every showing, so the switches follow changes made while the window
// was hidden.
void Setting::OnEnable() {
  const bool inMatch = UIGameController::GetInstance() != nullptr;
  _widgets.Show(kButtonReload, inMatch);
  _widgets.Show(kButtonBackMainIn, inMatch);
  _widgets.Show(kButtonMoreGame, !inMatch);
  _widgets.Show(kButtonQuitGame, !inMatch);
  _widgets.SetText(kTextVersion, runtime().device().facts().appVersion);
  const ArchiveData& archive = *ArchiveData::GetInstance();
  _isMusicOn = archive.GetMusicIsOn();
  Draw(_isMusicOn, kCheckmarkMusic, kButtonMusic);
  _isSoundOn = archive.GetSoundIsOn();
  Draw(_isSoundOn, kCheckmarkSound, kButtonSound);
  _isTeamHurtOn = archive.GetTeamHurtIsOn();
  Draw(_isTeamHurtOn, kCheckmarkTeamHurt, kButtonTeamHurt);
}

void Setting::Draw(bool isOn, Widget mark, Widget button) {
  UpdateButtonToggle(isOn, Get<engine::ui::Image>(mark), Get<engine::ui::Image>(button));
}

// Either picture may be null, and the other is still updated. The knob sits at x = -26 when on and
// 26 when off, always with y = 0.
void Setting::UpdateButtonToggle(bool isOn, engine::ui::Image* targetMark, engine::ui::Image* targetBottomBg) {
  if (targetMark) {
    if (auto* rect = targetMark->gameObject().GetComponent<engine::ui::RectTransform>())
      rect->anchoredPosition = {isOn ? kKnobOnX : kKnobOffX, 0};
  }
  if (targetBottomBg) targetBottomBg->sprite = isOn ? _onBgSprite : _offBgSprite;
}

void Setting::OnClickMusicToggleBtn() {
  _isMusicOn = !_isMusicOn;
  OnMusicToggleChanged(_isMusicOn);
  Draw(_isMusicOn, kCheckmarkMusic, kButtonMusic);
}

void Setting::OnClickSoundToggleBtn() {
  _isSoundOn = !_isSoundOn;
  OnSoundToggleChanged(_isSoundOn);
  Draw(_isSoundOn, kCheckmarkSound, kButtonSound);
}

void Setting::OnMusicToggleChanged(bool isOn) {
  // The archive and the audio manager are updated before the event, so a listener that reads
  // either one finds the new setting. Without an audio manager the choice is still stored and
  // announced.
  ArchiveData::GetInstance()->SetMusicIsOn(isOn);
  if (AudioManager* audio = AudioManager::instance.get()) audio->SetIsMusicVolumeOn(isOn);
  Events().TriggerEvent(EventStringEnum::OnVolumeChanged);
}

void Setting::OnSoundToggleChanged(bool isOn) {
  ArchiveData::GetInstance()->SetSoundIsOn(isOn);
  if (AudioManager* audio = AudioManager::instance.get()) audio->SetIsSoundVolumeOn(isOn);
  Events().TriggerEvent(EventStringEnum::OnVolumeChanged);
}

void Setting::OnClickTeamHurtBtn() {
  _isTeamHurtOn = !_isTeamHurtOn;
  ArchiveData::GetInstance()->SetTeamHurtIsOn(_isTeamHurtOn);
  Events().TriggerEvent(EventStringEnum::OnTeamHurtValueChanged);
  Draw(_isTeamHurtOn, kCheckmarkTeamHurt, kButtonTeamHurt);
}

void Setting::OnClickCloseBtn() {
  // The menu controller is tried first, and the match controller gets the Pop only when there is
  // no menu. With neither, the click does nothing.
  if (UIMainController* menu = UIMainController::GetInstance()) {
    menu->Pop();
  } else if (UIGameController* match = UIGameController::GetInstance()) {
    match->Pop();
  }
}

void Setting::OnClickReloadBtn() { LoadingScenesManager::GetInstance()->ReloadNowScene(); }

void Setting::OnClickMainInterFaceBtn() {
  if (LoadingOnces* boot = LoadingOnces::Instance.get()) boot->isShowAdsFromSettlement = true;
  LoadingScenesManager::GetInstance()->LoadStartScene();
}

void Setting::OnclickMoreGameBtn() {
  if (UIMainController* menu = UIMainController::GetInstance()) menu->HttpPush(UIType::MoreGame);
}

void Setting::OnClickLeaveGame() {
  UIMainController* menu = UIMainController::GetInstance();
  if (!menu) return;
  // This window is popped before the quit question is pushed. In the other order, Pop could take
  // away the question instead of the settings.
  menu->Pop();
  menu->HttpPush(UIType::QuitGame);
}

// ---- sensitivity slider ----

void SensivitySlider::Awake() {
  _sliderSensivity = gameObject().GetComponent<engine::ui::Slider>();
  // The label is optional: without it the slider still stores and announces its value.
  if (engine::Transform* label = GameUtility::FindDeepChild(&gameObject(), kTextName))
    _textSensitivity = &label->gameObject();
  if (engine::ui::Slider* slider = _sliderSensivity.get())
    slider->onValueChanged.Add(*this, [this](float value) { OnSliderValueChanged(value); });
}

void SensivitySlider::OnEnable() {
  if (engine::ui::Slider* slider = _sliderSensivity.get())
    slider->SetValue(ArchiveData::GetInstance()->GetSensivityValue());
}

void SensivitySlider::OnSliderValueChanged(float value) {
  // Only the announced value has the lower limit. At 0 the match is told 0.05, while the label
  // shows 0 and the archive keeps 0, so the slider returns to where the player left it.
  Events().TriggerEvent(EventStringEnum::OnSensitivityValueChanged, std::max(value, kLeastSensitivity));
  // Worked out in single precision and cut, as the label always has been: 0.53 shows 52.
  const float shown = value * 100.0f;
  if (engine::GameObject* label = _textSensitivity.get()) {
    if (auto* text = label->GetComponent<engine::ui::Text>()) text->text = std::to_string(static_cast<int>(shown));
  }
  ArchiveData::GetInstance()->SetSensivityValue(value);
}

}  // namespace korvadine
