#include "game/boot/loading_onces.h"

#include <utility>

#include "engine/runtime.h"
#include "game/core/archive_data.h"

namespace korvadine {

engine::Ref<LoadingOnces> LoadingOnces::Instance;

void LoadingOnces::Awake() { Instance = this; }

void LoadingOnces::Start() {}

void LoadingOnces::Update() {}

void LoadingOnces::OnApplicationPause(bool /*paused*/) {}

bool LoadingOnces::IsCanShowRatePlane() {
  isLocalPlayerRateUs = ArchiveData::GetInstance()->GetRateUs();
  if (isLocalPlayerRateUs || InGamePlayTimes < lastShowRatePlane + kRatePlaneEveryMatches) return false;
  lastShowRatePlane = InGamePlayTimes;
  return true;
}

void LoadingOnces::DelayTimeCallback(float time, std::function<void()> callback) {
  StartCoroutine(DelayTimeRoutine(time, std::move(callback)));
}

engine::Routine LoadingOnces::DelayTimeRoutine(float time, std::function<void()> callback) {
  co_await engine::Wait(time);
  if (callback) callback();
}

}  // namespace korvadine
