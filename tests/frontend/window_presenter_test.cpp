/*
 * Drives the real window with SDL key and mouse events and checks both the pixels it draws and the
 * game state behind them. Most tests start a match, run some frames so that input and layout take
 * effect, then compare colours at points worked out from the HUD's layout or by projecting a world
 * position. DrawnAt and ColourAt work as a pair: the first look at a changed scene goes through
 * DrawnAt or follows a Draw, and further points of the same picture are read with ColourAt. Pixel
 * positions count y from the bottom, while mouse events count it from the top.
 */
#include "frontend/window_presenter.h"

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/navigation/nav_grid.h"
#include "engine/navigation/navigation_system.h"
#include "engine/ui/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "frontend/gl_window.h"
#include "frontend/world_view.h"
#include "game/combat/aim_controls.h"
#include "game/combat/weapon_handle_control.h"
#include "game/core/archive_data.h"
#include "game/core/game_utility.h"
#include "game/core/weapon_item.h"
#include "game/ui/ui_game_controller.h"
#include "kits/fpc/player_damage_handler.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/player_input.h"
#include "kits/fpc/weapon.h"
#include "kits/fpc/weapon_handler.h"
#include "kits/tactical_ai/soldier_brain.h"
#include "kits/tactical_ai/soldier_registry.h"
#include "tests/frontend/window_test_fixture.h"

namespace korvadine::test {
namespace {

// Colours the HUD template gives its widgets.
constexpr std::uint32_t kWhite = 0xFFFFFF;
// Written 0xRRGGBB, as all colours compared here: red 60, green 210, blue 60.
constexpr std::uint32_t kHealthGreen = 0x3CD23C;

// The HUD lays itself out on 1920 x 1080 matching the height: a point `offset` reference pixels
// from the centre of the screen.
engine::Vec2 HudPoint(engine::Vec2 offset, float width, float height) {
  // Only the height sets the scale. At 1280 x 720 it is 2/3, so an offset of (-700, 480) lands at
  // about (173, 680).
  const float scale = height / 1080;
  return {width / 2 + offset.x * scale, height / 2 + offset.y * scale};
}

// Image_HPSlider sits at (-660 - 40, 480) and is 300 reference pixels wide.
constexpr engine::Vec2 kHealthBarCentre{-700, 480};
// In reference pixels: 200 on a 720-pixel-high screen, 250 at 900.
constexpr float kHealthBarWidth = 300;

// Red, green and blue each within `tolerance` of the expected colour's.
bool Near(std::uint32_t drawn, std::uint32_t expected, int tolerance = 6) {
  for (int shift : {16, 8, 0}) {
    // Made signed before subtracting, as an unsigned difference would wrap when the drawn channel
    // is the darker one.
    const int a = static_cast<int>(drawn >> shift & 0xFF), b = static_cast<int>(expected >> shift & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

// The floor, lit from above: concrete grey (0.62, 0.62, 0.60) times the sun's share on a face
// turned up (0.45 + 0.55 x 0.81).
constexpr std::uint32_t kLitFloor = 0x8E8E89;

TEST_F(WindowTest, DrawsTheLevelFromThePlayersCameraEveryFrameAndTheBodiesFromAbove) {
  // A map larger than the empty scene the window first drew, so the view from above must be placed afresh.
  StartMatch(GameType::Defuse, "Depot");
  WindowFrames(150);  // the first enemies arrive 2 s in
  // Below the horizon, in the middle of the screen, is the floor in front of the player.
  EXPECT_TRUE(Near(DrawnAt({640, 40}), kLitFloor)) << std::hex << DrawnAt({640, 40});

  // Press and release together are one stroke, which switches to the view from above on the next
  // frame.
  PushKey(SDLK_TAB, true);
  PushKey(SDLK_TAB, false);
  WindowFrames(1);
  ASSERT_TRUE(window_->topDown());
  // Drawn once, then every enemy is read from this one picture with ColourAt.
  window_->Draw();
  engine::Vec3 centre;
  float height = 0;
  // Rebuilds the view from above out of the level's extent and the window's aspect, to know where
  // each body should appear.
  frontend::WorldView::LevelExtent(rt(), centre, height);
  const frontend::View above = frontend::WorldView::TopDownView(centre, height, 1280.0f / 720);
  int enemies = 0;
  for (const kits::SoldierBrain* brain : kits::SoldierRegistry::Of(rt()).brains()) {
    if (brain->side != kits::SoldierSide::Enemy) continue;
    engine::Vec2 at;
    ASSERT_TRUE(frontend::Project(above, brain->transform().position(), 1280, 720, at));
    const std::uint32_t drawn = ColourAt(at);
    // A ratio of red to green rather than a fixed colour, so light and shade on the body do not
    // matter.
    EXPECT_GT(static_cast<int>(drawn >> 16 & 0xFF), 2 * static_cast<int>(drawn >> 8 & 0xFF))
        << "an enemy is drawn red: " << std::hex << drawn;
    ++enemies;
  }
  // Without this the loop would pass having checked nobody.
  EXPECT_GT(enemies, 0);
}

TEST_F(WindowTest, DrawsAnOpponentsHealthBarFromTheBarItCarries) {
  StartMatch();
  WindowFrames(150);  // the first enemies arrive 2 s in
  PushKey(SDLK_TAB, true);
  PushKey(SDLK_TAB, false);
  WindowFrames(1);
  ASSERT_TRUE(window_->topDown());
  engine::Vec3 centre;
  float height = 0;
  frontend::WorldView::LevelExtent(rt(), centre, height);
  const frontend::View above = frontend::WorldView::TopDownView(centre, height, 1280.0f / 720);
  EnemyBloodSlider* bar = nullptr;
  for (const kits::SoldierBrain* brain : kits::SoldierRegistry::Of(rt()).brains()) {
    // The first enemy that carries a bar will do; the loop ends there.
    if (brain->side == kits::SoldierSide::Enemy) bar = brain->GetComponentInChildren<EnemyBloodSlider>(true);
    if (bar) break;
  }
  ASSERT_NE(bar, nullptr);
  engine::ui::Image* fill = bar->_bloodSlideImg.get();
  ASSERT_NE(fill, nullptr);
  engine::Vec2 at;
  ASSERT_TRUE(frontend::Project(above, bar->transform().position(), 1280, 720, at));
  // The left end of the 40-pixel bar: filled whenever any health is left.
  const engine::Vec2 leftEnd = at + engine::Vec2{-15, 2.5f};
  // Bright red with little green, which tells the fill from its dark frame and from the grey
  // ground.
  const auto red = [](std::uint32_t c) { return (c >> 16 & 0xFF) > 150 && (c >> 8 & 0xFF) < 90; };
  const std::uint32_t full = DrawnAt(leftEnd);
  EXPECT_TRUE(red(full)) << std::hex << full;
  // Changes the image alone and leaves the soldier's health as it is, so the drawn bar must follow
  // the image and not the health.
  fill->SetFillAmount(0);
  const std::uint32_t empty = DrawnAt(leftEnd);
  EXPECT_FALSE(red(empty)) << "as empty as the body's own bar: " << std::hex << empty;
  // Switches off the bar's parent, so the drawing has to respect the whole hierarchy. The ground
  // that shows instead is lighter than the empty bar by more than 20 in green.
  bar->transform().parent()->gameObject().SetActive(false);
  const std::uint32_t hidden = DrawnAt(leftEnd);
  EXPECT_GT(static_cast<int>(hidden >> 8 & 0xFF), static_cast<int>(empty >> 8 & 0xFF) + 20)
      << "no bar, not even its dark frame, while the game hides it: " << std::hex << hidden;
}

TEST_F(WindowTest, DrawsTheCrosshairAtTheCentreOnlyWhileItIsSwitchedOn) {
  // Set before the match starts, so the test does not depend on the stored default.
  ArchiveData::GetInstance()->SetIsNeedCrossHair(1);
  StartMatch();
  const engine::Vec2 centre{640, 360};
  EXPECT_EQ(DrawnAt(centre), kWhite);
  // At 720 high the crosshair is about 27 pixels wide and ends some 13 from the centre, so 40
  // pixels out is clear of it.
  EXPECT_NE(ColourAt(centre + engine::Vec2{40, 0}), kWhite) << "the crosshair is 40 reference pixels wide";

  PushKey(SDLK_c, true);
  PushKey(SDLK_c, false);
  WindowFrames(1);
  EXPECT_FALSE(ArchiveData::GetInstance()->GetIsNeedCrossHair()) << "C presses the HUD's crosshair button";
  EXPECT_NE(DrawnAt(centre), kWhite);
}

TEST_F(WindowTest, DrawsTheHealthBarWhereItsRectPutsItFilledAsTheHealthSays) {
  StartMatch();
  const engine::Vec2 bar = HudPoint(kHealthBarCentre, 1280, 720);
  const float width = kHealthBarWidth * 720 / 1080;
  // The bar is 200 pixels wide here, so 80 either side of its centre are the points at 10% and 90%
  // of its length.
  const engine::Vec2 left = bar - engine::Vec2{width * 0.4f, 0}, right = bar + engine::Vec2{width * 0.4f, 0};
  EXPECT_EQ(DrawnAt(left), kHealthGreen);
  EXPECT_EQ(ColourAt(right), kHealthGreen);

  // Leaves 40 of 100 health: the point at 10% stays green and the one at 90% does not.
  rt().Find(kits::PlayerInput::kObjectName)->GetComponent<kits::PlayerDamageHandler>()->Damage(60);
  WindowFrames(1);
  EXPECT_EQ(DrawnAt(left), kHealthGreen) << "40 health fills the bar's first 40%";
  EXPECT_NE(ColourAt(right), kHealthGreen);
}

TEST_F(WindowTest, ResizingLaysTheUiOutForTheNewSize) {
  StartMatch();
  window_->Resize(1600, 900);
  WindowFrames(1);
  EXPECT_EQ(rt().device().facts().screenWidth, 1600);
  EXPECT_EQ(rt().device().facts().screenHeight, 900);
  // The scale goes from 2/3 to 5/6, which moves the bar's centre from about (173, 680) to (217,
  // 850).
  const engine::Vec2 moved = HudPoint(kHealthBarCentre, 1600, 900);
  EXPECT_EQ(DrawnAt(moved), kHealthGreen);
  // Where it was at 1280 x 720 is now left of its left end.
  EXPECT_NE(ColourAt(HudPoint(kHealthBarCentre, 1280, 720) - engine::Vec2{0, 5}), kHealthGreen);
}

TEST_F(WindowTest, AClickOnTheHudsPauseButtonOpensTheSettingsWindow) {
  StartMatch();
  // About (1227, 680) in pixels, or y 40 for the mouse, which counts from the top.
  const engine::Vec2 pause = HudPoint({880, 480}, 1280, 720);
  // Kept to show below that the settings window really was drawn and not just recorded as open.
  const std::uint32_t before = DrawnAt({640, 360});
  PushButton(static_cast<int>(pause.x), 720 - static_cast<int>(pause.y), true);
  PushButton(static_cast<int>(pause.x), 720 - static_cast<int>(pause.y), false);
  WindowFrames(2);
  ASSERT_EQ(UIGameController::GetInstance()->GetCurrentUIType(), UIType::Setting);
  EXPECT_NE(DrawnAt({640, 360}), before) << "the settings window covers the middle of the screen";
  EXPECT_EQ(rt().Find(kits::PlayerInput::kObjectName)->GetComponent<kits::PlayerEventHub>()->Attack.Active(), false)
      << "a click on a button is not a shot";
}

// Each key works through the game's own control, so the game's own state shows it.
TEST_F(WindowTest, KeysPressTheGamesOwnControls) {
  struct Case {
    const char* name;
    SDL_Keycode key;
    std::function<void(engine::Runtime&)> before;
    std::function<bool(engine::Runtime&)> done;
  };
  // Takes the runtime and looks the player up at each call, because every case starts a new match.
  const auto hub = [](engine::Runtime& r) {
    return r.Find(kits::PlayerInput::kObjectName)->GetComponent<kits::PlayerEventHub>();
  };
  const std::vector<Case> cases{
      {"G takes a grenade in hand", SDLK_g, [](engine::Runtime&) { ArchiveData::GetInstance()->SetGrenadeNum(3); },
       [&](engine::Runtime& r) {
         const kits::Weapon* held = hub(r)->weaponHandler()->CurrentWeapon();
         const WeaponItem* grenade = WeaponHandleControl::Instance->GrenadeWeaponItem();
         return held && grenade && held->itemType == grenade->type;
       }},
      {"Q uses a medical kit", SDLK_q,
       [&](engine::Runtime& r) {
         // Two kits and 50 damage: there is something to heal, and one used kit leaves 1.
         ArchiveData::GetInstance()->SetPlayerMedicalKitNum(2, true);
         r.Find(kits::PlayerInput::kObjectName)->GetComponent<kits::PlayerDamageHandler>()->Damage(50);
       },
       [](engine::Runtime&) { return ArchiveData::GetInstance()->GetPlayerMedicalKitNum() == 1; }},
      {"R reloads", SDLK_r,
       [&](engine::Runtime& r) {
         kits::Weapon* gun = hub(r)->weaponHandler()->CurrentWeapon();
         // Five rounds short of full, so that there is something to reload.
         gun->roundsLoaded = gun->magazineSize - 5;
       },
       [&](engine::Runtime& r) { return hub(r)->Reload.Active(); }},
      {"Escape is the back key: it pauses", SDLK_ESCAPE, [](engine::Runtime&) {},
       [](engine::Runtime&) { return UIGameController::GetInstance()->GetCurrentUIType() == UIType::Setting; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartMatch();
    WindowFrames(150);  // past the mode tip, with the HUD settled
    c.before(rt());
    WindowFrames(2);
    // Shows that the setup alone does not meet the condition, so the key must be what does.
    EXPECT_FALSE(c.done(rt())) << "not before the key";
    PushKey(c.key, true);
    PushKey(c.key, false);
    WindowFrames(30);
    EXPECT_TRUE(c.done(rt()));
    // Closes this case's window before the next StartMatch.
    window_.reset();
  }
}

TEST_F(WindowTest, TheMouseDragsTheLookPadAndWasdPushesTheWalkStick) {
  StartMatch();
  WindowFrames(150);
  engine::Transform& camera = engine::ui::Camera::Main(rt())->transform();
  // Degrees about the vertical, 0 along +z and growing toward +x.
  const auto yaw = [&] { return glm::degrees(std::atan2(camera.forward().x, camera.forward().z)); };
  const float yaw0 = yaw();
  PushMotion(100, 0);
  WindowFrames(1);
  // 100 pixels at 0.15 degrees make 15. The remainder keeps the difference right when the turn
  // crosses 180 degrees.
  EXPECT_NEAR(std::remainder(yaw() - yaw0, 360.0f), 15.0f, 1.0f) << "0.15 degrees to the right a pixel";

  engine::Transform& body = rt().Find(kits::PlayerInput::kObjectName)->transform();
  const engine::Vec3 from = body.position();
  // Copied after the mouse turn, so W is measured against the way the player now faces.
  const engine::Vec3 facing = camera.forward();
  PushKey(SDLK_w, true);
  WindowFrames(30);
  PushKey(SDLK_w, false);
  WindowFrames(1);
  // Height is dropped from both vectors, so a step or a slope does not count as walking.
  const engine::Vec3 walked = body.position() - from;
  EXPECT_GT(glm::dot(engine::Vec3{walked.x, 0, walked.z}, engine::Vec3{facing.x, 0, facing.z}), 0.5f)
      << "half a second of W walks forward";
  // Taken one frame after the release, which gives the game that frame to see the key go up.
  const engine::Vec3 stopped = body.position();
  WindowFrames(10);
  EXPECT_LT(glm::distance(body.position(), stopped), 0.01f) << "the stick is let go with the key";
}

TEST_F(WindowTest, F1ShowsTheKeysAndF2TheNavigationGridOverTheMapFromAbove) {
  StartMatch();
  PushKey(SDLK_TAB, true);
  PushKey(SDLK_TAB, false);
  WindowFrames(1);
  // The view from above is already on, since the grid's crosses are looked for in it.
  const engine::NavGrid* grid = rt().GetOrCreate<engine::NavigationSystem>().grid();
  ASSERT_TRUE(grid);
  // A walkable cell in the open, away from the HUD's corners.
  const std::optional<engine::NavCell> cell = grid->NearestWalkable({6, 0, -18});
  ASSERT_TRUE(cell);
  engine::Vec3 centre;
  float height = 0;
  frontend::WorldView::LevelExtent(rt(), centre, height);
  engine::Vec2 at;
  ASSERT_TRUE(frontend::Project(frontend::WorldView::TopDownView(centre, height, 1280.0f / 720),
                                grid->CellCenter(*cell), 1280, 720, at));
  // Green must lead red by more than 40; grey ground has the two nearly equal.
  const auto greenish = [](std::uint32_t c) { return (c >> 8 & 0xFF) > (c >> 16 & 0xFF) + 40; };
  EXPECT_FALSE(greenish(DrawnAt(at))) << std::hex << DrawnAt(at);
  const engine::Vec2 helpPanel{40, 660};
  // Read from the picture that DrawnAt just made, before either key is pressed.
  const std::uint32_t beforeHelp = ColourAt(helpPanel);

  PushKey(SDLK_F2, true);
  PushKey(SDLK_F2, false);
  PushKey(SDLK_F1, true);
  PushKey(SDLK_F1, false);
  WindowFrames(1);
  ASSERT_TRUE(window_->debugView());
  ASSERT_TRUE(window_->helpShown());
  EXPECT_TRUE(greenish(DrawnAt(at))) << "a cross on the walkable cell: " << std::hex << DrawnAt(at);
  const std::uint32_t help = ColourAt(helpPanel);
  // Compared with the same pixel before, so the check holds whatever the panel lies over.
  EXPECT_LT(help >> 16 & 0xFF, (beforeHelp >> 16 & 0xFF) / 2) << "the help panel darkens what is under it";
}

TEST_F(WindowTest, TheScopeNarrowsThePlayersView) {
  StartMatch();
  engine::Transform& camera = engine::ui::Camera::Main(rt())->transform();
  // A point 5 degrees right of the view's axis, 10 m out.
  const engine::Vec3 aside =
      camera.position() + camera.rotation() * engine::Vec3{std::tan(glm::radians(5.0f)) * 10, 0, 10};
  // Horizontal distance in pixels from the middle of the screen to the point. It uses EXPECT
  // because an ASSERT cannot leave a lambda that returns a value.
  const auto offCentre = [&] {
    frontend::View view;
    EXPECT_TRUE(frontend::WorldView::PlayerView(rt(), 1280.0f / 720, view));
    engine::Vec2 at;
    EXPECT_TRUE(frontend::Project(view, aside, 1280, 720, at));
    return at.x - 640;
  };
  const float plain = offCentre();
  // No frame runs after this, so the camera stays put and only the angle of view differs between
  // the two measurements.
  rt().Find(kits::PlayerInput::kObjectName)->GetComponent<kits::PlayerEventHub>()->Zoom.Start();
  const float scoped = offCentre();
  // 60 degrees of view become 15: tan(30) / tan(7.5) times as far from the centre.
  EXPECT_NEAR(scoped / plain, std::tan(glm::radians(30.0f)) / std::tan(glm::radians(7.5f)), 0.05);
}

// Opens the window itself instead of calling StartMatch, because the screenshot options have to be
// given at opening.
TEST_F(WindowTest, WritesScreenshotsOnTheirSchedule) {
  GameConst* selection = GameConst::GetInstance();
  selection->currentGameType = GameType::Normal;
  app::StartPersistentObjects(rt());
  app::WindowOptions options;
  // Not held to real time; the schedule below goes by the 1.2 s given to RunUntil.
  options.paced = false;
  options.screenshotDir = data_.path() / "shots";
  options.screenshotEvery = 0.5;
  std::string error;
  window_ = frontend::WindowPresenter::Open(rt(), options, error);
  ASSERT_TRUE(window_) << error;
  rt().LoadScene("Outpost");
  // The condition is never met, so the time limit ends the run. The next picture would be due at
  // 1.5 s.
  window_->RunUntil([] { return false; }, 1.2);
  EXPECT_EQ(window_->screenshotsWritten(), 3) << "at 0, 0.5 and 1 s";
  // Numbering starts at 0, so the third picture is 002.
  EXPECT_TRUE(std::filesystem::exists(options.screenshotDir / "shot-002.png"));
}

}  // namespace
}  // namespace korvadine::test
