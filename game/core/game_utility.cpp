/*
 * Provides the screens with object search, delayed calls, floating tips, date conversion and daily
 * checks. Delayed calls and tips need the live instance that Awake registers in ist; the rest is
 * static and takes time from the current runtime's device. The daily checks compare dates stored
 * in ArchiveData with today's local date.
 */
#include "game/core/game_utility.h"

#include <limits>

#include <fmt/format.h>

#include "engine/asset.h"
#include "engine/runtime.h"
#include "game/core/archive_data.h"
#include "game/core/floating_tip.h"
#include "game/core/match_link.h"
#include "game/core/resource_catalogue.h"
#include "game/core/resource_manager.h"

namespace korvadine {

engine::Ref<GameUtility> GameUtility::ist;

namespace {

using namespace std::chrono;

const engine::Device& Clock() { return engine::Runtime::Current().device(); }

// 1970-01-01 00:00 UTC on the device's wall clock, by the zone rules of that day.
LocalDateTime LocalEpoch() { return Clock().ToLocal(0); }

// Floor rounds downward, so a time before 1970 keeps its own day; truncation would move one second
// before the epoch to January 1.
year_month_day DateOf(LocalDateTime t) { return year_month_day{floor<days>(t)}; }

}  // namespace

void GameUtility::Awake() { ist = this; }

void GameUtility::OnDestroy() {
  // If another instance has registered since, ist points to that one and must stay.
  if (ist.get() == this) ist.reset();
}

engine::Transform* GameUtility::FindDeepChild(const engine::GameObject* parent, std::string_view childName) {
  if (!parent) return nullptr;
  const auto& children = parent->transform().children();
  for (engine::Transform* child : children) {
    if (child->name() == childName) return child;
  }
  // Each subtree is searched completely before the next sibling's, so a deep match under the first
  // child beats a shallower one under the second. The parent itself is never tested.
  for (engine::Transform* child : children) {
    if (engine::Transform* found = FindDeepChild(&child->gameObject(), childName)) return found;
  }
  return nullptr;
}

engine::RoutineHandle GameUtility::DelayTime(double time, std::function<void()> callBack, bool isInGame) {
  return StartCoroutine(DelayRoutine(time, std::move(callBack), isInGame));
}

// The callback is taken by value so that the coroutine owns it during the wait.
engine::Routine GameUtility::DelayRoutine(double time, std::function<void()> callBack, bool isInGame) {
  co_await engine::Wait(time);
  if (!callBack) co_return;
  // Asked after the wait, so a match that ended in the meantime drops the call.
  if (isInGame && !MatchLink::IsDriverAlive()) co_return;
  callBack();
}

void GameUtility::CreateDoMoveTips(const std::string& content) {
  const engine::Template* tmpl = ResourceManager::GetInstance()->GetTips();
  if (!tmpl) {
    runtime().log().Warningf("floating tip template \"{}\" is missing", catalogue::kFloatingTip.path);
    return;
  }
  engine::GameObject* tip = runtime().Instantiate(*tmpl);
  if (auto* tips = tip->GetComponent<FloatingTip>()) {
    tips->ShowTips(content, kTipSeconds);
  } else {
    // Without a FloatingTip component nothing here would remove the object, so it is destroyed
    // after the same time.
    runtime().Destroy(tip, kTipSeconds);
  }
}

// With a local epoch of 08:00 on 1970-01-01, stamp 86400 becomes 08:00 on January 2.
// ConvertDateTimeInt subtracts the same epoch, so the two undo each other within 32 bits.
LocalDateTime GameUtility::TimeStampToDateTime(std::int64_t timeStamp) { return LocalEpoch() + seconds{timeStamp}; }

std::int32_t GameUtility::ConvertDateTimeInt(LocalDateTime time) {
  // Kept as a double until the range is checked, since casting an out-of-range double to an
  // integer is undefined.
  const auto diff = duration<double>(time - LocalEpoch()).count();
  // Truncated toward zero, kept inside 32 bits rather than wrapping.
  if (diff >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (diff <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(diff);
}

LocalDateTime GameUtility::LocalNow() { return Clock().LocalNow(); }

std::string GameUtility::SecondToMinute(int time) {
  // A clock never shows negative time; anything below zero reads as an empty clock.
  if (time < 0) time = 0;
  // 125 seconds give "02:05".
  return fmt::format("{:02}:{:02}", time / 60, time % 60);
}

std::shared_ptr<engine::Sprite> GameUtility::TextureToSprite(const engine::Texture& texture) {
  auto rgb = std::make_shared<engine::Texture>();
  rgb->name = texture.name;
  rgb->path = texture.path;
  rgb->width = texture.width;
  rgb->height = texture.height;
  rgb->hasAlpha = false;
  rgb->rgba = texture.rgba;
  // Pixels take four bytes with alpha last, so index 3 and every fourth after it is made opaque.
  // Only the copy changes.
  for (std::size_t i = 3; i < rgb->rgba.size(); i += 4) rgb->rgba[i] = 255;
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = texture.name;
  sprite->width = texture.width;
  sprite->height = texture.height;
  sprite->pivotX = 0;
  sprite->pivotY = 0;
  sprite->texture = std::move(rgb);
  return sprite;
}

std::string GameUtility::FormatDateTime(LocalDateTime time) {
  const auto day = floor<days>(time);
  const year_month_day ymd{day};
  // The time since that day's midnight, never negative because the day was floored.
  const hh_mm_ss hms{time - day};
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", static_cast<int>(ymd.year()),
                     static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), hms.hours().count(),
                     hms.minutes().count(), hms.seconds().count());
}

int GameUtility::TodayAsDayNumber() {
  const year_month_day today = DateOf(LocalNow());
  // 2024-03-09 becomes 20240000 + 300 + 9 = 20240309.
  return static_cast<int>(today.year()) * 10000 + static_cast<int>(static_cast<unsigned>(today.month())) * 100 +
         static_cast<int>(static_cast<unsigned>(today.day()));
}

bool GameUtility::IsCanFreeLuckDrawToday() {
  // Any other stored day allows the draw, so no reset at midnight is needed.
  return ArchiveData::GetInstance()->GetLastFreeLuckDrawDay() != TodayAsDayNumber();
}

bool GameUtility::IsCanSignInDayToday() {
  const int stamp = ArchiveData::GetInstance()->GetLastSignInTimeStamp();
  // Zero or less counts as no sign-in, not as a date around 1970.
  if (stamp <= 0) return false;
  const LocalDateTime last = TimeStampToDateTime(stamp);
  engine::Runtime::Current().log().Info(fmt::format("Time Stamp {}   {}", stamp, FormatDateTime(last)));
  // Calendar dates are compared, not elapsed hours: a stamp from 23:59 no longer matches two
  // minutes later.
  return DateOf(last) == DateOf(LocalNow());
}

}  // namespace korvadine
