#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "game/core/game_types.h"
#include "game/ui/ui_base_window.h"
#include "game/ui/widget_table.h"

namespace korvadine {

class AdHighlyRecommented;
class MapLevelPlane;

// The lobby: the menu scene's own screen beneath every window. The player's head, name and flag,
// the medical-kit count, and the buttons to play, choose a level, open the shop, the
// leaderboards, the settings, the profile, the daily sign-in and the lucky draw, rate the game
// and watch a video for coins. It never enters a window stack.
class MapChoosePlane : public UIBaseWindow {
 public:
  static engine::Ref<MapChoosePlane> Instance;

  enum Widget : std::size_t {
    kButtonMap,
    kButtonPlay,
    kButtonShop,
    kButtonRank,
    kButtonSetting,
    kButtonVideoReward,
    kButtonAddMedicalKit,
    kTextMedicalKitNum,
    kButtonRate,
    kButtonLobby,
    kButtonLuckDraw,
    kImageLevelBG,
    kButtonSignIn,
    kBottomGrid,
    kTopPlane,
    kBottomPlane,
    kImageSelfHead,
    kTextSelfName,
    kButtonSelfInfo,
    kImageCountry,
    kMapLevelChoose,
    kAdHighlyRecommented,
    kSignInRedCircle,    // under Button_SignIn
    kLuckDrawRedCircle,  // under Button_LuckDraw
    kWidgetCount
  };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{
      "Button_Map",         "Button_Play",          "Button_Shop",        "Button_Rank",     "Button_Setting",
      "Button_VideoReward", "Button_AddMedicalKit", "Text_MedicalKitNum", "Button_Rate",     "Button_Lobby",
      "Button_LuckDraw",    "Image_LevelBG",        "Button_SignIn",      "BottomGrid",      "TopPlane",
      "BottomPlane",        "Image_SelfHead",       "Text_SelfName",      "Button_SelfInfo", "Image_Country",
      "MapLevelChoose",     "AdHighlyRecommented",  "Image_RedCircle",    "Image_RedCircle",
  };

  static constexpr double kBottomBarDelay = 0.01;
  static constexpr double kMusicDelay = 0.5;
  static constexpr double kInterstitialDelay = 0.1;
  static constexpr double kFeaturedDelay = 0.01;
  static constexpr double kAdsCheckInterval = 2.0;
  static constexpr int kBottomBarCells = 5;
  static constexpr std::string_view kWatchVideoPlace = "_MainInterface";

  bool isInitWidth = false;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void OnWindowEnter() override { PlayMusic(); }

  // ---- buttons ----
  void OnClickPlayGameBtn();
  void OnClickMapBtn() { ShowMapChoosePlane(); }
  void OnClickShopBtn();
  void OnClickRankBtn();
  void OnClickLobbyBtn();
  void OnClickSettingBtn();
  void OnClickWatchVideoBtn();
  void OnClickSelfInfoBtn();
  void OnClickSignInBtn();
  void OnClickLuckDrawBtn();
  void onClickRateBtn();

  // ---- the level select ----
  void ShowMapChoosePlane();
  void HideMapChoosePlane();
  void ChangeBlurryImgState(bool isShow);
  void OnChooseMapEvent(std::string mapName, int mapIndex, bool isLocked);
  MapLevelPlane* MapLevelScr() const { return _mapLevelScr.get(); }
  bool IsMapChoosePlaneShown() const;

  void ShowQuitPlane();
  void InitSelfInfo();
  void UpdateRedCircleState();
  void UpdateMedicalNum();
  void AdsCheck();
  void PlayMusic();
  void DelayTimeCallback(float time, std::function<void()> callBack);

  int CurrentMapIndex() const { return _currentMapIndex; }
  // The screen width the level select lays itself out for: the measured one once the bottom
  // bar took it, the design width before.
  float RealScreenWidth() const { return _realScreenWidth; }
  engine::GameObject* WidgetObject(Widget widget) const { return _widgets[widget]; }

 private:
  // Pushes `type` on the menu's main stack and hands the window to the online side.
  void PushOnlineWindow(UIType type);
  void ShowInterstitialOnArrival();
  // The featured panel after the post-match interstitial (or when none was due).
  void AfterInterstitial();
  // Once per run: the featured panel as soon as the lobby is up and its settings and list are in.
  void CheckFeaturedAtStart();

  WidgetTable<kWidgetCount> _widgets;
  engine::Ref<MapLevelPlane> _mapLevelScr;
  engine::Ref<AdHighlyRecommented> _featured;
  int _currentMapIndex = 0;
  float _realScreenWidth;
  engine::RoutineHandle _loading;
};

}  // namespace korvadine
