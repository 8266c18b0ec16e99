/*
 * Plays one match from a chosen map or scene to its results window and prints a summary as JSON or
 * plain text. RunMatch writes the selection, opens the scene directly or through the splash and
 * menu, and steps frames until the match's end routine has run. It copies the scores from the
 * match driver before PlayResults runs further frames, then reads the stored money and level to
 * see what was credited. Each wait goes through one Runner, so the same steps serve with and
 * without a window. Its exit codes are 2 for unusable input, 3 for a window or picture that cannot
 * be had, and 1 for a stage that did not complete.
 */
#include "app/match_command.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include <fmt/format.h>
#include <fmt/ostream.h>
#include <nlohmann/json.hpp>

#include "app/autopilot/autopilot.h"
#include "app/autopilot/results_pilot.h"
#include "app/match_recorder.h"
#include "app/online_command.h"
#include "app/ui_presenter.h"
#include "engine/ref.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/ui/text.h"
#include "game/boot/loading_scenes_manager.h"
#include "game/core/archive_data.h"
#include "game/core/game_config.h"
#include "game/core/game_const.h"
#include "game/core/game_utility.h"
#include "game/core/map_table.h"
#include "game/core/mode_table.h"
#include "game/core/resource_catalogue.h"
#include "game/match/game_manager.h"
#include "game/ui/loading_game.h"
#include "game/ui/settlement.h"
#include "game/ui/ui_main_controller.h"
#include "game/ui/ui_window_manager.h"
#include "services/ads/simulated_ad_network.h"

namespace korvadine::app {

namespace {

// Steps frames until the predicate holds or the game seconds run out: headless, or through the window.
using Runner = std::function<bool(const std::function<bool()>&, double)>;

// Filled by BootAndLoad. When the match scene is opened directly it keeps its defaults and is left
// out of the summary.
struct LoadingReport {
  double seconds = 0;   // game seconds from the loading window's push to the match scene
  bool banner = false;  // a banner was on screen while it loaded
};

// Boots as the phone does: the splash opens the menu, where the play button's work is done by
// hand (push the loading window and run its load on the menu), so the selection the command line
// wrote stands: the lobby's level select would put the stored one in its place (`korvadine play`
// goes through it).
int BootAndLoad(engine::Runtime& rt, const Runner& run, const std::string& scene, LoadingReport& report,
                std::ostream& err) {
  const LoadingScenesManager& scenes = *LoadingScenesManager::GetInstance();
  if (!rt.SceneExists(scenes.s_SplashScene)) {
    fmt::print(err, "korvadine match: no splash scene '{}'\n", scenes.s_SplashScene);
    return 2;
  }
  const std::string& menuScene = scenes.s_StartScene;
  rt.LoadScene(scenes.s_SplashScene);
  constexpr double kBootLimit = 30;
  // Both conditions are needed, because the steps below use the menu's window controller and not
  // just its scene.
  if (!run([&] { return rt.activeScene().name() == menuScene && UIMainController::GetInstance(); }, kBootLimit)) {
    fmt::print(err, "korvadine match: the splash did not open '{}' within {} s\n", menuScene, kBootLimit);
    return 1;
  }
  // A player takes a moment in the menu before pressing play; the ads requested at boot answer meanwhile.
  constexpr double kMenuSeconds = 2;
  // A predicate that never holds makes the run last its full limit. This file uses the same form
  // wherever it just lets time pass, and ignores the false that comes back.
  run([] { return false; }, kMenuSeconds);
  UIMainController* menu = UIMainController::GetInstance();
  if (!menu) {
    fmt::print(err, "korvadine match: the menu scene '{}' has no window controller\n", menuScene);
    return 1;
  }
  menu->Push(UIType::Loading);
  // Looked up after the push, and cast because the manager hands out windows by their type value.
  // A window of another class gives null and ends the boot.
  auto* window = dynamic_cast<LoadingGame*>(UIWindowManager::GetInstance()->GetWindow(UIType::Loading));
  if (!window) {
    fmt::print(err, "korvadine match: the menu has no loading window\n");
    return 1;
  }
  const double pushedAt = rt.time().time();
  // Read once, before the load starts, so a banner that appears later is not counted.
  report.banner = window->IsShowBanner();
  // This only starts the routine. The load advances as the run below steps frames.
  engine::StartRoutine(*menu, window->LoadScene(scene));
  constexpr double kLoadLimit = 60;
  if (!run([&] { return rt.activeScene().name() == scene && GameManager::Instance; }, kLoadLimit)) {
    fmt::print(err, "korvadine match: the loading window did not open '{}' within {} s\n", scene, kLoadLimit);
    return 1;
  }
  report.seconds = rt.time().time() - pushedAt;
  return 0;
}

// An empty `leftBy` means the results window was not seen to be left for the menu. The bonus
// counts stay 0 unless the autopilot plays the window.
struct ResultsReport {
  bool shown = false;
  int defuseBonus = 0;
  int bonusTaps = 0;
  int bonusesGranted = 0;
  std::string leftBy;
};

// The first whole number of a shown text ("X3" reads 3); 0 otherwise.
int ShownNumber(const engine::GameObject& under, std::string_view name) {
  const engine::Transform* t = GameUtility::FindDeepChild(&under, name);
  if (!t || !t->gameObject().activeInHierarchy()) return 0;
  const auto* text = t->gameObject().GetComponent<engine::ui::Text>();
  const std::string shown = text ? text->PlainText() : std::string();
  const auto digit = std::find_if(shown.begin(), shown.end(), [](char c) { return c >= '0' && c <= '9'; });
  // The search skips everything ahead of the first digit, a minus sign included, and std::atoi
  // stops at the next character that is not a digit. "12/30" reads 12.
  return digit == shown.end() ? 0 : std::atoi(&*digit);
}

// The results window the match pushed: read, and with the autopilot played until it has left for
// the menu.
ResultsReport PlayResults(engine::Runtime& rt, const Runner& run, const MatchOptions& options, bool autopilot) {
  ResultsReport report;
  // One frame step, so that a window pushed by the end routine is up before it is looked for.
  run([] { return false; }, rt.config().frameStep);
  Settlement* window = Settlement::instance.get();
  if (!window || !window->gameObject().activeInHierarchy()) return report;
  report.shown = true;
  report.defuseBonus = ShownNumber(window->gameObject(), Settlement::kWidgetNames[Settlement::kTextDefuseReward]);
  const std::string& menuScene = LoadingScenesManager::GetInstance()->s_StartScene;
  if (options.window && !autopilot) {
    // The person at the window presses the results window's buttons.
    constexpr double kPersonLimit = 3600;
    run([&] { return rt.activeScene().name() == menuScene; }, kPersonLimit);
    // Names the player only if the menu was reached. On the time limit, or when the window is
    // closed first, it stays empty.
    report.leftBy = rt.activeScene().name() == menuScene ? "player" : "";
    return report;
  }
  if (!autopilot) {
    // An idle match presses nothing: the window stays up for the look time and the report ends
    // there.
    run([] { return false; }, ResultsPilot::kLookSeconds);
    return report;
  }
  ResultsPilot::Join(rt)->takeBonuses = options.takeBonuses;
  // Held by reference, so the predicate below sees what the pilot records while the frames run.
  const ResultsPilot::Outcome& outcome = ResultsPilot::OutcomeOf(rt);
  constexpr double kResultsLimit = 120;
  // Waits for the pilot's choice and for the menu to be active. If the limit passes first,
  // whatever was recorded until then is still reported.
  run([&] { return !outcome.leftBy.empty() && rt.activeScene().name() == menuScene; }, kResultsLimit);
  report.bonusTaps = outcome.bonusTaps;
  report.bonusesGranted = outcome.bonusesGranted;
  report.leftBy = outcome.leftBy;
  return report;
}

}  // namespace

std::string Counted(long long n, std::string_view one, std::string_view many) {
  // Only exactly 1 takes the singular, so zero reads "0 kills".
  return fmt::format("{} {}", n, n == 1 ? one : many);
}

std::string PlainSummary(const nlohmann::ordered_json& s) {
  // A missing key makes at() throw, so each key read here must be one that RunMatch writes. The
  // loading keys are the exception and are tested with contains().
  const auto number = [&](const char* key) { return s.at(key).get<long long>(); };
  std::string text = fmt::format("Match: {} mode, map {}, level {} (scene {})\n", s.at("mode").get<std::string>(),
                                 number("map"), number("level"), s.at("scene").get<std::string>());
  if (s.contains("loading_seconds")) {
    text += fmt::format("Loading: {:.2f} s in the loading window, {}\n", s.at("loading_seconds").get<double>(),
                        s.at("loading_banner").get<bool>() ? "a banner shown" : "no banner");
  }
  text += fmt::format("Result: {} ({}), {} s left on the clock\n", s.at("result").get<std::string>(),
                      s.at("ended_by").get<std::string>(), number("time_left"));
  // The waves are the score of a mode whose enemies come in waves; the wave named is the one in progress.
  const std::optional<GameType> mode = ParseEnum<GameType>(s.at("mode").get<std::string>());
  // A mode name that does not parse falls through to the kills line.
  if (mode && ModeOf(*mode).zombieWaves) {
    // With wave 3 in progress, 2 are cleared. The maximum keeps wave 0 from showing -1.
    text += fmt::format("Score: {} cleared, {} killed\n",
                        Counted(std::max(0LL, number("zombie_wave") - 1), "wave", "waves"),
                        Counted(number("zombies_killed"), "zombie", "zombies"));
  } else {
    text +=
        fmt::format("Score: {}, {}, {} defused\n", Counted(number("kills"), "kill", "kills"),
                    Counted(number("headshots"), "headshot", "headshots"), Counted(number("defused"), "bomb", "bombs"));
  }
  text += fmt::format("Reward: {} credited, map level now {}\n", Counted(number("reward"), "coin", "coins"),
                      number("new_level"));
  text += fmt::format("Played {:.2f} game seconds in {} ({:.1f} ms of wall time)\n", s.at("game_seconds").get<double>(),
                      Counted(number("frames"), "frame", "frames"), s.at("wall_ms").get<double>());
  return text;
}

// Called ahead of LoadScene when the splash is skipped, so the objects are there when the match
// scene starts. Without the template it does nothing.
void StartPersistentObjects(engine::Runtime& rt) {
  if (const auto* once = rt.resources().Load<engine::Template>(catalogue::kPersistentObjects.path)) {
    rt.DontDestroyOnLoad(rt.Instantiate(*once));
  }
}

int RunMatch(engine::Runtime& rt, const MatchOptions& options, std::ostream& out, std::ostream& err) {
  const auto wallStart = std::chrono::steady_clock::now();
  std::string scene = options.scene;
  // A scene given outright bypasses the map table, but the map still sets the map name stored
  // below.
  if (scene.empty()) {
    const MapTable table = MapTable::Load(rt.resources());
    const std::string* mapScene = table.SceneOf(options.mode, options.map);
    if (!mapScene) {
      fmt::print(err, "korvadine match: the map table gives {} map {} no scene\n", ToString(options.mode), options.map);
      return 2;
    }
    scene = *mapScene;
  }
  // Written before any scene is opened, so that the match finds its mode, level and map when it
  // starts.
  GameConst* selection = GameConst::GetInstance();
  selection->currentGameType = options.mode;
  selection->currentMapLevel = options.level;
  selection->currentMapName = ModeMapButtonName(options.mode, options.map);
  selection->currentTargetSceneName = scene;

  if (!rt.SceneExists(scene)) {
    fmt::print(err, "korvadine match: unknown scene '{}'\n", scene);
    return 2;
  }
  if (!options.window && !options.windowOptions.screenshotDir.empty()) {
    fmt::print(err, "korvadine match: --screenshot needs --window or --watch\n");
    return 2;
  }
  // In a window the person at it plays unless they only watch.
  const bool autopilot = !options.idle && (!options.window || options.windowOptions.watch);
  // Stays null in a headless run, and RunFrames then steps the runtime itself. `run` refers to it,
  // so it must live as long as `run` is used.
  std::unique_ptr<FramePresenter> window;
  const FrontEnd* frontEnd = InstalledFrontEnd();
  // Tested before play, so that a whole match is not run for a picture that cannot be drawn.
  if (!options.picture.empty() && (!frontEnd || !frontEnd->writeMatchPicture)) {
    fmt::print(err, "korvadine match: no picture: this program was built without Cairo\n");
    return 3;
  }
  if (options.window) {
    std::string error;
    window = OpenWindow(rt, options.windowOptions, error);
    if (!window) {
      fmt::print(err, "korvadine match: cannot open a window: {}\n", error);
      return 3;
    }
  }
  const Runner run = [&](const std::function<bool()>& pred, double limit) {
    return RunFrames(rt, window.get(), pred, limit);
  };
  ArchiveData* archive = ArchiveData::GetInstance();
  // The autopilot plays with the aid a player can switch on in the settings.
  if (autopilot) archive->SetIsAutoAttack(true);
  // A negative count leaves the stored number as it is; 0 really sets none.
  if (options.medicalKits >= 0) archive->SetPlayerMedicalKitNum(options.medicalKits, true);
  // Taken before the match so that the reward can be worked out as a difference at the end.
  const int moneyBefore = archive->GetPlayerMoney();

  LoadingReport loading;
  if (options.fromSplash) {
    if (int code = BootAndLoad(rt, run, scene, loading, err); code != 0) return code;
  } else {
    StartPersistentObjects(rt);
    rt.LoadScene(scene);
    // One frame step before the match driver is looked up below.
    run([] { return false; }, rt.config().frameStep);
  }
  GameManager* driver = GameManager::Instance.get();
  if (!driver) {
    fmt::print(err, "korvadine match: scene '{}' has no match driver\n", scene);
    return 1;
  }
  engine::Ref<Autopilot> pilot;
  if (autopilot) {
    pilot = Autopilot::Join(rt);
    pilot->takeRevival = options.takeRevival;
    // The pilot can judge the skill name only once it has joined, so an unknown name is found
    // after the scene is already open.
    if (!pilot->SetSkill(options.skill)) {
      fmt::print(err, "korvadine match: no autopilot skill '{}'\n", options.skill);
      return 2;
    }
  }
  // Left empty unless a picture or the positions were asked for, so other runs do no sampling.
  std::optional<MatchRecorder> recorder;
  if (!options.picture.empty() || options.positions) recorder.emplace();
  // The longest clock is 900 s; the end routine follows 2 s after the result.
  constexpr double kLimitSeconds = 1000;
  double nextHudAt = 0;
  const bool ended = run(
      [&] {
        // The predicate is called before every frame, so sampling here follows the bodies frame by
        // frame.
        if (recorder) recorder->Sample(rt);
        // Checked before every frame, so the HUD is shown as the frame before left it.
        if (options.hud && rt.time().time() >= nextHudAt) {
          // The next time moves on by one from its own last value and not from the clock, so a
          // frame's overshoot does not add up from print to print.
          fmt::print(out, "{}", DumpHud(rt));
          nextHudAt += 1;
        }
        return GameManager::Instance && GameManager::Instance->HasEndRoutineRun();
      },
      kLimitSeconds);
  // Fetched again, because the instance may have changed or gone while the frames ran.
  driver = GameManager::Instance.get();
  // Tested ahead of `ended`, since closing the window also makes the run return false and would be
  // reported as a match that ran out of time.
  if (window && window->closed()) {
    fmt::print(err, "korvadine match: the window was closed before the match ended\n");
    return 1;
  }
  if (!ended || !driver) {
    fmt::print(err, "korvadine match: the match did not end within {} s\n", kLimitSeconds);
    return 1;
  }
  // These values are taken now because PlayResults runs more frames and may leave the match scene,
  // after which the clock has moved on and the driver may be gone.
  const double matchSeconds = rt.time().time();
  const auto matchFrames = rt.time().frameCount();
  const int timeLeft = driver->GameTimeLeft();
  const char* result = ToString(driver->CurrentGameResult());
  // The ordered type keeps keys in the order they are added, which fixes their order in the JSON
  // output. Seconds are rounded to thousandths: 12.34567 becomes 12.346.
  nlohmann::ordered_json summary = {
      {"mode", ToString(options.mode)},
      {"map", options.map},
      {"scene", scene},
      {"level", options.level},
      {"result", result},
      {"ended_by", GameManager::EndCauseName(driver->MatchEndCause())},
      {"time_left", timeLeft},
      {"kills", driver->KillEnemyNum()},
      {"headshots", driver->HeadShotEnemyNum()},
      {"defused", driver->DefuseBombNum()},
      {"enemies_spawned", driver->AlreadySpawnEnemyCount()},
      {"zombie_wave", driver->CurrentZombieWave()},
      {"zombies_left", driver->CurrentLiveZombieNum()},
      {"zombies_killed", driver->KilledZombieNum()},
      {"player_health", driver->GetPlayerHealth()},
      {"hud_taps", pilot ? pilot->hudTaps() : 0},
      {"hud_taps_refused", pilot ? pilot->hudTapsRefused() : 0},
      {"frames", matchFrames},
      {"game_seconds", std::round(matchSeconds * 1000) / 1000},
  };
  if (ModeOf(options.mode).bombs) summary["bombs_left"] = driver->C4BombNum();
  if (recorder && options.positions) {
    const auto points = [](const std::vector<engine::Vec2>& list) {
      // Each point becomes an x, z pair rounded to hundredths. Widening to double first gives 3.14
      // in the output instead of the longer digits of the nearest float.
      nlohmann::ordered_json pairs = nlohmann::ordered_json::array();
      for (const engine::Vec2& p : list)
        pairs.push_back(
            {std::round(static_cast<double>(p.x) * 100) / 100, std::round(static_cast<double>(p.y) * 100) / 100});
      return pairs;
    };
    summary["kill_points"] = points(recorder->trace().kills);
    summary["death_points"] = points(recorder->trace().deaths);
  }
  if (recorder && !options.picture.empty()) {
    // Drawn while the match scene is still the active one.
    std::string error;
    if (!frontEnd || !frontEnd->writeMatchPicture(rt, recorder->trace(), options.picture, error)) {
      fmt::print(err, "korvadine match: no picture: {}\n", error);
      return 3;
    }
  }
  if (options.fromSplash) {
    summary["loading_seconds"] = std::round(loading.seconds * 1000) / 1000;
    summary["loading_banner"] = loading.banner;
  }

  const ResultsReport results = PlayResults(rt, run, options, autopilot);
  SettleBackend(rt);
  // Read after the results window has been played, so bonuses credited there count too: 500 coins
  // before and 620 now give 120.
  const int reward = archive->GetPlayerMoney() - moneyBefore;
  const int newLevel = archive->GetMapLevel(selection->currentMapName, options.mode);
  const auto& network = services::ads::SimulatedAdNetwork::Of(rt);
  // Counts the shows of one format recorded by the simulated network, over the whole run and not
  // just the match.
  auto shows = [&](services::ads::AdFormat format) {
    return network.Count({.format = format, .kind = services::ads::RecordKind::Show});
  };
  summary["results_shown"] = results.shown;
  summary["reward"] = reward;
  summary["new_level"] = newLevel;
  summary["defuse_bonus"] = results.defuseBonus;
  summary["bonuses_taken"] = results.bonusesGranted;
  summary["bonus_presses"] = results.bonusTaps;
  summary["left_by"] = results.leftBy;
  summary["ads_shown"] = {{"banner", shows(services::ads::AdFormat::Banner)},
                          {"interstitial", shows(services::ads::AdFormat::Interstitial)},
                          {"rewarded", shows(services::ads::AdFormat::Rewarded)}};
  // Measured from the top of RunMatch, so loading and the results window are included. 1234.56 ms
  // is stored as 1234.6.
  const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
  summary["wall_ms"] = std::round(wallMs * 10) / 10;

  // Both forms are made from the same summary, so a value changed above shows in either.
  if (options.json) {
    fmt::print(out, "{}\n", summary.dump());
  } else {
    fmt::print(out, "{}", PlainSummary(summary));
  }
  return 0;
}

}  // namespace korvadine::app
