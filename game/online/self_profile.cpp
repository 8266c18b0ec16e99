/*
 * Fills the profile window from the online manager and the local archive, and edits the player's
 * name in it. The menu calls OnPlaneEnable after opening; it refreshes the info, loads the name
 * into field and caption, and starts the blinking edit hint. Typing runs through OnValueChanged,
 * which updates counter and warning, and the window's leave hooks end in SureNameInput, which
 * hands the name to the online manager. Widgets are reached through the table bound in Awake, so
 * that has to run first.
 */
#include "game/online/self_profile.h"

#include <cstddef>
#include <optional>

#include "engine/ui/effects.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "game/core/resource_manager.h"
#include "game/online/play_fab_manager.h"
#include "game/online/self_profile_head.h"
#include "game/ui/event_trigger_listener.h"
#include "game/ui/ui_main_controller.h"

namespace korvadine {

// Set in Awake and read by the weapon gallery, whose back button returns to this window's info
// panel through it.
engine::Ref<SelfProfile> SelfProfile::instance;

namespace {

constexpr const char* kNoCount = "---";
constexpr const char* kOfflineId = "null";
const engine::Color kInvalidColor{1, 0, 0, 1};
const engine::Color kValidColor{1, 1, 1, 1};

}  // namespace

// ---- lifetime ----

void SelfProfile::Awake() {
  instance = this;
  _widgets.Bind(gameObject(), kWidgetNames);
  EventTriggerListener::OnClickAddListener(
      _widgets.Get<engine::ui::Button>(kChangeHeadImgBtn), *this, [this] { OnClickChangeHeadBtn(); }, true);
  EventTriggerListener::OnClickAddListener(
      _widgets.Get<engine::ui::Button>(kCloseBtn), *this, [this] { OnClickCloseBtn(); }, true);
  if (auto* field = _widgets.Get<engine::ui::InputField>(kNameInputField))
    field->onValueChanged.Add(*this, [this](const std::string& content) { OnValueChanged(content); });
}

// Changes announced while the window is disabled are missed; OnPlaneEnable makes up for that by
// calling UpdateSelfInfo itself.
void SelfProfile::OnEnable() {
  Events().AddEventListener(EventStringEnum::OnSelfInfoChanged, this, &SelfProfile::UpdateSelfInfo);
}

void SelfProfile::OnDisable() {
  Events().RemoveEventListener(EventStringEnum::OnSelfInfoChanged, this, &SelfProfile::UpdateSelfInfo);
}

void SelfProfile::Update() {
  // Focus is polled: the first focus of an opening ends the edit hint's blink.
  if (isForced) return;
  const auto* field = _widgets.Get<engine::ui::InputField>(kNameInputField);
  if (!field || !field->isFocused()) return;
  isForced = true;
  // The blink is stopped before the hint is hidden; a loop left running would switch the hint on
  // again at its next toggle.
  if (_blink.valid()) StopCoroutine(_blink);
  _blink = {};
  _widgets.Show(kInputFieldContentImgTip, false);
}

// ---- opening and info ----

void SelfProfile::OnPlaneEnable() {
  // Without an online manager the window still opens: the name comes from the archive, the id
  // reads "null" and the head is sprite 0.
  UpdateSelfInfo();
  isForced = false;
  PlayFabManager* online = Online();
  const std::string name = online ? online->GetSelfDisPlayName() : ArchiveData::GetInstance()->GetSelfName();
  if (auto* field = _widgets.Get<engine::ui::InputField>(kNameInputField)) field->SetText(name);
  // Written after the field, because OnValueChanged empties the caption and would wipe the name if
  // setting the field's text raised that event.
  _widgets.SetText(kInputFieldContentTip, name);
  _isCaptionSizingToContent = true;
  FitCaption();
  // The delayed check compares the caption width that FitCaption has just set, so the caption's
  // text must be in place before both.
  engine::Delay(*this, kCaptionFitDelay, [this] { FitCaptionToField(); });
  ShingTipsImg();
  ShowSelfInfoPlane();
}

void SelfProfile::UpdateSelfInfo() {
  PlayFabManager* online = Online();
  ResourceManager* resources = ResourceManager::GetInstance();
  _widgets.SetText(kIdTxt, online ? online->GetSelfPlayFabId() : kOfflineId);
  if (auto* head = _widgets.Get<engine::ui::Image>(kSelfHeadImg))
    head->sprite = resources->GetHeadSprite(online ? online->GetHeadIconIndex(false) : 0);
  _widgets.SetText(kSelfCoinNumTxt, std::to_string(ArchiveData::GetInstance()->GetPlayerMoney()));

  const PlayFabPlayerInfo* headShot = nullptr;
  const PlayFabPlayerInfo* kill = nullptr;
  // Empty means either offline or a rank that has not arrived. Both fall back to 0 below, which
  // SetTxtContent turns into dashes.
  std::optional<PlayFabPlayerInfo> headShotCopy;
  std::optional<PlayFabPlayerInfo> killCopy;
  if (online) {
    if ((headShot = online->GetSelfHeadShotRankInfo())) headShotCopy = *headShot;
    if ((kill = online->GetSelfKillRankInfo())) killCopy = *kill;
  }
  SetTxtContent(kGlobalHeadShotRankTxt, headShotCopy ? headShotCopy->_rank : 0);
  SetTxtContent(kGlobalHeadShotTxt, headShotCopy ? headShotCopy->_maxRankItemCount : 0);
  SetTxtContent(kGlobalKillNumTxt, killCopy ? killCopy->_maxRankItemCount : 0);
}

// The limit of 1 also covers a default entry's _rank of -1: -1 and 0 give "---", 1 gives "1".
void SelfProfile::SetTxtContent(Widget text, int num) {
  _widgets.SetText(text, num < 1 ? std::string(kNoCount) : std::to_string(num));
}

void SelfProfile::ShowSelfInfoPlane() {
  _widgets.Show(kSelfInfoPlane, true);
  _widgets.Show(kChangeHeadPlane, false);
  _widgets.Show(kChangeWeaponPlane, false);
}

// ---- the name ----

std::string SelfProfile::NameText() const {
  const auto* field = _widgets.Get<engine::ui::InputField>(kNameInputField);
  return field ? field->text() : std::string();
}

int SelfProfile::CharacterLimit() const {
  const auto* field = _widgets.Get<engine::ui::InputField>(kNameInputField);
  return field ? field->characterLimit : 0;
}

// A character limit of 0 means no upper bound. With a limit of 12, lengths 3 to 12 pass while 2
// and 13 fail. A missing field reads as an empty name and so counts as wrong, which keeps
// SureNameInput from sending it.
bool SelfProfile::IsWrongInput() const {
  // Counted in characters, so a name in any script is measured as the player sees it.
  const std::size_t length = engine::ui::Utf8Length(NameText());
  const int limit = CharacterLimit();
  return length < kMinNameLength || (limit > 0 && length > static_cast<std::size_t>(limit));
}

// The counter measures the text passed in, while IsWrongInput reads the field again; both agree as
// long as the field already holds the new text when it notifies. Five characters with a limit of
// 12 show "5/12".
void SelfProfile::OnValueChanged(const std::string& content) {
  _widgets.SetText(kInputFieldContentTip, "");
  FitCaption();
  _widgets.SetText(kLengthTipsTxt,
                   std::to_string(engine::ui::Utf8Length(content)) + "/" + std::to_string(CharacterLimit()));
  const bool wrong = IsWrongInput();
  _widgets.Show(kWrongTips, wrong);
  if (engine::GameObject* counter = _widgets[kLengthTipsTxt]) {
    const engine::Color color = wrong ? kInvalidColor : kValidColor;
    if (auto* label = counter->GetComponent<engine::ui::Text>()) label->color = color;
    if (auto* shadow = counter->GetComponent<engine::ui::Shadow>()) shadow->effectColor = color;
  }
}

void SelfProfile::SureNameInput() {
  // A name of the wrong length is dropped without a message here, as the window is already being
  // left. A valid one is passed on even when it was not edited.
  if (IsWrongInput()) return;
  if (PlayFabManager* online = Online()) online->UpdateDisplayName(NameText(), false);
}

// ---- the caption ----

void SelfProfile::FitCaption() {
  // Once FitCaptionToField has fixed the width, later text changes leave it alone until
  // OnPlaneEnable sets the flag again. While it is set, 5 characters at font size 30 give a width
  // of 150.
  if (!_isCaptionSizingToContent) return;
  engine::GameObject* caption = _widgets[kInputFieldContentTip];
  const auto* label = caption ? caption->GetComponent<engine::ui::Text>() : nullptr;
  auto* rect = caption ? caption->GetComponent<engine::ui::RectTransform>() : nullptr;
  if (!label || !rect) return;
  // The toolkit draws one square cell of the font size per character.
  rect->sizeDelta.x =
      static_cast<float>(engine::ui::Utf8Length(label->PlainText()) * static_cast<std::size_t>(label->fontSize));
}

void SelfProfile::FitCaptionToField() {
  engine::GameObject* caption = _widgets[kInputFieldContentTip];
  engine::GameObject* field = _widgets[kNameInputField];
  auto* captionRect = caption ? caption->GetComponent<engine::ui::RectTransform>() : nullptr;
  const auto* fieldRect = field ? field->GetComponent<engine::ui::RectTransform>() : nullptr;
  if (!captionRect || !fieldRect) return;
  const float fieldWidth = fieldRect->rect().width;
  // With a field 160 wide, a caption of 150 keeps following its text, while one of 180 is cut to
  // 160 and stays there.
  if (fieldWidth <= captionRect->rect().width) {
    _isCaptionSizingToContent = false;
    captionRect->sizeDelta.x = fieldWidth;
  }
}

// ---- the edit hint ----

void SelfProfile::ShingTipsImg() {
  // Only one blink loop may run; two would toggle the same hint against each other.
  if (_blink.valid()) StopCoroutine(_blink);
  _widgets.Show(kInputFieldContentImgTip, true);
  _blink = StartCoroutine(BlinkTips());
}

// Never ends by itself, so the handle in _blink is needed to stop it. The hint starts visible,
// hides after 0.8 seconds and returns after 1.6.
engine::Routine SelfProfile::BlinkTips() {
  for (;;) {
    co_await engine::Wait(kTipsBlinkSeconds);
    if (engine::GameObject* tip = _widgets[kInputFieldContentImgTip]) tip->SetActive(!tip->activeSelf());
  }
}

// ---- panels and buttons ----

void SelfProfile::OnClickChangeHeadBtn() {
  _widgets.Show(kSelfInfoPlane, false);
  _widgets.Show(kChangeHeadPlane, true);
  if (engine::GameObject* plane = _widgets[kChangeHeadPlane]) {
    // The chooser is set up anew on each click, InitInfo before the icons are created.
    if (auto* chooser = plane->GetComponent<ChangeHeadPlane>()) {
      chooser->InitInfo();
      chooser->CreateHeadIconSprite();
    }
  }
}

void SelfProfile::OnClickCloseBtn() {
  if (UIMainController* menu = UIMainController::GetInstance()) menu->Pop();
}

}  // namespace korvadine
