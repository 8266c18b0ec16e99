/*
 * Draws one day of the sign-in calendar and forwards a click on the current day to SignInPlane.
 * OnEnable fills in the day label and the reward, and InitReward applies the calendar's progress
 * as marks, colour and pulse. An ordinary gun day works out its weapon in RefreshGunItem, again on
 * each weapon state change, and CollectedKind uses that same result when the day is collected. A
 * special gun day instead cycles through a list of preview weapons.
 */
#include "game/ui/sign_in_item.h"

#include <fmt/format.h>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_language.h"
#include "game/core/resource_manager.h"
#include "game/core/weapon_item.h"
#include "game/core/weapon_manager.h"
#include "game/rewards/sign_in_calendar.h"
#include "game/ui/event_trigger_listener.h"
#include "game/ui/sign_in_plane.h"

namespace korvadine {

namespace {

// Day n's numeral, one character each (UTF-8), for the two Chinese calendars.
constexpr std::array<std::string_view, 9> kSimplifiedNumerals{"一", "二", "三", "四", "五", "六", "七", "八", "九"};
constexpr std::array<std::string_view, 10> kTraditionalNumerals{"壹", "贰", "叁", "肆", "伍",
                                                                "陆", "柒", "捌", "玖", "拾"};

// N comes from the array, so each calendar has its own limit. Day 3 gives 第三天 in the simplified
// one; day 10 gives 第拾天 in the traditional one but 第10天 in the simplified, which has nine
// numerals. Zero and negative days fail the first test before the cast and are printed as digits.
template <std::size_t N>
std::string ChineseDay(const std::array<std::string_view, N>& numerals, int n) {
  const std::string numeral =
      n >= 1 && static_cast<std::size_t>(n) <= N ? std::string(numerals[n - 1]) : std::to_string(n);
  return fmt::format("第{}天", numeral);
}

}  // namespace

// English shares the default, so a language without its own case reads like "DAY7".
std::string SignInItem::GetDayNumDifferent(int n) {
  switch (CurrentGameLanguage()) {
    case GameLanguage::ChineseSimplified: return ChineseDay(kSimplifiedNumerals, n);
    case GameLanguage::ChineseTraditional: return ChineseDay(kTraditionalNumerals, n);
    case GameLanguage::Japanese: return fmt::format("{}日目", n);
    case GameLanguage::Portuguese: return fmt::format("DIA{}", n);
    default: return fmt::format("DAY{}", n);
  }
}

void SignInItem::Awake() {
  _widgets.Bind(gameObject(), kWidgetNames);
  // The gun item's icon and label carry the same names as the cell's own, so they are looked up
  // beneath the gun item and kept in a separate table: slot 0 is the icon, slot 1 the text. The
  // main table must be bound first to supply that parent.
  _gunWidgets.Bind(0, _widgets[kGunItem], kWidgetNames[kImageRewardImg]);
  _gunWidgets.Bind(1, _widgets[kGunItem], kWidgetNames[kTextRewardNum]);
  EventTriggerListener::OnClickAddListener(
      gameObject().GetComponent<engine::ui::Button>(), *this, [this] { OnClickRecievedBtn(); }, true);
}

void SignInItem::OnEnable() {
  Events().AddEventListener(EventStringEnum::OnWeaponStateChanged, this, &SignInItem::RefreshGunItem);
  // The event covers only later changes, so the weapon is worked out once here as well.
  RefreshGunItem();
  if (isNeedDoAnimation) DoAnimation();
  if (isSpecialGunReward) {
    if (const WeaponManager* weapons = WeaponManager::Instance.get()) {
      _rewardWeaponItemList = SignInCalendar::PreviewWeapons(*weapons);
    }
    // An empty list starts no cycle, leaving the gun item as it is.
    if (!_rewardWeaponItemList.empty()) StartCoroutine(CyclePreview());
  }
  _widgets.SetText(kTextDayNun, GetDayNumDifferent(rewardDay));
  if (signInGiftType != SignInGiftType::Gun) {
    _widgets.SetText(kTextRewardNum, fmt::format("x{}", rewardNum));
    if (auto* icon = _widgets.Get<engine::ui::Image>(kImageRewardImg)) {
      icon->sprite = ResourceManager::GetInstance()->GetSignInRewardIcon(signInGiftType);
      icon->SetNativeSize();
    }
  }
}

void SignInItem::OnDisable() {
  Events().RemoveEventListener(EventStringEnum::OnWeaponStateChanged, this, &SignInItem::RefreshGunItem);
  // Clears the guard so that the pulse can start again when the cell is next enabled.
  _isPlayingDoAnimation = false;
}

void SignInItem::RefreshGunItem() {
  if (signInGiftType != SignInGiftType::Gun || isSpecialGunReward) return;
  const WeaponManager* weapons = WeaponManager::Instance.get();
  if (!weapons) return;
  // The first grenade in the catalogue is looked up once and kept for later refreshes.
  if (!_grenadeWeaponItem) {
    for (const WeaponItem* w : weapons->weapons) {
      if (w->weaponType == WeaponType::Grenade) {
        _grenadeWeaponItem = w;
        break;
      }
    }
  }
  const WeaponItem* next = SignInCalendar::NextRewardWeapon(*weapons);
  // When no weapon is left to give, the day falls back to grenades. The label then shows the
  // amount, such as "5" for a rewardNum of 5, and otherwise the weapon's name. With neither
  // available, the widgets keep their contents.
  _targetRewardGunItem = next ? next : _grenadeWeaponItem;
  if (!_targetRewardGunItem) return;
  if (auto* icon = _widgets.Get<engine::ui::Image>(kImageRewardImg))
    icon->sprite = _targetRewardGunItem->whiteGunSprite;
  _widgets.SetText(kTextRewardNum, next ? next->Name() : std::to_string(rewardNum));
}

void SignInItem::InitReward(int nextRewardDay, bool isRecievedToday) {
  _nextRewardDay = nextRewardDay;
  _isRecievedToday = isRecievedToday;
  // Asked only after both values are stored, because IsToday() takes no arguments.
  const bool today = IsToday();
  // With nextRewardDay 3, day 2 is marked as collected and day 4 is not; day 3 is marked only if
  // today's reward has been taken.
  _widgets.Show(kImageAlreadyRecieved, rewardDay < nextRewardDay || (isRecievedToday && rewardDay == nextRewardDay));
  _widgets.Show(kImageSelected, today);
  if (signInGiftType != SignInGiftType::Gun) _widgets.SetText(kTextRewardNum, std::to_string(rewardNum));
  if (auto* background = gameObject().GetComponent<engine::ui::Image>()) {
    background->color = today ? _currentDayColor : _noRecievedColor;
  }
  if (today) DoAnimation();
}

SignInGiftType SignInItem::CollectedKind() const {
  // The null test matters: with no target and no grenade both pointers are null and would compare
  // equal.
  const bool fellBack = signInGiftType == SignInGiftType::Gun && !isSpecialGunReward && _targetRewardGunItem &&
                        _targetRewardGunItem == _grenadeWeaponItem;
  return fellBack ? SignInGiftType::Grenade : signInGiftType;
}

void SignInItem::OnClickRecievedBtn() {
  // Clicks on past and future days are ignored.
  if (!IsToday()) return;
  if (SignInPlane* window = SignInPlane::instance.get()) window->RecieveDayReward(0, CollectedKind(), rewardNum);
}

void SignInItem::DoAnimation() {
  // Both OnEnable and InitReward may ask for the pulse, so a request during a running one is
  // dropped.
  if (_isPlayingDoAnimation) return;
  _isPlayingDoAnimation = true;
  engine::Transform& t = transform();
  const double step = _doScaleDuration;
  auto scale = [&t, step](float to) { return engine::ScaleTo(t, to, step).SetEase(engine::EaseType::Linear); };
  // Two beats of growing and shrinking, each step lasting _doScaleDuration: at 0.2 seconds the
  // whole pulse takes 0.8. The closing callback then allows the next one.
  _pulse = engine::Sequence::Create()
               .Append(scale(kPulseScale))
               .Append(scale(1))
               .Append(scale(kPulseScale))
               .Append(scale(1))
               .AppendCallback([this] { _isPlayingDoAnimation = false; });
  _pulse.SetLink(this);
}

const WeaponItem* SignInItem::ShownPreviewWeapon() const {
  // Gives null for an empty list or an index past its end, and ShowPreviewWeapon then changes
  // nothing.
  return shownIndex < _rewardWeaponItemList.size() ? _rewardWeaponItemList[shownIndex] : nullptr;
}

void SignInItem::ShowPreviewWeapon() {
  const WeaponItem* w = ShownPreviewWeapon();
  if (!w) return;
  if (auto* icon = _gunWidgets.Get<engine::ui::Image>(0)) icon->sprite = w->whiteGunSprite;
  _gunWidgets.SetText(1, w->Name());
}

engine::Routine SignInItem::CyclePreview() {
  for (;;) {
    // The index is a member and outlives one run, while OnEnable may have refilled the list with
    // fewer weapons, so it is checked before use.
    if (shownIndex >= _rewardWeaponItemList.size()) shownIndex = 0;
    ShowPreviewWeapon();
    co_await engine::Wait(kPreviewSeconds);
    // Wraps at the end: three weapons are shown as 0, 1, 2, 0.
    shownIndex = shownIndex + 1 >= _rewardWeaponItemList.size() ? 0 : shownIndex + 1;
  }
}

}  // namespace korvadine
