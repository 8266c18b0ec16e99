/*
 * Puts the ad manager, the fallback ad units and the promotion manager into the engine's type
 * registry, each under its own class name as text. The units go through one shared helper, so they
 * all expose the same single field.
 */
#include "game/ads/register_ads.h"

#include "engine/types.h"
#include "game/ads/ad_iron_sources_manager.h"
#include "game/ads/admob_ads_banners.h"
#include "game/ads/admob_ads_interstitial.h"
#include "game/ads/admob_ads_reward_ads.h"
#include "game/ads/promotion_game_manager.h"

namespace korvadine {

namespace {
// The member pointer is taken from AdmobAdsUnit, so Unit has to derive from that class.
template <class Unit>
void RegisterUnit(engine::TypeRegistry& reg, const char* name) {
  // The unit ids are build settings, never authored.
  reg.Component<Unit>(name).Field("requestTimeInterval", &AdmobAdsUnit::requestTimeInterval);
}
}  // namespace

void RegisterAdTypes(engine::TypeRegistry& reg) {
  reg.Component<AdIronSourcesManager>("AdIronSourcesManager")
      .Field("isNeedBanner", &AdIronSourcesManager::isNeedBanner);
  RegisterUnit<AdmobAds_Banner_Rectangle>(reg, "AdmobAds_Banner_Rectangle");
  RegisterUnit<AdmobAds_Banner>(reg, "AdmobAds_Banner");
  RegisterUnit<AdmobAds_Interstitial>(reg, "AdmobAds_Interstitial");
  RegisterUnit<AdmobAds_RewardAds>(reg, "AdmobAds_RewardAds");
  // Promotion of the makers' other apps.
  reg.Component<PromotionGameManager>("PromotionGameManager");
}

}  // namespace korvadine
