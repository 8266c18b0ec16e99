#include "engine/types.h"
#include "game/ui/ad_highly_recommented.h"
#include "game/ui/ads_promotion_icon.h"
#include "game/ui/arrow_color.h"
#include "game/ui/bling_gif.h"
#include "game/ui/event_trigger_listener.h"
#include "game/ui/game_ui_root.h"
#include "game/ui/loading_game.h"
#include "game/ui/more_game_btn.h"
#include "game/ui/more_game_plane.h"
#include "game/ui/rate_plane.h"
#include "game/ui/register_screens.h"
#include "game/ui/rotate_model.h"
#include "game/ui/settlement.h"
#include "game/ui/text_vertical_gradient_two_color.h"
#include "game/ui/try_weapon_plane.h"
#include "game/ui/ui_adaptation.h"
#include "game/ui/ui_base_window.h"
#include "game/ui/ui_game_controller.h"
#include "game/ui/ui_main_controller.h"
#include "game/ui/ui_window_panel.h"

namespace korvadine {

void RegisterWindowTypes(engine::TypeRegistry& reg) {
  reg.Component<UIWindowPanel>("UIWindowPanel");
  // A plain window: what a placeholder template carries until its screen exists.
  reg.Component<UIBaseWindow>("UIBaseWindow");
  reg.Component<GameUIRoot>("GameUIRoot");
  reg.Component<UIGameController>("UIGameController");
  reg.Component<UIMainController>("UIMainController")
      .Field("uiParticleLayer", &UIMainController::uiParticleLayer)
      .Field("_countDown", &UIMainController::_countDown);
  reg.Component<EventTriggerListener>("EventTriggerListener").Field("pos", &EventTriggerListener::pos);
  reg.Component<UIAdaptation>("UIAdaptation");
  reg.Component<LoadingGame>("LoadingGame")
      .Field("_showRectangleBannerDelayTime", &LoadingGame::_showRectangleBannerDelayTime);
  reg.Component<ArrowColor>("ArrowColor").Field("isToUnOpaque", &ArrowColor::isToUnOpaque);
  reg.Component<TextVerticalGradientTwoColor>("TextVerticalGradientTwoColor")
      .Field("colorTop", &TextVerticalGradientTwoColor::colorTop)
      .Field("colorBottom", &TextVerticalGradientTwoColor::colorBottom);
  reg.Component<Settlement>("Settlement")
      .Field("_killPerEnemyReward", &Settlement::_killPerEnemyReward)
      .Field("_headshotPerEnemyReward", &Settlement::_headshotPerEnemyReward);
  reg.Component<TryWeaponPlane>("TryWeaponPlane");
  reg.Component<RotateModel>("RotateModel");
  // The rate prompt.
  reg.Component<RatePlane>("RatePlane").Field("_starList", &RatePlane::_starList);
  reg.Component<RateButton>("RateButton").Field("btn", &RateButton::btn).Field("starNum", &RateButton::starNum);
  // Promotion of the makers' other apps.
  reg.Component<MoreGamePlane>("MoreGamePlane");
  reg.Component<MoreGameItem>("MoreGameItem");
  reg.Component<MoreGameBtn>("MoreGameBtn");
  reg.Component<AdsPromotionIcon>("AdsPromotionIcon").Field("_updateSpakeTime", &AdsPromotionIcon::_updateSpakeTime);
  reg.Component<AdHighlyRecommented>("AdHighlyRecommented");
  reg.Component<BlingGif>("BlingGif").Field("_eachWaitingTime", &BlingGif::_eachWaitingTime);
}

}  // namespace korvadine
