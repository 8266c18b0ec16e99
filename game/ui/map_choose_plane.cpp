/*
 * Runs the menu's base screen: it binds the buttons to handlers, keeps the header and counts
 * current through events, and opens windows through UIMainController. A map choice arrives as
 * OnChooseMap and is handed to the level panel, while the scene to load is read from GameConst
 * when play is pressed. On arrival, flags in LoadingOnces decide whether the level select opens at
 * once, whether an interstitial is due and whether the featured panel may appear. Those flags are
 * cleared as they are used, so the order of the checks matters. Ads, audio and online hooks are
 * optional, and their absence is handled at the point of use.
 */
#include "game/ui/map_choose_plane.h"

#include <algorithm>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"
#include "game/ads/ad_iron_sources_manager.h"
#include "game/ads/promotion_game_manager.h"
#include "game/boot/loading_onces.h"
#include "game/core/analytics.h"
#include "game/core/archive_data.h"
#include "game/core/audio_manager.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_config.h"
#include "game/core/game_const.h"
#include "game/core/game_utility.h"
#include "game/core/resource_manager.h"
#include "game/ui/ad_highly_recommented.h"
#include "game/ui/event_trigger_listener.h"
#include "game/ui/loading_game.h"
#include "game/ui/map_level_plane.h"
#include "game/ui/menu_hooks.h"
#include "game/ui/ui_main_controller.h"
#include "game/ui/ui_window_manager.h"

namespace korvadine {

engine::Ref<MapChoosePlane> MapChoosePlane::Instance;

namespace {

AdIronSourcesManager* LobbyAds() { return AdIronSourcesManager::instance.get(); }
UIMainController* Menu() { return UIMainController::GetInstance(); }

void PlayLobbyEffect(SoundType sound) {
  if (AudioManager* audio = AudioManager::instance.get()) audio->PlayEffect(sound);
}

}  // namespace

// ---- lifetime ----

void MapChoosePlane::Awake() {
  Instance = this;
  _realScreenWidth = GameConfig::realScreenWidth;
  _widgets.Bind(gameObject(), kWidgetNames);
  // Both badges carry the same object name, Image_RedCircle, so a search from the lobby's root
  // can't tell them apart. Each is bound again with a search that starts at its own button, which
  // means the buttons must be bound first.
  _widgets.Bind(kSignInRedCircle, _widgets[kButtonSignIn], kWidgetNames[kSignInRedCircle]);
  _widgets.Bind(kLuckDrawRedCircle, _widgets[kButtonLuckDraw], kWidgetNames[kLuckDrawRedCircle]);
  // Stays hidden until AdsCheck finds a loaded video.
  _widgets.Show(kButtonVideoReward, false);
  _widgets.Show(kImageLevelBG, false);
  _mapLevelScr = _widgets.Get<MapLevelPlane>(kMapLevelChoose);
  _featured = _widgets.Get<AdHighlyRecommented>(kAdHighlyRecommented);
  _widgets.Show(kMapLevelChoose, false);

  // Takes a member function pointer so that one lambda serves all the buttons; two buttons may
  // share a handler, as the shop and medical-kit buttons do.
  auto bind = [this](Widget button, void (MapChoosePlane::*handler)()) {
    EventTriggerListener::OnClickAddListener(
        _widgets.Get<engine::ui::Button>(button), *this, [this, handler] { (this->*handler)(); }, true);
  };
  bind(kButtonPlay, &MapChoosePlane::OnClickPlayGameBtn);
  bind(kButtonMap, &MapChoosePlane::OnClickMapBtn);
  bind(kButtonShop, &MapChoosePlane::OnClickShopBtn);
  bind(kButtonAddMedicalKit, &MapChoosePlane::OnClickShopBtn);
  bind(kButtonRank, &MapChoosePlane::OnClickRankBtn);
  bind(kButtonLobby, &MapChoosePlane::OnClickLobbyBtn);
  bind(kButtonSetting, &MapChoosePlane::OnClickSettingBtn);
  bind(kButtonVideoReward, &MapChoosePlane::OnClickWatchVideoBtn);
  bind(kButtonSelfInfo, &MapChoosePlane::OnClickSelfInfoBtn);
  bind(kButtonSignIn, &MapChoosePlane::OnClickSignInBtn);
  bind(kButtonLuckDraw, &MapChoosePlane::OnClickLuckDrawBtn);
  bind(kButtonRate, &MapChoosePlane::onClickRateBtn);
}

void MapChoosePlane::Start() {
  AdsCheck();
  // Kept up behind every window for as long as the lobby exists.
  runtime().scheduler().InvokeRepeating(this, kAdsCheckInterval, kAdsCheckInterval, [this] { AdsCheck(); });
  InitSelfInfo();
}

void MapChoosePlane::OnEnable() {
  engine::Delay(*this, kBottomBarDelay, [this] { _widgets.Show(kBottomPlane, true); });
  engine::Delay(*this, kMusicDelay, [this] { PlayMusic(); });
  EventManager& events = Events();
  events.AddEventListener(EventStringEnum::OnChooseMap, this, &MapChoosePlane::OnChooseMapEvent);
  events.AddEventListener(EventStringEnum::OnSelfInfoChanged, this, &MapChoosePlane::InitSelfInfo);
  events.AddEventListener(EventStringEnum::OnRecievedGift, this, &MapChoosePlane::UpdateRedCircleState);
  events.AddEventListener(EventStringEnum::OnMedicalKitNumChanged, this, &MapChoosePlane::UpdateMedicalNum);
  // Back from a match with a next level or a retry pending, the level select opens without a tap.
  // The two flags are only read here; MapLevelPlane::OnChooseMap uses them to pick the level and
  // then clears them.
  if (LoadingOnces* boot = LoadingOnces::Instance.get(); boot && (boot->isToNextLevel || boot->isRetryCurrentLevel))
    ShowMapChoosePlane();
  events.AddEventListener(EventStringEnum::OnHighlyRecommentedDataDownload, this,
                          &MapChoosePlane::CheckFeaturedAtStart);
  const LoadingOnces* boot = LoadingOnces::Instance.get();
  // With a post-match interstitial due, the featured panel waits for AfterInterstitial instead. If
  // its settings aren't in yet, this call does nothing and the download event subscribed above
  // tries again.
  if (!boot || !boot->isShowAdsFromSettlement) CheckFeaturedAtStart();
  engine::Delay(*this, kInterstitialDelay, [this] { ShowInterstitialOnArrival(); });
  UpdateRedCircleState();
  UpdateMedicalNum();
}

void MapChoosePlane::OnDisable() {
  EventManager& events = Events();
  events.RemoveEventListener(EventStringEnum::OnChooseMap, this, &MapChoosePlane::OnChooseMapEvent);
  events.RemoveEventListener(EventStringEnum::OnSelfInfoChanged, this, &MapChoosePlane::InitSelfInfo);
  events.RemoveEventListener(EventStringEnum::OnRecievedGift, this, &MapChoosePlane::UpdateRedCircleState);
  events.RemoveEventListener(EventStringEnum::OnMedicalKitNumChanged, this, &MapChoosePlane::UpdateMedicalNum);
  events.RemoveEventListener(EventStringEnum::OnHighlyRecommentedDataDownload, this,
                             &MapChoosePlane::CheckFeaturedAtStart);
}

void MapChoosePlane::OnDestroy() {
  // Clears the static reference only while it still points here, so a lobby that has already taken
  // over as Instance keeps its registration.
  if (Instance.get() == this) Instance.reset();
}

void MapChoosePlane::ShowInterstitialOnArrival() {
  LoadingOnces* boot = LoadingOnces::Instance.get();
  if (!boot || !boot->isShowAdsFromSettlement) return;
  // Cleared before the ad is requested, so enabling the lobby again doesn't ask for a second
  // interstitial for the same match.
  boot->isShowAdsFromSettlement = false;
  if (AdIronSourcesManager* ads = LobbyAds()) {
    ads->ShowInterstitial(*this, [this] { AfterInterstitial(); });
  } else {
    // Without an ads manager the follow-up still has to run, or the featured panel would be
    // skipped for this arrival.
    AfterInterstitial();
  }
}

namespace {

bool FeaturedSettingsDownloaded() {
  const MenuOnlineHooks* online = MenuOnlineHooks::Installed();
  // Without installed online hooks the settings count as not downloaded, which keeps the featured
  // panel closed.
  return online && online->IsHighlyRecommentedDataAlreadyDownload();
}

}  // namespace

void MapChoosePlane::AfterInterstitial() {
  const LoadingOnces* boot = LoadingOnces::Instance.get();
  // While the once-per-run showing is still pending, it goes through the start check with all its
  // conditions. After that, later arrivals ask the featured panel directly and pass false instead
  // of true.
  if (boot && boot->isFirstAppShowHighRecommented) {
    CheckFeaturedAtStart();
  } else if (FeaturedSettingsDownloaded()) {
    if (AdHighlyRecommented* featured = _featured.get()) featured->CheckIsShowAdHighlyRecommented(false);
  }
}

void MapChoosePlane::CheckFeaturedAtStart() {
  LoadingOnces* boot = LoadingOnces::Instance.get();
  const PromotionGameManager* promotion = PromotionGameManager::instance.get();
  UIMainController* menu = Menu();
  // All conditions must hold together, and a failed one leaves the flag set, so a later call can
  // still succeed. Calls come from OnEnable, from the download event and from AfterInterstitial.
  if (!boot || !boot->isFirstAppShowHighRecommented || !FeaturedSettingsDownloaded() || !promotion ||
      promotion->HighlyPromotionGameInfoList().empty() || !menu || menu->GetCurrentUIType() == UIType::Loading)
    return;
  // Dropped before the delay starts, so a second call within that short wait can't queue the panel
  // twice.
  boot->isFirstAppShowHighRecommented = false;
  engine::Delay(*this, kFeaturedDelay, [this] {
    if (AdHighlyRecommented* featured = _featured.get()) featured->CheckIsShowAdHighlyRecommented(true);
  });
}

void MapChoosePlane::Update() {
  engine::Runtime& rt = runtime();
  // A width of 0 means the boot object has no measurement yet, so this is tried each frame until
  // one appears and isInitWidth then stops it. The bar's five cells share the width equally: 1000
  // gives cells of 200.
  if (const LoadingOnces* boot = LoadingOnces::Instance.get(); boot && boot->screenWidth != 0 && !isInitWidth) {
    isInitWidth = true;
    if (auto* grid = _widgets.Get<engine::ui::GridLayoutGroup>(kBottomGrid))
      grid->cellSize.x = boot->screenWidth / static_cast<float>(kBottomBarCells);
    _realScreenWidth = boot->screenWidth;
  }
  if (!rt.input().GetKeyDown(engine::Key::Escape)) return;
  UIMainController* menu = Menu();
  if (!menu || menu->GetCurrentUIType() == UIType::Loading) return;
  const MenuBackKeyHooks::LuckDraw* luckDraw = MenuBackKeyHooks::InstalledLuckDraw();
  // The quit window is held back only when an installed lucky draw reports that it can't be closed
  // or changed now. With no lucky draw installed, the key goes straight to the quit window.
  if (!luckDraw || luckDraw->IsCanChangedOrClosedLuckDrawPlane()) ShowQuitPlane();
}

// ---- level select ----

bool MapChoosePlane::IsMapChoosePlaneShown() const {
  const engine::GameObject* panel = _widgets[kMapLevelChoose];
  return panel && panel->activeSelf();
}

void MapChoosePlane::ShowMapChoosePlane() {
  // Open windows are cleared even if the level select is already up, because they would otherwise
  // stay open over it.
  if (UIMainController* menu = Menu()) menu->Clear();
  if (IsMapChoosePlaneShown()) return;
  // The width has to be set before the panel is shown: enabling it schedules AdaptWideScreen,
  // which reads this value.
  if (MapLevelPlane* panel = _mapLevelScr.get()) panel->screenWidth = _realScreenWidth;
  _widgets.Show(kMapLevelChoose, true);
  ChangeBlurryImgState(true);
}

void MapChoosePlane::HideMapChoosePlane() { _widgets.Show(kMapLevelChoose, false); }

void MapChoosePlane::ChangeBlurryImgState(bool isShow) { _widgets.Show(kImageLevelBG, isShow); }

// Receives the choice announced by the selected MapChooseBtn. The panel ignores a map it already
// has, but the index kept here is updated on every event that finds a panel.
void MapChoosePlane::OnChooseMapEvent(std::string mapName, int mapIndex, bool isLocked) {
  MapLevelPlane* panel = _mapLevelScr.get();
  if (!panel) return;
  panel->screenWidth = _realScreenWidth;
  _widgets.Show(kMapLevelChoose, true);
  panel->OnChooseMap(mapName, mapIndex, isLocked);
  _currentMapIndex = mapIndex;
}

// ---- buttons ----

void MapChoosePlane::OnClickPlayGameBtn() {
  // The first press only opens the level select; a press while it is open starts the chosen map.
  if (!IsMapChoosePlaneShown()) {
    ShowMapChoosePlane();
    return;
  }
  UIMainController* menu = Menu();
  if (!menu) return;
  const std::string scene = GameConst::GetInstance()->currentTargetSceneName;
  // Checked before the bars are hidden and the loading window is pushed, so a missing scene leaves
  // the menu usable.
  if (!runtime().SceneExists(scene)) {
    runtime().log().Errorf("lobby: the chosen map's scene \"{}\" does not exist; staying in the menu", scene);
    return;
  }
  _widgets.Show(kTopPlane, false);
  _widgets.Show(kBottomPlane, false);
  menu->Push(UIType::Loading);
  auto* loading = dynamic_cast<LoadingGame*>(UIWindowManager::GetInstance()->GetWindow(UIType::Loading));
  if (!loading) return;
  // A load started earlier is stopped first, so two scene loads never run from this button side by
  // side.
  if (_loading.valid()) StopCoroutine(_loading);
  _loading = StartCoroutine(loading->LoadScene(scene));
}

void MapChoosePlane::OnClickShopBtn() {
  HideMapChoosePlane();
  if (UIMainController* menu = Menu()) menu->Push(UIType::ShopPlane);
  // The shop refreshes the item it shows when it opens.
}

void MapChoosePlane::OnClickRankBtn() {
  HideMapChoosePlane();
  PushOnlineWindow(UIType::LeaderBoard);
}

void MapChoosePlane::OnClickSelfInfoBtn() { PushOnlineWindow(UIType::SelfProfile); }

void MapChoosePlane::PushOnlineWindow(UIType type) {
  UIMainController* menu = Menu();
  if (!menu) return;
  menu->Push(type);
  // The push may leave another window current, and the online side must not be told that a window
  // opened when it didn't.
  if (menu->GetCurrentUIType() != type) return;
  MenuOnlineHooks* online = MenuOnlineHooks::Installed();
  if (UIBaseWindow* window = UIWindowManager::GetInstance()->GetWindow(type); online && window)
    online->OnWindowOpened(*window);
}

void MapChoosePlane::OnClickLobbyBtn() {
  // The backdrop is switched off separately, since HideMapChoosePlane hides just the panel.
  ChangeBlurryImgState(false);
  HideMapChoosePlane();
  if (UIMainController* menu = Menu()) menu->Clear();
}

void MapChoosePlane::OnClickSettingBtn() {
  UIMainController* menu = Menu();
  if (!menu) return;
  menu->HttpClear();
  menu->Push(UIType::Setting);
}

void MapChoosePlane::OnClickSignInBtn() {
  if (UIMainController* menu = Menu()) menu->HttpPush(UIType::SignInPlane);
}

void MapChoosePlane::OnClickLuckDrawBtn() {
  if (UIMainController* menu = Menu()) menu->HttpPush(UIType::LuckDrawPlane);
}

void MapChoosePlane::onClickRateBtn() { runtime().device().OpenURL(GameConfig::RateGameAndroidUrl); }

void MapChoosePlane::ShowQuitPlane() {
  UIMainController* menu = Menu();
  if (!menu) return;
  menu->HttpClear();
  menu->HttpPush(UIType::QuitGame);
}

// ---- free coins for a video ----

void MapChoosePlane::AdsCheck() {
  AdIronSourcesManager* ads = LobbyAds();
  _widgets.Show(kButtonVideoReward, ads && ads->IsRewardVideoLoaded());
}

void MapChoosePlane::OnClickWatchVideoBtn() {
  AdIronSourcesManager* ads = LobbyAds();
  // The button's visibility can be up to one check interval old (2 seconds), so availability is
  // tested again at the tap.
  if (!ads || !ads->IsRewardVideoLoaded()) return;
  ads->ShowRewardVideo(*this, [this](bool isSuccess) {
    if (!isSuccess) {
      // Hidden only for now: the repeating AdsCheck brings the button back once a video is loaded.
      _widgets.Show(kButtonVideoReward, false);
      return;
    }
    AnalyticsSink::Send(std::string(Analytics::watchVideoAdsSuccess) + std::string(kWatchVideoPlace));
    // Coins are granted as a negative spend: a reward of 50 is passed as -50.
    ArchiveData::GetInstance()->UseMoney(-GameConfig::watchVideoRewardNum, true);
    if (GameUtility* utility = GameUtility::GetInstance())
      utility->CreateDoMoveTips(fmt::format("You Got {}Coins", GameConfig::watchVideoRewardNum));
    PlayLobbyEffect(SoundType::Sound_GetCoin);
  });
}

// ---- header, badges, counts ----

void MapChoosePlane::InitSelfInfo() {
  MenuOnlineHooks* online = MenuOnlineHooks::Installed();
  const ArchiveData& archive = *ArchiveData::GetInstance();
  ResourceManager& resources = *ResourceManager::GetInstance();
  // Head and name come from the online side when it is installed and from the local archive
  // otherwise. The country code is read from the archive in both cases.
  const int head = online ? online->GetHeadIconIndex() : archive.GetSelfHeadSpriteIndex();
  if (auto* image = _widgets.Get<engine::ui::Image>(kImageSelfHead)) image->sprite = resources.GetHeadSprite(head);
  _widgets.SetText(kTextSelfName, online ? online->GetSelfDisPlayName() : archive.GetSelfName());
  const std::string code = archive.GetSelfCountryCode();
  const auto& codes = resources.GetCountryCodeList();
  auto* flag = _widgets.Get<engine::ui::Image>(kImageCountry);
  if (!flag) return;
  const bool known = std::find(codes.begin(), codes.end(), code) != codes.end();
  // A code that isn't in the resource list has no flag to look up, so the image is disabled rather
  // than left showing the previous country.
  flag->SetEnabled(known);
  if (known) flag->sprite = resources.GetPlayerCountryImg(code);
}

void MapChoosePlane::UpdateRedCircleState() {
  _widgets.Show(kLuckDrawRedCircle, GameUtility::IsCanFreeLuckDrawToday());
  _widgets.Show(kSignInRedCircle, !GameUtility::IsCanSignInDayToday());
}

void MapChoosePlane::UpdateMedicalNum() {
  _widgets.SetText(kTextMedicalKitNum, std::to_string(ArchiveData::GetInstance()->GetPlayerMedicalKitNum()));
}

void MapChoosePlane::PlayMusic() {
  // Reached both from the delayed call in OnEnable and from OnWindowEnter, so it has to tolerate
  // being called repeatedly and without an audio manager.
  if (AudioManager* audio = AudioManager::instance.get())
    audio->PlayBackGroundMusic(MusicType::Music_MainInterface, true);
}

void MapChoosePlane::DelayTimeCallback(float time, std::function<void()> callBack) {
  engine::Delay(*this, time, std::move(callBack));
}

}  // namespace korvadine
