/*
 * Passes the match's screen requests on to the HUD, checking before each one that the HUD still
 * exists. Most calls go straight to the GamePlane method of the same name, so they have no effect
 * once it is gone. The results are the exception: they open the Settlement window through the
 * game's window controller, and fall back to a log line when that window cannot be shown.
 */
#include "game/ui/hud_match_screens.h"

#include <utility>

#include "engine/log.h"
#include "engine/runtime.h"
#include "game/core/resource_manager.h"
#include "game/match/match_screens.h"
#include "game/ui/game_plane.h"
#include "game/ui/settlement.h"
#include "game/ui/ui_game_controller.h"
#include "game/ui/ui_window_manager.h"

namespace korvadine {

namespace {

class HudMatchScreens final : public MatchScreens {
 public:
  explicit HudMatchScreens(GamePlane& hud) : hud_(&hud) {}

  void UpdateShowTips(const std::string& text) override {
    if (GamePlane* hud = hud_.get()) hud->UpdateShowTips(text);
  }
  void PushSettlement(bool isSuccess, int gameTime) override {
    UIGameController* windows = UIGameController::GetInstance();
    // The prefab is checked first so that a missing one leads to the log line below. The push
    // comes before SetGameEndValue because Settlement::OnEnable sets the game type and clears the
    // report flag which that call goes by.
    if (hud_ && windows && ResourceManager::GetInstance()->GetWindowPrefab(UIType::Settlement)) {
      windows->Push(UIType::Settlement);
      // A placeholder template carries a plain window, which shows no result.
      if (auto* results = dynamic_cast<Settlement*>(UIWindowManager::GetInstance()->GetWindow(UIType::Settlement))) {
        results->SetGameEndValue(isSuccess, gameTime);
      }
      return;
    }
    engine::Runtime::Current().log().Infof("results: {} with {} s left (no results window)", isSuccess ? "win" : "fail",
                                           gameTime);
  }
  void OnPlayerEnterC4Area() override {
    if (GamePlane* hud = hud_.get()) hud->OnPlayerEnterC4Area();
  }
  void OnPlayerExitC4Area() override {
    if (GamePlane* hud = hud_.get()) hud->OnPlayerExitC4Area();
  }
  void SetShowRevival(bool isShow) override {
    if (GamePlane* hud = hud_.get()) hud->isShowRevival = isShow;
  }
  void WeaponReloadUIStart(float seconds, bool isRefill) override {
    if (GamePlane* hud = hud_.get()) hud->WeaponReloadUIStart(seconds, isRefill);
  }
  void WeaponReloadUIStop() override {
    if (GamePlane* hud = hud_.get()) hud->WeaponReloadUIStop();
  }
  void ShowHurtImage() override {
    if (GamePlane* hud = hud_.get()) hud->ShowHurtImage();
  }
  // True means the HUD took the question, not that the player was revived; that comes through the
  // callback. On false the callback is never called, so the caller must decide the outcome itself.
  bool RevivalPlaying(std::function<void(bool)> answer) override {
    GamePlane* hud = hud_.get();
    if (!hud) return false;
    hud->RevivalPlaying(std::move(answer));
    return true;
  }

 private:
  engine::Ref<GamePlane> hud_;
};

}  // namespace

std::unique_ptr<MatchScreens> MakeHudMatchScreens(GamePlane& hud) { return std::make_unique<HudMatchScreens>(hud); }

}  // namespace korvadine
