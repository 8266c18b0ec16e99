#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Sprite;
class Texture;
}  // namespace engine

namespace korvadine {

// A wall-clock date and time on the device, without a zone.
using LocalDateTime = std::chrono::local_seconds;

// Small services the screens share. The searches and conversions are static; delayed calls and
// the floating tip run on the instance placed in the scene.
class GameUtility : public engine::Component {
 public:
  static engine::Ref<GameUtility> ist;
  static GameUtility* GetInstance() { return ist.get(); }

  void Awake() override;
  void OnDestroy() override;

  // Direct children are tested by name before the search descends; siblings in order;
  // inactive objects count.
  static engine::Transform* FindDeepChild(const engine::GameObject* parent, std::string_view childName);
  template <class T>
  static T* FindDeepChild(const engine::GameObject* parent, std::string_view childName) {
    engine::Transform* t = FindDeepChild(parent, childName);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
  }

  // Calls back after `time` seconds of game time unless the callback is empty or, with
  // isInGame, the match driver is gone by then. Dies with this component.
  engine::RoutineHandle DelayTime(double time, std::function<void()> callBack, bool isInGame = false);
  template <class T>
  engine::RoutineHandle DelayTime(double time, std::function<void(T)> callBack, T value) {
    return DelayTime(time, callBack ? std::function<void()>([cb = std::move(callBack), value] { cb(value); }) : nullptr,
                     false);
  }

  static constexpr double kTipSeconds = 2.0;
  // Shows `content` in a floating tip for 2 s.
  void CreateDoMoveTips(const std::string& content);

  // Time stamps count seconds from the local epoch: 1970-01-01 00:00 read as UTC and shown in
  // the device's local time with the zone rules of that date.
  static LocalDateTime TimeStampToDateTime(std::int64_t timeStamp);
  static std::int32_t ConvertDateTimeInt(LocalDateTime time);
  static LocalDateTime LocalNow();
  // "yyyy-MM-dd HH:mm:ss".
  static std::string FormatDateTime(LocalDateTime time);
  // "mm:ss", minutes unpadded beyond two digits (6000 s is "100:00").
  static std::string SecondToMinute(int time);
  // An opaque RGB copy of the texture, as a sprite with its pivot at the lower-left corner.
  static std::shared_ptr<engine::Sprite> TextureToSprite(const engine::Texture& texture);

  // True when the free draw has not been taken today (stored value is today's yyyymmdd).
  static bool IsCanFreeLuckDrawToday();
  // True when the daily gift was already received today (the stored stamp's local date is today).
  static bool IsCanSignInDayToday();
  // Today's local date as yyyymmdd, the form the lucky draw stores.
  static int TodayAsDayNumber();

 private:
  engine::Routine DelayRoutine(double time, std::function<void()> callBack, bool isInGame);
};

}  // namespace korvadine
