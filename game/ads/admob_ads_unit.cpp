/*
 * Holds what the ad-network units share: reading the unit id and spacing repeated requests. Asking
 * for a missing ad arms one timer, which calls the derived unit's Request when it fires. Further
 * asks during the wait change nothing.
 */
#include "game/ads/admob_ads_unit.h"

#include "engine/runtime.h"
#include "game/core/build_settings.h"

namespace korvadine {

std::string AdSetting(engine::Runtime& runtime, std::string_view key) {
  try {
    return BuildSettings::Current().Get(key);
  } catch (const BuildSettingsError& e) {
    runtime.log().Errorf("ads: no build setting {}: {}", key, e.what());
    return {};
  }
}

void AdmobAdsUnit::Awake() { adUnitId = AdSetting(runtime(), _unitSetting); }

bool AdmobAdsUnit::IsAdsLoaded() {
  if (isLoaded) return true;
  ArmRequestTimer();
  return false;
}

bool AdmobAdsUnit::IsRequestTimerRunning() const {
  return delayTimeCoroutine.valid() && runtime().scheduler().IsRunning(delayTimeCoroutine);
}

void AdmobAdsUnit::ArmRequestTimer() {
  if (IsRequestTimerRunning()) return;
  delayTimeCoroutine = engine::Delay(*this, requestTimeInterval, [this] {
    // Cleared before Request, because the interstitial refuses to request while this timer counts
    // as running.
    delayTimeCoroutine = {};
    Request();
  });
}

void AdmobAdsUnit::StopRequestTimer() {
  if (delayTimeCoroutine.valid()) StopCoroutine(delayTimeCoroutine);
  delayTimeCoroutine = {};
}

void AdmobAdsUnit::LogFailure(std::string_view prefix, const std::string& message) {
  runtime().log().Warningf("{}{}", prefix, message);
}

}  // namespace korvadine
