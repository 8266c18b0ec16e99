#pragma once

#include <string>
#include <string_view>

#include "engine/runtime.h"
#include "engine/types.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_driver.h"
#include "game/boot/loading_onces.h"
#include "game/ui/map_choose_plane.h"
#include "game/ui/map_level_plane.h"
#include "game/ui/ui_main_controller.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {

// The shipped menu scene, entered as the splash enters it, read and pressed as a player would.
class MenuSceneTest : public ShippedContentTest {
 protected:
  // Loads "Start" and lets the lobby's delayed steps run.
  void EnterMenu() {
    rt().LoadScene("Start");
    rt().Step();
    Wait(0.2);
    lobby = MapChoosePlane::Instance.get();
    ASSERT_NE(lobby, nullptr);
  }
  // The persistent boot object, made on first use (it quiets the log, as it does at start).
  LoadingOnces& Boot() {
    if (!LoadingOnces::Instance) rt().CreateGameObject("LoadingOnce")->AddComponent<LoadingOnces>();
    return *LoadingOnces::Instance.get();
  }
  int Warnings() const {
    int n = 0;
    for (const auto& line : runtime_->log().recent()) n += line.level == engine::LogLevel::Warning ? 1 : 0;
    return n;
  }
  int Errors() const {
    int n = 0;
    for (const auto& line : runtime_->log().recent()) n += line.level == engine::LogLevel::Error ? 1 : 0;
    return n;
  }
  void Wait(double seconds) {
    rt().RunUntil([] { return false; }, seconds);
  }
  static UIMainController& Menu() { return *UIMainController::GetInstance(); }
  engine::GameObject* Widget(MapChoosePlane::Widget w) const { return lobby->WidgetObject(w); }
  static MapLevelPlane& Panel() { return *MapLevelPlane::instance.get(); }
  static engine::GameObject* Widget(MapLevelPlane::Widget w) { return Panel().WidgetObject(w); }
  static bool Shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }
  bool Tap(const engine::GameObject* o) { return o && engine::ui::Tap(rt(), engine::detail::ObjectPath(o)); }
  // Taps and lets the delayed steps that follow run.
  bool TapAndSettle(const engine::GameObject* o) {
    const bool tapped = Tap(o);
    Wait(0.1);
    return tapped;
  }
  static std::string TextOf(const engine::GameObject* o) {
    const auto* text = o ? o->GetComponent<engine::ui::Text>() : nullptr;
    return text ? text->PlainText() : "<no text>";
  }
  // The object named `name` anywhere under `root`.
  static engine::GameObject* Under(const engine::GameObject* root, std::string_view name);

  MapChoosePlane* lobby = nullptr;
};

inline engine::GameObject* MenuSceneTest::Under(const engine::GameObject* root, std::string_view name) {
  if (!root) return nullptr;
  for (engine::Transform* child : root->transform().children()) {
    if (child->gameObject().name() == name) return &child->gameObject();
    if (engine::GameObject* found = Under(&child->gameObject(), name)) return found;
  }
  return nullptr;
}

}  // namespace korvadine::test
