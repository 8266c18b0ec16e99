#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/tween/tween.h"
#include "game/core/game_types.h"
#include "game/match/match_plan.h"
#include "game/ui/ui_base_window.h"
#include "game/ui/widget_table.h"

namespace engine {
class Sprite;
class TweenAnimation;
}  // namespace engine

namespace korvadine {

class MatchScreens;
class WeaponItem;

// The in-match weapon choice panel's list, which the shop's panel refreshes; absent while the
// panel carries no such component.
class WeaponChooseList : public engine::Component {
 public:
  virtual void UpdateWeaponListInfos() = 0;
};

// The head-up display of a match: clock, counters, health, weapon and ammunition, the touch
// buttons, and the timed overlays other parts start (revival offer, defuse bar, reload bar,
// banners, hurt flash, mode tip). Part of the match scene itself; it never enters a window stack.
// While it lives it is the match's MatchScreens.
class GamePlane : public UIBaseWindow {
 public:
  static engine::Ref<GamePlane> instance;

  // Indices into kWidgetNames.
  enum Widget : std::size_t {
    kTextTime,
    kTextEnemyInfo,
    kTextWave,
    kTextWaveOrLevel,
    kTextBullet,
    kTextHealth,
    kTextWeaponName,
    kImageWeapon,
    kImageHPSlider,
    kImageHurt,
    kImageHeadshot,
    kButtonChangeWeapon,
    kButtonChangeWeapon2,
    kWeaponChooseInGame,
    kWeaponReloadUI,
    kButtonPause,
    kButtonCrossHairBtn,
    kImageCanNotUseCrossHair,
    kImageCrossHair,
    kRevivalPlane,
    kImageRevivalPlaying,
    kButtonRevival,
    kC4SliderDefuse,
    kImageC4SliderDefuse,
    kImageC4Bomb,
    kTextC4BombNum,
    kButtonGrenadeBtn,
    kTextGrenadeNum,
    kImageGrenadeBuy,
    kButtonAddMedicalKit,
    kTextMedicalKitNum,
    kImageMedicalKitBuy,
    kButtonAutoFire,
    kImageAutoFire,
    kTextAutoFire,  // under Button_AutoFire
    kImageCanNotUseAutoFire,
    kZombieUI,
    kImageWaveChanged,
    kImageWaveNum1,
    kImageWaveNum2,
    kImageBossComing,
    kModelToWinTips,
    kWidgetCount
  };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{
      "Text_Time",
      "Text_EnemyInfo",
      "Text_Wave",
      "Text_WaveOrLevel",
      "Text_Bullet",
      "Text_Health",
      "Text_WeaponName",
      "Image_Weapon",
      "Image_HPSlider",
      "Image_Hurt",
      "Image_Headshot",
      "Button_ChangeWeapon",
      "Button_ChangeWeapon2",
      "WeaponChooseInGame",
      "WeaponReloadUI",
      "Button_Pause",
      "Button_CrossHairBtn",
      "Image_CanNotUse_CrossHair",
      "Image_CrossHair",
      "RevivalPlane",
      "Image_RevivalPlaying",
      "Button_Revival",
      "C4Slider_Defuse",
      "Image_C4Slider_Defuse",
      "Image_C4Bomb",
      "Text_C4BombNum",
      "Button_GrenadeBtn",
      "Text_GrenadeNum",
      "Image_GrenadeBuy",
      "Button_AddMedicalKit",
      "Text_MedicalKitNum",
      "Image_MedicalKitBuy",
      "Button_AutoFire",
      "Image_AutoFire",
      "Text",
      "Image_CanNotUse_AutoFire",
      "ZombieUI",
      "Image_WaveChanged",
      "Image_WaveNum1",
      "Image_WaveNum2",
      "Image_BossComing",
      "ModelToWinTips",
  };

  // Steps of the defuse and revival countdowns, in seconds of game time; a frame takes every step
  // due by its end.
  static constexpr float kCountdownStep = 0.01f;
  // The kit button helps only at this health or less.
  static constexpr int kMedicalKitMaxHealth = 94;

  float _c4_DefuseSliderTime = 5;
  float _c4_DefuseSlideMiddleNum = 0;
  bool isPlayingC4TimeReduce = false;
  float _revivalSliderTime = 5;
  float _revivalSlideMiddleNum = 0;
  bool isShowRevival = true;
  float _hurtShowTime = 0.3f;
  float _middleHurtTime = 0;
  bool _isShowHurtImage = false;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- called by other parts ----
  // The player's health reached zero: offers a revival if a video can pay for it, else answers
  // false at once. `callBack(true)`: the player was revived.
  void RevivalPlaying(std::function<void(bool)> callBack);
  void WeaponReloadUIStart(float time, bool isWithAddBullets);
  void WeaponReloadUIStop();
  void ShowHurtImage();
  void OnPlayerEnterC4Area();
  void OnPlayerExitC4Area();
  void UpdateShowTips(const std::string& tips);

  // The auto-fire and crosshair buttons' look only.
  void SetIsAutoAttack(bool isAuto);
  void UpdateWaveText();

  GameType CurrentGameType() const { return _plan.mode; }
  int CurrentChallengeWave() const { return _currentChallengeWave; }
  bool IsShowingTips() const { return static_cast<bool>(_doChallengTipsTweener); }
  engine::GameObject* WidgetObject(Widget widget) const { return _widgets[widget]; }

 private:
  // ---- buttons ----
  void OnPauseBtnClick();
  void OnChangeWeaponBtnClick();
  void OnCrossHairBtnClick();
  void OnRevivalBtnClick();
  void OnGrenadeBtnClick();
  void OnMedicalKitBtnClick();
  void OnAutoFireBtnClick();

  // ---- events ----
  void OnHeadshotEnemy();
  void OnC4BombNumChanged();
  void OnGameStateChanged(GameState state);
  void OnGrenadeNumChanged();
  void OnZombieWaveChanged(int wave);
  void OnMedicalKitNumChanged();
  void OnAWMZoomSelected(bool isZoom);

  void RefreshCounters();
  void RefreshWeapon();
  void RefreshCrossHair();
  void ShowModeTips();
  // Shows a challenge banner and hides it after its animation and `holdSeconds`.
  void PlayBanner(Widget banner, double holdSeconds);
  void EndRevival(bool isSuccess);
  engine::Routine DefuseCountdown();
  engine::Routine RevivalCountdown();

  template <class T>
  T* Get(Widget widget) const {
    return _widgets.template Get<T>(widget);
  }
  void Show(Widget widget, bool isShow) { _widgets.Show(widget, isShow); }
  void SetText(Widget widget, const std::string& text) { _widgets.SetText(widget, text); }

  MatchPlan _plan;  // of the match on show
  int _currentChallengeWave = 1;
  std::function<void(bool)> _revivalCallBack;
  engine::Ref<engine::TweenAnimation> _waveAnimation;
  engine::Ref<engine::TweenAnimation> _bossAnimation;
  engine::Tween _doChallengTipsTweener;

  WidgetTable<kWidgetCount> _widgets;
  engine::RoutineHandle _defuseRoutine;
  engine::RoutineHandle _revivalRoutine;
  engine::RoutineHandle _reloadStep;
  MatchScreens* _screens = nullptr;  // what this HUD installed

  // What the texts show, so a frame rewrites only what changed.
  struct Shown {
    int enemiesLeft = -1, enemiesTotal = -1, timeLeft = -1, health = -1, loaded = -1, reserve = -1;
    const WeaponItem* weapon = nullptr;
    bool weaponShown = true;
  };
  Shown _shown;
};

}  // namespace korvadine
