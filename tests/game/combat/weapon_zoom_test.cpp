/*
 * Tests how the scope overlay, the scope button, the touch bridges and the sniper reload delay
 * behave in a loaded match. Play loads the scene and fills the fixture's pointers, so it comes
 * before the other helpers and again on each pass of a loop that needs a fresh match. From there a
 * test wields a weapon or raises an event, lets game time run through Wait, and reads the result
 * from the overlay, the player's event hub or the GameManager flags. Two further fixtures cover
 * what that setup can't: the scope's size after a real boot, and a fire button with no match
 * running.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/installed_hooks.h"
#include "engine/runtime.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_driver.h"
#include "game/boot/loading_onces.h"
#include "game/combat/input_bridges.h"
#include "game/combat/weapon_handle_control.h"
#include "game/combat/weapon_zoom.h"
#include "game/combat/zoom_reload.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_const.h"
#include "game/core/weapon_manager.h"
#include "game/match/game_manager.h"
#include "kits/fpc/inventory.h"
#include "kits/fpc/item_type.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/player_motor.h"
#include "kits/fpc/weapon.h"
#include "kits/fpc/weapon_handler.h"
#include "kits/touch/joystick.h"
#include "kits/touch/touch_button.h"
#include "kits/touch/touch_pad.h"
#include "tests/game/boot/boot_fixture.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {

namespace {

// The shipped match scene, its scope overlay, scope button and touch bridges as authored.
class ScopeTest : public ShippedContentTest {
 protected:
  // A failed ASSERT in here ends this helper but not the test that called it, so a missing object
  // is reported here first and the test then carries on with null pointers.
  void Play() {
    PlayMatchScene("Outpost");
    gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    hands = rt().Find("Player")->GetComponentInChildren<kits::WeaponHandler>(true);
    hub = rt().Find("Player")->GetComponent<kits::PlayerEventHub>();
    zoom = rt().Find("WeaponZoom")->GetComponent<WeaponZoom>();
    button = rt().Find("ZoomBtn")->GetComponent<WeaponZoomBtn>();
    ASSERT_TRUE(hands && hub && zoom && button);
  }
  // Gives and wields the weapon, and lets its object settle (a scoped one announces itself).
  void Wield(const std::string& name) {
    // The weapon is looked up among the handler's own weapons to learn its item type, since the
    // inventory is given a type and not a name. Giving comes before wielding, so the selection by
    // name finds the weapon already held.
    kits::Weapon* weapon = hands->FindWeapon(name);
    ASSERT_NE(weapon, nullptr) << name;
    hands->inventory()->TryGiveItem(*weapon->itemType, 1);
    ASSERT_TRUE(WeaponHandleControl::Instance->SetWeaponByName(name)) << name;
    Wait(0.1);
  }
  void Wait(double seconds) {
    // The condition is false on each call, so the time limit alone ends the run.
    rt().RunUntil([] { return false; }, seconds);
  }
  // The scope image and its four frames, shown (true) or hidden (false) together; nullopt if mixed.
  std::optional<bool> OverlayShown() {
    // A half-drawn overlay must fail a test whichever state it expects. With three of the five
    // images enabled the result is nullopt, which equals neither true nor false. A missing image
    // gives the same answer.
    const engine::ui::Image* images[] = {zoom->_zoomImg.get(), zoom->_leftFrameImg.get(), zoom->_rightFrameImg.get(),
                                         zoom->_topFrameImg.get(), zoom->_bottomFrameImg.get()};
    int shown = 0;
    for (const engine::ui::Image* image : images) {
      if (!image) return std::nullopt;
      shown += image->enabled() ? 1 : 0;
    }
    if (shown == 0) return false;
    if (shown == 5) return true;
    return std::nullopt;
  }

  // Plain pointers into the loaded scene. They are good until the next Play or until a test
  // destroys the object behind them.
  GameManager* gm = nullptr;
  kits::WeaponHandler* hands = nullptr;
  kits::PlayerEventHub* hub = nullptr;
  WeaponZoom* zoom = nullptr;
  WeaponZoomBtn* button = nullptr;
};

TEST_F(ScopeTest, OnlyASniperZoomShowsTheOverlayAnyOtherWeaponStopsTheZoom) {
  struct Case {
    const char* weapon;
    bool scoped;
  };
  for (const Case c : {Case{"AK47", false}, Case{"AWP", true}}) {
    SCOPED_TRACE(c.weapon);
    Play();
    Wield(c.weapon);
    EXPECT_EQ(OverlayShown(), false);
    // The start must succeed for the AK47 too. Its zoom is then found inactive straight
    // afterwards, which shows that it was started and stopped again, not refused.
    ASSERT_TRUE(hub->Zoom.TryStart());
    EXPECT_EQ(OverlayShown(), c.scoped);
    EXPECT_EQ(hub->Zoom.Active(), c.scoped);
    EXPECT_EQ(gm->IsSniperZoom(), c.scoped);
    if (c.scoped) {
      const auto* rect = zoom->_zoomImg->GetComponent<engine::ui::RectTransform>();
      // With a screen height of 1080 the expected size is 2160 by 1080.
      EXPECT_EQ(rect->sizeDelta, engine::Vec2(2 * 1080, 1080)) << "twice the screen height wide";
      hub->Zoom.TryStop();
      EXPECT_EQ(OverlayShown(), false);
      EXPECT_FALSE(gm->IsSniperZoom());
    }
  }
}

// The kick is sampled twice: 0.1 s after the shot, when the image must be raised and stretched,
// and at 0.25 s, when it must be back at rest. The resting position is compared exactly, so a kick
// that leaves a small offset behind fails.
TEST_F(ScopeTest, EachShotKicksTheScopeUpAndBackAndDisablingKillsTheKick) {
  Play();
  Wield("AWP");
  ASSERT_TRUE(hub->Zoom.TryStart());
  auto* rect = zoom->_zoomImg->GetComponent<engine::ui::RectTransform>();
  Events().TriggerEvent(EventStringEnum::OnWeaponFired);
  Wait(0.1);
  EXPECT_GT(rect->anchoredPosition.y, 10);
  EXPECT_GT(zoom->_zoomImg->transform().localScale().y, 1.02f);
  Wait(0.15);
  EXPECT_EQ(rect->anchoredPosition.y, 0);
  EXPECT_FLOAT_EQ(zoom->_zoomImg->transform().localScale().y, 1);

  Events().TriggerEvent(EventStringEnum::OnWeaponFired);
  ASSERT_TRUE(zoom->kick().IsActive());
  // Disabling has to end a kick already in flight. The overlay is then enabled again so that the
  // next shot starts a new kick, which is still running when the whole object is destroyed.
  zoom->SetEnabled(false);
  EXPECT_FALSE(zoom->kick().IsActive());
  zoom->SetEnabled(true);
  Events().TriggerEvent(EventStringEnum::OnWeaponFired);
  rt().Destroy(&zoom->gameObject());
  // 0.3 s is longer than a full kick, so a tween that had outlived its image would have run on in
  // this time. The zoom and rect pointers must not be used from here on.
  Wait(0.3);  // the kick dies with its overlay
  EXPECT_EQ(rt().Find("WeaponZoom"), nullptr);

  hub->Zoom.TryStop();
  Wield("AK47");
  // A shot fired with the overlay gone must pass without reaching the destroyed component.
  Events().TriggerEvent(EventStringEnum::OnWeaponFired);
  Wait(0.05);
}

// The button remembers the name of the weapon it appeared for, and a hide message counts if it
// carries that same name. This keeps a late message from one weapon from hiding the button that
// another has just shown.
TEST_F(ScopeTest, TheButtonFollowsTheScopedWeaponItShowedFor) {
  Play();
  auto* icon = button->_zoomImgIcon.get();
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->enabled());
  Wield("AWP");
  EXPECT_TRUE(icon->enabled());
  EXPECT_TRUE(gm->IsSniper());
  EXPECT_EQ(button->_usedName, "AWP");

  // Another weapon's goodbye while the AWP is remembered changes nothing.
  Events().TriggerEvent(EventStringEnum::OnAWMSelected, false, std::string("SCAR"));
  EXPECT_TRUE(icon->enabled());
  EXPECT_TRUE(gm->IsSniper());

  // The click event is invoked directly, so this covers the button's handler and not the pointer's
  // path to it. The same click raises or lowers the scope depending on whether the zoom is active.
  button->_zoomBtn->onClick.Invoke();
  EXPECT_TRUE(hub->Zoom.Active()) << "a click raises the scope";
  button->_zoomBtn->onClick.Invoke();
  EXPECT_FALSE(hub->Zoom.Active()) << "and the next lowers it";

  Wield("AK47");
  EXPECT_FALSE(icon->enabled());
  EXPECT_FALSE(gm->IsSniper());
  button->_zoomBtn->onClick.Invoke();
  EXPECT_FALSE(hub->Zoom.Active()) << "hidden: clicks do nothing";
}

// With a duration d, the tween is checked at 2d - 0.05 s, when it must not have begun, and at 2d +
// 0.05 s, when it must be playing. The second pass destroys the button between those two moments,
// while the delayed start is still pending.
TEST_F(ScopeTest, TheButtonsTweenPlaysAfterTwiceItsDurationAndNeverAfterTheButtonIsGone) {
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "button destroyed while waiting" : "button kept");
    Play();
    engine::TweenAnimation* tween = button->_doScale.get();
    ASSERT_NE(tween, nullptr);
    Events().TriggerEvent(EventStringEnum::OnAWMSelected, true, std::string("AWP"));
    Wait(2 * button->animationDuration - 0.05);
    EXPECT_FALSE(tween->tween().IsActive());
    if (destroy) rt().Destroy(&button->gameObject());
    Wait(0.1);
    if (!destroy) {
      EXPECT_TRUE(tween->tween().IsPlaying());
    }
    // In the second pass this event is raised with no button left to hear it, and the wait gives a
    // leftover delayed start time to show itself.
    Events().TriggerEvent(EventStringEnum::OnAWMSelected, true, std::string("AWP"));
    Wait(1);
  }
}

// The look pad has to follow a finger that came down on the fire button, so the player can aim
// while shooting. The press and release are made in two ways, through the button's own TouchDown
// and TouchUp and through pointer events, and both must hold and free the pad.
TEST_F(ScopeTest, AFireButtonAlsoDrivesTheLookPad) {
  Play();
  auto* pad = rt().Find(kits::TouchPad::kObjectName)->GetComponent<kits::TouchPad>();
  engine::GameObject* attack = rt().Find(kits::TouchButton::kAttackName);
  attack->GetComponent<kits::TouchButton>()->TouchDown();
  EXPECT_TRUE(pad->isHeld());
  engine::ui::PointerEventData drag;
  drag.delta = {3, -2};
  engine::ui::SendPointerEvent(*attack, engine::ui::EventTriggerType::Drag, drag);
  EXPECT_EQ(pad->axis, engine::Vec2(3, -2));
  attack->GetComponent<kits::TouchButton>()->TouchUp();
  EXPECT_FALSE(pad->isHeld());
  engine::ui::SendPointerEvent(*attack, engine::ui::EventTriggerType::PointerDown, drag);
  EXPECT_TRUE(pad->isHeld());
  engine::ui::SendPointerEvent(*attack, engine::ui::EventTriggerType::PointerUp, drag);
  EXPECT_FALSE(pad->isHeld());
}

TEST_F(ScopeTest, TheAxisBridgesReadTheSticksWhileEnabled) {
  Play();
  auto* controls = rt().Find("TouchControls");
  auto* move = controls->GetComponent<InputController>();
  auto* look = controls->GetComponent<LookController>();
  using MoveSource = engine::InstalledHooks<kits::MoveAxisSource>;
  using LookSource = engine::InstalledHooks<kits::LookAxisSource>;
  ASSERT_TRUE(MoveSource::Installed(rt()) && LookSource::Installed(rt()));
  // The casts turn each component into the interface it is installed as, so that both sides of the
  // comparison point at the same base part of the object.
  EXPECT_EQ(&MoveSource::Of(rt()), static_cast<kits::MoveAxisSource*>(move));
  EXPECT_EQ(&LookSource::Of(rt()), static_cast<kits::LookAxisSource*>(look));

  auto* stick = rt().Find(kits::Joystick::kObjectName)->GetComponent<kits::Joystick>();
  auto* pad = rt().Find(kits::TouchPad::kObjectName)->GetComponent<kits::TouchPad>();
  stick->TouchDown();
  // This push has length 1 (0.36 + 0.64), so it sits on the edge of the unit circle and both parts
  // can be expected back unchanged.
  stick->Push({0.6f, -0.8f});
  pad->TouchDown();
  pad->Drag({2, 5});
  struct Case {
    const char* axis;
    float moveValue;
    float lookValue;
  };
  // Each bridge answers for its own two axes and gives 0 for the other's, so the stick can't turn
  // the view and the pad can't move the player. A name neither knows, such as Jump, reads 0 from
  // both.
  for (const Case c : {Case{"Horizontal", 0.6f, 0}, Case{"Vertical", -0.8f, 0}, Case{"Mouse X", 0, 2},
                       Case{"Mouse Y", 0, 5}, Case{"Jump", 0, 0}}) {
    EXPECT_FLOAT_EQ(move->GetMove(c.axis), c.moveValue) << c.axis;
    EXPECT_FLOAT_EQ(look->GetLook(c.axis), c.lookValue) << c.axis;
  }
  engine::GameObject* player = rt().Find("Player");
  const engine::Vec3 before = player->transform().position();
  Wait(0.25);
  EXPECT_GT(glm::length(player->transform().position() - before), 0.5f) << "the motor walks by the bridge";
  stick->TouchUp();
  EXPECT_EQ(move->GetMove("Horizontal"), 0) << "a released stick reads 0";

  // Switching the object off must take both sources out of the runtime, and switching it on must
  // install the move source again.
  controls->SetActive(false);
  EXPECT_FALSE(MoveSource::Installed(rt()));
  EXPECT_FALSE(LookSource::Installed(rt()));
  controls->SetActive(true);
  EXPECT_TRUE(MoveSource::Installed(rt()));
}

// The GameManager's two sniper flags choose the delay: 0.3 s for an ordinary weapon, 1.3 s for a
// sniper rifle and 2.3 s for one with its scope raised.
TEST_F(ScopeTest, AShotAtAnEmptyMagazineAsksForAReloadLaterForASniperAndLaterStillScopedUp) {
  struct Case {
    bool sniper;
    bool scopeUp;
    double delay;
  };
  for (const Case c : {Case{false, false, 0.3}, Case{true, false, 1.3}, Case{true, true, 2.3}}) {
    SCOPED_TRACE(c.delay);
    Play();
    // A rig of its own, so the match's player and its reload rules stay out of the way.
    kits::ItemType gunType;
    kits::UnitType ammo;
    gunType.name = "Gun";
    ammo.name = "GunAmmo";
    engine::GameObject* rig = rt().CreateGameObject("Rig");
    auto* rigHub = rig->AddComponent<kits::PlayerEventHub>();
    auto* inventory = rig->AddComponent<ZoomReload>();
    engine::GameObject* camera = rt().CreateGameObject("Camera", &rig->transform());
    auto* gun = rt().CreateGameObject("Gun", &camera->transform())->AddComponent<kits::Weapon>();
    gun->itemType = &gunType;
    gun->unitType = &ammo;
    gun->magazineSize = 5;
    auto* rigHands = camera->AddComponent<kits::WeaponHandler>();
    inventory->TryGiveItem(gunType, 1);
    inventory->TryGiveUnits(ammo, 20);
    ASSERT_TRUE(rigHands->SetWeaponByName("Gun"));
    // The magazine is emptied after the gun is in hand, while the twenty rounds given above stay
    // in the inventory as spare ammunition.
    gun->roundsLoaded = 0;
    gm->SetIsSniper(c.sniper);
    gm->SetIsSniperZoom(c.scopeUp);
    std::optional<double> reloadAt;
    rigHub->Reload.onStart.Add([&] {
      // The first start is kept, so a later reload within the wait can't move the measured time.
      if (!reloadAt) reloadAt = rt().time().time();
    });
    const double shot = rt().time().time();
    // The refused removal is what sets the delayed reload going, so the clock is read just before
    // it.
    EXPECT_FALSE(inventory->TryRemoveUnits(*gun, 1)) << "nothing to remove from an empty magazine";
    Wait(c.delay + 0.5);
    ASSERT_TRUE(reloadAt.has_value());
    EXPECT_GE(*reloadAt - shot, c.delay - 1e-6);
    // The reload may come up to 0.025 s late, one and a half frames at 60 a second, because a
    // delay can end between two frames. The lower bound allows for rounding alone.
    EXPECT_LE(*reloadAt - shot, c.delay + 1.5 / 60);
  }
}

// Booted through the splash, whose canvas scaling makes the measured height differ from the
// device's own.
class BootedScopeTest : public BootTest {};

// Both heights agree with a 1920 by 1080 canvas scaled by the smaller of the two screen ratios.
// For 1600 by 720 that ratio is 720 / 1080, giving a height of 1080. For 1280 by 1024 it is 1280 /
// 1920, giving 1024 * 1.5 = 1536.
TEST_F(BootedScopeTest, ScopeImageIsSizedByTheHeightMeasuredAtBoot) {
  struct Case {
    int width, height;
    float measured;
  };
  for (const Case c : {Case{1600, 720, 1080}, Case{1280, 1024, 1536}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    // The screen size has to be set before Boot, since the height is measured there and later used
    // by the scope.
    device.screenWidth = c.width;
    device.screenHeight = c.height;
    Boot();
    ASSERT_NE(LoadingOnces::Instance.get(), nullptr);
    ASSERT_FLOAT_EQ(LoadingOnces::Instance->screenHeight, c.measured);
    GameConst::GetInstance()->currentGameType = GameType::Normal;
    rt().LoadScene("Outpost");
    Frames(2);
    const auto* zoom = rt().Find("WeaponZoom")->GetComponent<WeaponZoom>();
    const auto* rect = zoom->_zoomImg->GetComponent<engine::ui::RectTransform>();
    EXPECT_EQ(rect->sizeDelta, engine::Vec2(2 * c.measured, c.measured));
  }
}

class BridgeWithoutDriverTest : public ShippedContentTest {};

// The same press and drag move the pad in a running match, so here the absent GameManager is what
// makes the difference. The bridge has to check for it and leave the pad released with a zero
// axis.
TEST_F(BridgeWithoutDriverTest, AFireButtonLeavesTheLookPadAloneWithoutTheMatchDriver) {
  auto* pad = rt().CreateGameObject(kits::TouchPad::kObjectName)->AddComponent<kits::TouchPad>();
  engine::GameObject* attack = rt().CreateGameObject(kits::TouchButton::kAttackName);
  auto* fire = attack->AddComponent<kits::TouchButton>();
  attack->AddComponent<ETCButtonIntoLookPad>();
  fire->TouchDown();
  engine::ui::PointerEventData drag;
  drag.delta = {3, -2};
  engine::ui::SendPointerEvent(*attack, engine::ui::EventTriggerType::Drag, drag);
  EXPECT_FALSE(pad->isHeld());
  EXPECT_EQ(pad->axis, engine::Vec2(0, 0));
}

}  // namespace
}  // namespace korvadine::test
