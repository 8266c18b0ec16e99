/*
 * The registration function below adds each component class to an engine::TypeRegistry under a
 * string name, with selected data members attached under names of their own. Each statement stands
 * alone: Component opens the entry for one class, and the chained Field calls pair a string with a
 * pointer to member. It creates no component and keeps nothing itself, so the registry passed in
 * holds the whole result. The strings are written apart from the C++ identifiers, so renaming a
 * class or member leaves its registered name unchanged until the string is edited too.
 */
#include "engine/types.h"
#include "game/core/enum_names.h"
#include "game/ui/ad_highly_recommented.h"
#include "game/ui/ads_promotion_icon.h"
#include "game/ui/arrow_color.h"
#include "game/ui/asset_coin.h"
#include "game/ui/bling_gif.h"
#include "game/ui/event_trigger_listener.h"
#include "game/ui/game_ui_root.h"
#include "game/ui/loading_game.h"
#include "game/ui/luck_draw.h"
#include "game/ui/luck_draw_item.h"
#include "game/ui/luck_draw_plane.h"
#include "game/ui/map_choose_btn.h"
#include "game/ui/map_choose_plane.h"
#include "game/ui/map_level_plane.h"
#include "game/ui/map_level_toggle.h"
#include "game/ui/more_game_btn.h"
#include "game/ui/more_game_plane.h"
#include "game/ui/quit_game.h"
#include "game/ui/rate_plane.h"
#include "game/ui/register_screens.h"
#include "game/ui/rotate_model.h"
#include "game/ui/setting.h"
#include "game/ui/settlement.h"
#include "game/ui/shop_plane.h"
#include "game/ui/sign_in_item.h"
#include "game/ui/sign_in_plane.h"
#include "game/ui/text_vertical_gradient_two_color.h"
#include "game/ui/tips.h"
#include "game/ui/try_weapon_plane.h"
#include "game/ui/ui_adaptation.h"
#include "game/ui/ui_base_window.h"
#include "game/ui/ui_game_controller.h"
#include "game/ui/ui_main_controller.h"
#include "game/ui/ui_window_panel.h"
#include "game/ui/weapon_choose_in_game.h"

namespace korvadine {

// The compiler checks the pointer in every Field call, but not the string beside it: a misspelled
// string still builds and registers the member under the wrong name. A pointer to member also
// needs access from here, which is why classes such as RotateModel and Setting keep their
// registered fields public in spite of the leading underscore, while their working state stays
// private and out of the registry.
void RegisterWindowTypes(engine::TypeRegistry& reg) {
  // A class without a Field call is registered by name alone, so this function exposes none of its
  // members.
  reg.Component<UIWindowPanel>("UIWindowPanel");
  // A plain window: what a placeholder template carries until its screen exists.
  reg.Component<UIBaseWindow>("UIBaseWindow");
  reg.Component<GameUIRoot>("GameUIRoot");
  reg.Component<UIGameController>("UIGameController");
  // The semicolon comes after the last Field, so a new field goes into the chain before it. A
  // Field call placed after the semicolon would have no component entry to belong to and would not
  // build.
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
  // These two members are the coin rates Settlement::SetGameEndValue uses. A headshot kill earns
  // the headshot rate in place of the ordinary one, not on top of it, so a change to either rate
  // alters what a match pays.
  reg.Component<Settlement>("Settlement")
      .Field("_killPerEnemyReward", &Settlement::_killPerEnemyReward)
      .Field("_headshotPerEnemyReward", &Settlement::_headshotPerEnemyReward);
  // Settlement looks for this component on its trial-weapon widget and makes no offer when the
  // widget lacks it, so the class has to be registered even though it has no fields here.
  reg.Component<TryWeaponPlane>("TryWeaponPlane");

  // ---- the weapon shop and the in-match weapon choice ----
  reg.Component<RotateModel>("RotateModel")
      .Field("_dragRotateSpeed", &RotateModel::_dragRotateSpeed)
      .Field("_selfRotateSpeed", &RotateModel::_selfRotateSpeed)
      .Field("_isCanSelfRotate", &RotateModel::_isCanSelfRotate)
      .Field("_targetScale", &RotateModel::_targetScale)
      .Field("_targetEulerAngles", &RotateModel::_targetEulerAngles);
  reg.Component<ShopPlane>("ShopPlane");
  reg.Component<AssetCoin>("AssetCoin").Field("addPerTime", &AssetCoin::addPerTime);
  reg.Component<WeaponChooseInGame>("WeaponChooseInGame");
  reg.Component<WeaponChooseItemInGame>("WeaponChooseItemInGame")
      .Field("_unOwnedColor", &WeaponChooseItemInGame::_unOwnedColor);

  // The menu scene's lobby and its level select.
  reg.Component<MapChoosePlane>("MapChoosePlane");
  reg.Component<MapLevelPlane>("MapLevelPlane")
      .Field("_selectedStateColor", &MapLevelPlane::_selectedStateColor)
      .Field("_unSelectedStateColor", &MapLevelPlane::_unSelectedStateColor)
      .Field("_initScreenWidth", &MapLevelPlane::_initScreenWidth);
  reg.Component<MapChooseBtn>("MapChooseBtn")
      .Field("mapIndex", &MapChooseBtn::mapIndex)
      .Field("targetSceneName", &MapChooseBtn::targetSceneName)
      .Field("gameType", &MapChooseBtn::gameType)
      .Field("lockedImg", &MapChooseBtn::lockedImg);
  reg.Component<MapLevelToggle>("MapLevelToggle")
      .Field("_unlockLevelTxtColor", &MapLevelToggle::_unlockLevelTxtColor)
      .Field("_lockedLevelTxtColor", &MapLevelToggle::_lockedLevelTxtColor)
      .Field("_unlockedBgSprite", &MapLevelToggle::_unlockedBgSprite)
      .Field("_lockedBgSprite", &MapLevelToggle::_lockedBgSprite);
  // Settings, the quit question and the shared visual helpers.
  reg.Component<Setting>("Setting")
      .Field("_onBgSprite", &Setting::_onBgSprite)
      .Field("_offBgSprite", &Setting::_offBgSprite);
  // No fields are needed: the component finds the Slider on its own object and its label by name
  // in Awake, and takes its value from the archive each time it is enabled.
  reg.Component<SensivitySlider>("SensivitySlider");
  reg.Component<QuitGame>("QuitGame");
  reg.Component<DoScaleAnimation>("DoScaleAnimation")
      .Field("time", &DoScaleAnimation::time)
      .Field("alphaNum", &DoScaleAnimation::alphaNum)
      .Field("targetScale", &DoScaleAnimation::targetScale)
      .Field("invokeTime", &DoScaleAnimation::invokeTime)
      .Field("targetEase", &DoScaleAnimation::targetEase);
  reg.Component<TextLocation>("TextLocation");

  // ---- daily rewards: sign-in and lucky draw ----
  RegisterEnumNames<SignInGiftType>(reg);
  reg.Component<SignInPlane>("SignInPlane");
  // SignInGiftType, whose names are registered just above, is also the enum
  // Settlement::RecieveDayReward switches on, so a new gift kind needs a case there as well.
  reg.Component<SignInItem>("SignInItem")
      .Field("rewardDay", &SignInItem::rewardDay)
      .Field("signInGiftType", &SignInItem::signInGiftType)
      .Field("rewardNum", &SignInItem::rewardNum)
      .Field("isSpecialGunReward", &SignInItem::isSpecialGunReward)
      .Field("isNeedDoAnimation", &SignInItem::isNeedDoAnimation)
      .Field("_noRecievedColor", &SignInItem::_noRecievedColor)
      .Field("_currentDayColor", &SignInItem::_currentDayColor)
      .Field("_doScaleDuration", &SignInItem::_doScaleDuration);
  reg.Component<LuckDrawPlane>("LuckDrawPlane")
      .Field("_luckDrawClip", &LuckDrawPlane::_luckDrawClip)
      .Field("_luckDrawSuccessClip", &LuckDrawPlane::_luckDrawSuccessClip);
  reg.Component<LuckDraw>("LuckDraw")
      .Field("_maxContainMaxSpeedTime", &LuckDraw::_maxContainMaxSpeedTime)
      .Field("_maxRotateSpeed", &LuckDraw::_maxRotateSpeed)
      .Field("_minRotateSpeed", &LuckDraw::_minRotateSpeed)
      .Field("_normalRoteSpeed", &LuckDraw::_normalRoteSpeed)
      .Field("_addRotateSpeed", &LuckDraw::_addRotateSpeed)
      .Field("_reduceRotateSpeed", &LuckDraw::_reduceRotateSpeed);
  reg.Component<LuckDrawItem>("LuckDrawItem")
      .Field("itemIndex", &LuckDrawItem::itemIndex)
      .Field("drawWeight", &LuckDrawItem::drawWeight)
      .Field("_selectedColor", &LuckDrawItem::_selectedColor)
      .Field("_normalColor", &LuckDrawItem::_normalColor)
      .Field("giftType", &LuckDrawItem::giftType)
      .Field("rewardNum", &LuckDrawItem::rewardNum)
      .Field("_rewardWeaponItem", &LuckDrawItem::_rewardWeaponItem);
  // The rate prompt.
  reg.Component<RatePlane>("RatePlane").Field("_starList", &RatePlane::_starList);
  // A Field can hold a reference to another component or a plain number, as these two do. The
  // number defaults to 1 in the class, so a star that is given no number of its own counts as the
  // first.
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
