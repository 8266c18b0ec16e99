#pragma once

#include <chrono>
#include <string>

#include "engine/runtime.h"
#include "engine/types.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_driver.h"
#include "game/ads/ad_iron_sources_manager.h"
#include "game/core/archive_data.h"
#include "game/core/weapon_manager.h"
#include "game/ui/ui_main_controller.h"
#include "game/ui/ui_window_manager.h"
#include "services/ads/simulated_ad_network.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {

// The menu scene on the shipped content, on a device clock pinned to `start` at UTC+09:00 that
// runs with the frames, with the app-wide weapon catalogue. A daily window is opened by name as
// the lobby's buttons do.
class DailyWindowTest : public ShippedContentTest {
 protected:
  engine::RuntimeConfig config() override {
    auto c = ShippedContentTest::config();
    c.device.clockStart = start;
    c.device.utcOffset = std::chrono::hours{9};
    return c;
  }
  void SetUp() override {
    ShippedContentTest::SetUp();
    engine::GameObject* catalogue = rt().CreateGameObject("WeaponManager");
    catalogue->AddComponent<WeaponManager>()->InitWeapon();
    rt().DontDestroyOnLoad(catalogue);
    rt().LoadScene("Start");
    rt().Step();
  }
  template <class W>
  W* Open(UIType type) {
    UIMainController::GetInstance()->HttpPush(type);
    auto* window = dynamic_cast<W*>(UIWindowManager::GetInstance()->GetWindow(type));
    EXPECT_NE(window, nullptr);
    rt().RunFor(0.05);
    return window;
  }
  void Close() { UIMainController::GetInstance()->HttpPop(); }
  // The ad manager on the seeded network; its rewarded video is loaded a second later.
  void WithAds(services::ads::ViewerEnding viewer) {
    services::ads::NetworkSettings settings;
    settings.viewer = viewer;
    services::ads::SimulatedAdNetwork::Of(rt()).Configure(settings);
    rt().CreateGameObject("AdIronSourcesManager")->AddComponent<AdIronSourcesManager>();
  }
  // The device clock a day on, as a night away from the game moves it.
  void NextDay(int days = 1) {
    rt().device().AdvanceClock(days * 24.0 * 3600);
    rt().Step();
  }
  void Wait(double seconds) {
    rt().RunUntil([] { return false; }, seconds);
  }

  bool Tap(engine::GameObject* o) { return o && engine::ui::Tap(rt(), engine::detail::ObjectPath(o)); }
  static bool Shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }
  static std::string Seen(const engine::GameObject* o) {
    return engine::ui::StripRichText(o->GetComponent<engine::ui::Text>()->text);
  }
  static ArchiveData& Archive() { return *ArchiveData::GetInstance(); }
  static const WeaponItem* Weapon(const std::string& name) {
    return FindWeaponItem(WeaponManager::Instance->weapons, name);
  }

  std::chrono::local_seconds start =
      std::chrono::local_days{std::chrono::year{2027} / std::chrono::January / 30} + std::chrono::hours{9};
};

}  // namespace korvadine::test
