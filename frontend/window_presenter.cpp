/*
 * Runs the game in a window: it owns the GL window and the views, feeds input to the game, steps
 * it and shows the result. RunUntil is the loop, and each pass handles events, applies held
 * controls, steps once, draws, takes a due screenshot and swaps. Clicks and bound keys act as
 * their event arrives, while held keys and mouse motion are gathered and applied once a frame.
 * When watching, input still changes the view but no longer reaches the game's controls.
 */
#include "frontend/window_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <thread>

#include <fmt/format.h>

#include "engine/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_driver.h"
#include "frontend/controls.h"
#include "frontend/debug_view.h"
#include "frontend/gl_window.h"
#include "frontend/painter.h"
#include "frontend/png_file.h"
#include "frontend/text_cache.h"
#include "frontend/ui_view.h"
#include "frontend/world_view.h"
#include "kits/fpc/player_input.h"
#include "kits/fpc/player_motor.h"
#include "kits/touch/joystick.h"
#include "kits/touch/touch_button.h"
#include "kits/touch/touch_pad.h"

namespace korvadine::frontend {

namespace {

constexpr engine::Color kSky{0.53f, 0.68f, 0.82f, 1};
constexpr engine::Color kNoWorld{0.08f, 0.09f, 0.11f, 1};
constexpr float kDegreesPerPixel = 0.15f;  // how far the view turns for a pixel of mouse motion
constexpr float kFreePanSpeed = 20;        // metres a second the free camera moves
constexpr int kHelpFontSize = 18;

// Looked up afresh on each use, so no pointer outlives a scene change. Null when the object or the
// component is missing.
template <class T>
T* Control(engine::Runtime& runtime, const char* name) {
  engine::GameObject* o = runtime.Find(name);
  return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace

WindowPresenter::WindowPresenter(engine::Runtime& runtime, const app::WindowOptions& options)
    : runtime_(runtime), options_(options) {}

WindowPresenter::~WindowPresenter() {
  // GL objects go before their context.
  debug_.reset();
  // The UI view and the text cache free their textures through the painter, so it must still exist
  // here.
  ui_.reset();
  world_.reset();
  texts_.reset();
  painter_.reset();
  window_.reset();
}

// The window comes first because the painter needs its GL context, and the views borrow the
// painter and the text cache. On failure the half-built presenter is destroyed and null is
// returned.
std::unique_ptr<WindowPresenter> WindowPresenter::Open(engine::Runtime& runtime, const app::WindowOptions& options,
                                                       std::string& error) {
  std::unique_ptr<WindowPresenter> p(new WindowPresenter(runtime, options));
  p->window_ = GlWindow::Open(options.width, options.height, "Korvadine", error);
  if (!p->window_) return nullptr;
  try {
    p->painter_ = std::make_unique<Painter>();
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  p->texts_ = std::make_unique<TextCache>(*p->painter_);
  p->world_ = std::make_unique<WorldView>(*p->painter_);
  p->ui_ = std::make_unique<UiView>(*p->painter_, *p->texts_);
  p->debug_ = std::make_unique<DebugView>(*p->painter_);
  // Made before the first frame, so a folder that cannot be created stops the opening and not a
  // running match. One that already exists is no error.
  if (!options.screenshotDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.screenshotDir, ec);
    if (ec) {
      error = fmt::format("cannot make the screenshot folder {} ({})", options.screenshotDir.string(), ec.message());
      return nullptr;
    }
  }
  p->SetScreenSize();
  p->frameDue_ = std::chrono::steady_clock::now();
  return p;
}

void WindowPresenter::SetScreenSize() { runtime_.device().SetScreenSize(window_->width(), window_->height()); }

void WindowPresenter::Resize(int width, int height) {
  window_->Resize(width, height);
  // Takes in the window events already waiting; the size is then set once more, whether or not a
  // resize event was among them.
  HandleEvents();
  SetScreenSize();
}

// True once `pred` holds, false when the limit is reached or the window closes. The limit is
// counted on the runtime's unscaled time, not the wall clock. `pred` is asked first, so a
// condition met exactly at the limit still counts, and a limit of zero asks once without running a
// frame.
bool WindowPresenter::RunUntil(const std::function<bool()>& pred, double limitSeconds) {
  const double end = runtime_.time().unscaledTime() + limitSeconds;
  const auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(runtime_.config().frameStep));
  while (!closed_) {
    if (pred()) return true;
    // The small margin absorbs rounding in the summed steps, which could otherwise let one extra
    // frame run.
    if (runtime_.time().unscaledTime() + 1e-9 >= end) return false;
    HandleEvents();
    if (closed_) break;
    ApplyHeldControls();
    runtime_.Step();
    Draw();
    // Before the swap, since the back buffer's contents are undefined after it.
    Screenshot();
    window_->Swap();
    if (options_.paced) {
      // Game time runs at the wall clock's rate; a slow frame is not made up for.
      frameDue_ = std::max(frameDue_ + step, std::chrono::steady_clock::now() - step);
      // A due time already past returns at once. The lag carried on is at most one step: with
      // steps of 20 ms, a frame of 100 ms leaves the due time 20 ms behind, not 80.
      std::this_thread::sleep_until(frameDue_);
    }
  }
  return false;
}

void WindowPresenter::HandleEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

void WindowPresenter::HandleEvent(const SDL_Event& event) {
  const bool play = !options_.watch;
  switch (event.type) {
    case SDL_QUIT: closed_ = true; break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
      // Keys let go while another window has the focus may send no release here, and a held W
      // would then keep the player walking.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) keysHeld_.clear();
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED) {
        SetScreenSize();
      }
      break;
    case SDL_KEYUP: keysHeld_.erase(event.key.keysym.scancode); break;
    case SDL_KEYDOWN: {
      // Auto-repeat would flip the toggles below again and again while a key is down.
      if (event.key.repeat) break;
      keysHeld_.insert(event.key.keysym.scancode);
      for (const KeyBinding& binding : KeyBindings()) {
        // Bindings compare the key's symbol, which follows the keyboard layout, while held keys
        // are stored by scancode, so W A S D keep their physical places on any layout.
        if (binding.key != event.key.keysym.sym) continue;
        if (binding.action == Action::Help) help_ = !help_;
        if (binding.action == Action::SwitchCamera) topDown_ = !topDown_;
        if (binding.action == Action::DebugView) debugView_ = !debugView_;
        if (binding.game && play) DoGameAction(runtime_, binding.action);
      }
      break;
    }
    case SDL_MOUSEMOTION:
      // Several motions can arrive in one frame; they add up here until ApplyHeldControls takes
      // the sum.
      mouseMotion_ += engine::Vec2{static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel)};
      break;
    // Scrolling up lowers the free camera by a tenth, from 50 to 45, and never below 5.
    case SDL_MOUSEWHEEL: freeHeight_ = std::max(5.0f, freeHeight_ * (event.wheel.y > 0 ? 0.9f : 1.1f)); break;
    case SDL_MOUSEBUTTONDOWN:
      if (!play) break;
      // Relative mode keeps motion coming when the pointer would have hit the screen's edge.
      if (event.button.button == SDL_BUTTON_RIGHT) SDL_SetRelativeMouseMode(SDL_TRUE);
      if (event.button.button == SDL_BUTTON_LEFT) {
        // Over a widget the click is a tap on it; elsewhere it is the fire button.
        const engine::Vec2 screen{static_cast<float>(event.button.x),
                                  static_cast<float>(window_->height() - 1 - event.button.y)};
        // SDL counts y from the top and the UI from the bottom: in a window 720 high, a click at y
        // 0 becomes 719. A graphic with no press receiver does not stop the click from firing.
        const engine::ui::Graphic* hit = engine::ui::RaycastAt(runtime_, screen);
        if (hit && engine::ui::PressReceiver(*hit)) {
          engine::ui::TapAt(runtime_, screen);
        } else if (auto* attack = Control<kits::TouchButton>(runtime_, kits::TouchButton::kAttackName)) {
          attack->TouchDown();
          attackHeld_ = true;
        }
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_RIGHT) SDL_SetRelativeMouseMode(SDL_FALSE);
      // Only a press that went to the fire button is released; a tap on a widget never sets
      // attackHeld_. The button is looked up again because the scene may have changed in between.
      if (event.button.button == SDL_BUTTON_LEFT && attackHeld_) {
        attackHeld_ = false;
        if (auto* attack = Control<kits::TouchButton>(runtime_, kits::TouchButton::kAttackName)) attack->TouchUp();
      }
      break;
    default: break;
  }
}

void WindowPresenter::ApplyHeldControls() {
  const auto held = [&](SDL_Scancode key) { return keysHeld_.count(key) ? 1.0f : 0.0f; };
  // Opposite keys cancel out: A with D gives 0, W with D gives (1, 1).
  const engine::Vec2 wasd{held(SDL_SCANCODE_D) - held(SDL_SCANCODE_A), held(SDL_SCANCODE_W) - held(SDL_SCANCODE_S)};
  const engine::Vec2 motion = mouseMotion_;
  // Cleared even when the motion goes unused below, so the view does not jump by a stored-up
  // amount on return from the free camera.
  mouseMotion_ = {0, 0};
  const float dt = static_cast<float>(runtime_.config().frameStep);
  if (topDown_) {
    // The keys fly the free camera; a player at the window stands meanwhile (the autopilot plays on).
    freeCentre_ += engine::Vec3{wasd.x, 0, wasd.y} * kFreePanSpeed * dt;
    auto* stick = Control<kits::Joystick>(runtime_, kits::Joystick::kObjectName);
    // A stick pressed before the switch would otherwise stay held, as the code that releases it is
    // not reached in this mode.
    if (!options_.watch && stick && stick->isHeld()) stick->TouchUp();
    return;
  }
  if (options_.watch) return;
  if (auto* stick = Control<kits::Joystick>(runtime_, kits::Joystick::kObjectName)) {
    // Pressed once, pushed on each frame with a direction, and let go on the first frame without
    // one.
    if (wasd != engine::Vec2{0, 0}) {
      if (!stick->isHeld()) stick->TouchDown();
      stick->Push(wasd);
    } else if (stick->isHeld()) {
      stick->TouchUp();
    }
  }
  auto* pad = Control<kits::TouchPad>(runtime_, kits::TouchPad::kObjectName);
  engine::GameObject* player = runtime_.Find(kits::PlayerInput::kObjectName);
  if (!pad || !player) return;
  const auto* input = player->GetComponent<kits::PlayerInput>();
  const auto* motor = player->GetComponent<kits::PlayerMotor>();
  const engine::Vec2 sensitivity = input ? input->mouseLookSensitivity : engine::Vec2{1, 1};
  const float rate = motor ? motor->lookRate : 36.0f;
  // The pad turns the view by axis x sensitivity x rate degrees a second, so a pixel's turn is
  // spread over this frame.
  const auto axis = [&](float pixels, float sens) {
    // Ten pixels are 1.5 degrees. With sensitivity 1, rate 36 and a step of 0.02 s the divisor is
    // 0.72, so the axis is about 2.08, which turns the view by 1.5 degrees in this frame. The
    // floor keeps a zero sensitivity from dividing by zero.
    return kDegreesPerPixel * pixels / std::max(sens * rate * dt, 1e-4f);
  };
  if (!pad->isHeld()) pad->TouchDown();
  // Sent even without motion, so the last frame's drag is replaced by zero. Mouse y grows
  // downwards, hence the minus.
  pad->Drag({axis(motion.x, sensitivity.x), -axis(motion.y, sensitivity.y)});
}

// The world has to be drawn before BeginOverlay, which switches to screen space for the rest of
// the frame. Within the overlay the health bars come first, then the UI, then the help, each over
// the one before.
void WindowPresenter::Draw() {
  const int w = window_->width(), h = window_->height();
  // A height of zero counts as 1 to avoid dividing by zero.
  const float aspect = static_cast<float>(w) / static_cast<float>(std::max(h, 1));
  View view;
  const bool player = !topDown_ && WorldView::PlayerView(runtime_, aspect, view);
  // A scene without a camera (the splash, the menu) is all UI, unless asked to be seen from above.
  const bool world = player || topDown_;
  painter_->BeginFrame(w, h, world ? kSky : kNoWorld);
  if (!player) {
    // The free camera starts over each scene's middle.
    if (freePlacedFor_ != runtime_.activeScene().name()) {
      WorldView::LevelExtent(runtime_, freeCentre_, freeHeight_);
      freePlacedFor_ = runtime_.activeScene().name();
    }
    view = WorldView::TopDownView(freeCentre_, freeHeight_, aspect);
  }
  if (world) {
    world_->Draw(runtime_, view);
    if (debugView_) debug_->Draw(runtime_, view);
  }
  painter_->BeginOverlay();
  if (world) world_->DrawHealthBars(runtime_, view, w, h);
  ui_->Draw(runtime_);
  if (help_) DrawHelp();
  // Has to follow the last text request of the frame, or texts still on show would be freed and
  // rendered again.
  texts_->EndFrame();
}

void WindowPresenter::DrawHelp() {
  const float h = static_cast<float>(window_->height());
  const auto bindings = KeyBindings();
  const float line = kHelpFontSize * 1.5f;
  const float top = h - 40;
  // Room for the two fixed lines, the bindings, the watching line and one spare. At 27 pixels a
  // line, ten bindings make 14 * 27 = 378, before the margin of 10 at either end.
  const float bottom = top - line * static_cast<float>(bindings.size() + 4);
  painter_->DrawRect({30, bottom - 10}, {560, top + 10}, {0, 0, 0, 0.75f});
  auto write = [&](const std::string& s, float y) {
    const TextCache::Entry& e = texts_->Get(s, kHelpFontSize);
    if (e.texture) {
      painter_->DrawTexture(e.texture, {45, y}, {45 + static_cast<float>(e.width), y + static_cast<float>(e.height)},
                            {1, 1, 1, 1});
    }
  };
  float y = top - line;
  write("Mouse: look (hold the right button to keep turning)", y);
  write("W A S D: walk    Left button: fire, or press the button under it", y -= line);
  for (const KeyBinding& b : bindings) write(fmt::format("{}: {}", b.keyName, b.help), y -= line);
  if (options_.watch) write("Watching: the autopilot plays", y -= line);
}

void WindowPresenter::Screenshot() {
  // On the unscaled clock, so a paused game is still pictured.
  const double now = runtime_.time().unscaledTime();
  if (options_.screenshotDir.empty() || now < nextShotAt_) return;
  // Counted from this shot, not from when it was due: with an interval of 0.5, a shot at 1.02 puts
  // the next at 1.52. A late frame therefore never causes a burst.
  nextShotAt_ = now + options_.screenshotEvery;
  RgbaImage image{window_->width(), window_->height(), window_->ReadPixels()};
  WritePng(options_.screenshotDir / fmt::format("shot-{:03}.png", shots_), image);
  ++shots_;
}

}  // namespace korvadine::frontend
