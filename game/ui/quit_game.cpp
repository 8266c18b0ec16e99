/*
 * Runs the pop-up that confirms leaving the game. Enabling it picks one of two layouts by whether
 * a banner is loaded, and disabling it hides the banner again. Each layout has its own pair of
 * buttons, but both pairs lead to the same two handlers. Staying pops the window from the menu;
 * leaving clears the backend's cached data, waits kQuitDelay seconds, flushes the stored
 * preferences and then asks the scene manager to quit.
 */
#include "game/ui/quit_game.h"

#include "engine/device/prefs_store.h"
#include "engine/routine.h"
#include "engine/runtime.h"
#include "engine/ui/selectable.h"
#include "game/ads/ad_iron_sources_manager.h"
#include "game/boot/loading_scenes_manager.h"
#include "game/ui/event_trigger_listener.h"
#include "game/ui/menu_hooks.h"
#include "game/ui/ui_main_controller.h"

namespace korvadine {

void QuitGame::Awake() {
  _widgets.Bind(gameObject(), kWidgetNames);
  auto bind = [this](Widget button, void (QuitGame::*handler)()) {
    EventTriggerListener::OnClickAddListener(
        _widgets.Get<engine::ui::Button>(button), *this, [this, handler] { (this->*handler)(); }, true);
  };
  bind(kButtonContinuePlay, &QuitGame::OnClikNoQuitBtn);
  bind(kButtonDownContinuePlay, &QuitGame::OnClikNoQuitBtn);
  bind(kButtonLeaveGame, &QuitGame::OnClickQuitGameBtn);
  bind(kButtonDownLeaveGame, &QuitGame::OnClickQuitGameBtn);
}

void QuitGame::OnEnable() { QuitPlaneState(); }

void QuitGame::OnDisable() {
  if (AdIronSourcesManager* ads = AdIronSourcesManager::instance.get()) ads->HideBanner();
}

void QuitGame::QuitPlaneState() {
  AdIronSourcesManager* ads = AdIronSourcesManager::instance.get();
  // The banner state is read once and used for both contents, so the two layouts are never shown
  // together. A missing ads manager counts as no banner and gives the middle layout.
  const bool banner = ads && ads->IsBannerLoaded();
  if (banner) ads->ShowBanner();
  _widgets.Show(kImageDownContent, banner);
  _widgets.Show(kImageMiddleContent, !banner);
}

void QuitGame::OnClikNoQuitBtn() {
  if (UIMainController* menu = UIMainController::GetInstance()) menu->HttpPop();
}

void QuitGame::OnClickQuitGameBtn() {
  if (MenuBackKeyHooks::Backend* backend = MenuBackKeyHooks::InstalledBackend()) backend->ClearPlayFabData();
  engine::Delay(*this, kQuitDelay, [this] {
    // Everything stored so far reaches the data folder before the process is asked to end.
    runtime().prefs().Flush();
    LoadingScenesManager::GetInstance()->QuitGame();
  });
}

}  // namespace korvadine
