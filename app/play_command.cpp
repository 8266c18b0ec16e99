/*
 * Drives a game session through the tap driver and reports it line by line. RunPlay reads the
 * optional script, opens the optional window, then loops over days and matches: menu choices,
 * StartMatch, the wait for the match's end, the wait for the lobby to return. Waiting goes through
 * Frames, so the same steps run headless or in a window. Helpers report failure by throwing Stuck
 * or ScriptError, and RunPlay turns these into exit codes. Game singletons are looked up again
 * where they are needed, because they come and go with their scenes.
 */
#include "app/play_command.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/autopilot/autopilot.h"
#include "app/autopilot/daily_rewards_pilot.h"
#include "app/autopilot/results_pilot.h"
#include "app/autopilot/shop_pilot.h"
#include "app/front_end.h"
#include "app/online_command.h"
#include "engine/device/prefs_store.h"
#include "engine/types.h"
#include "engine/ui/ui_driver.h"
#include "game/boot/loading_scenes_manager.h"
#include "game/combat/weapon_handle_control.h"
#include "game/core/archive_data.h"
#include "game/core/game_const.h"
#include "game/core/weapon_item.h"
#include "game/core/weapon_manager.h"
#include "game/match/game_manager.h"
#include "game/ui/ad_highly_recommented.h"
#include "game/ui/map_choose_btn.h"
#include "game/ui/map_choose_plane.h"
#include "game/ui/map_level_plane.h"
#include "game/ui/map_level_toggle.h"
#include "game/ui/ui_main_controller.h"

namespace korvadine::app {

namespace {

// Game seconds a player takes between two taps in the menu, so delayed steps can answer.
constexpr double kTapGap = 0.3;
// This limit and those below bound the waits in RunPlay and StartMatch. When one runs out, the
// wait returns false and the caller throws Stuck, so a session that hangs ends with an error
// instead of running forever.
constexpr double kBootLimit = 30;
constexpr double kLoadLimit = 60;
// The longest clock is 900 s; the end routine follows 2 s after the result.
constexpr double kMatchLimit = 1000;
constexpr double kResultsLimit = 120;
constexpr std::time_t kDaySeconds = 24 * 60 * 60;

// The game did not reach an expected state. RunPlay catches it as a plain runtime_error and
// returns 1.
class Stuck : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The script file cannot be read or a step cannot be carried out. It is a type of its own so that
// RunPlay can return 2 for it, where other runtime errors give 1.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The frames of a session: drawn in the window when there is one.
struct Frames {
  // Both members are borrowed: RunPlay owns the window and must keep it alive as long as this
  // object is used. A null window means the frames run headless.
  engine::Runtime& rt;
  FramePresenter* window = nullptr;
  // Returns true when `pred` held within the limit; callers treat false as a timeout.
  bool RunUntil(const std::function<bool()>& pred, double limitSeconds) const {
    return RunFrames(rt, window, pred, limitSeconds);
  }
};

// The predicate never holds, so the frames run for the full time and the result carries no
// information.
void Pause(const Frames& frames, double seconds) {
  frames.RunUntil([] { return false; }, seconds);
}

// A null object counts as a failed tap and gives false. The pause follows in either case, so game
// time moves on even when nothing was pressed.
bool TapObject(const Frames& frames, const engine::GameObject* o) {
  const bool tapped = o && engine::ui::Tap(frames.rt, engine::detail::ObjectPath(o));
  Pause(frames, kTapGap);
  return tapped;
}

// For steps that cannot go on without the lobby. It throws when there is none, so wait conditions
// use InLobby instead, which answers false while scenes are changing.
MapChoosePlane& Lobby() {
  MapChoosePlane* lobby = MapChoosePlane::Instance.get();
  if (!lobby) throw Stuck("the menu has no lobby");
  return *lobby;
}

// The scene name alone is not enough: the lobby and the main controller must exist too before a
// caller may use them.
bool InLobby(engine::Runtime& rt) {
  return rt.activeScene().name() == LoadingScenesManager::GetInstance()->s_StartScene && MapChoosePlane::Instance &&
         UIMainController::GetInstance();
}

// The featured promotion covers the lobby when it comes up: closed by its own button, as a player
// who only wants to play does.
void CloseFeaturedPromotion(const Frames& frames) {
  // Each link of this chain may be missing, and a missing one leaves the result null, which means
  // there is nothing to close.
  const engine::GameObject* slot = Lobby().WidgetObject(MapChoosePlane::kAdHighlyRecommented);
  const AdHighlyRecommented* featured = slot ? slot->GetComponent<AdHighlyRecommented>() : nullptr;
  const engine::GameObject* shown =
      featured ? featured->WidgetObject(AdHighlyRecommented::kRecommentedSonTrans) : nullptr;
  // The close button is pressed only while the promotion is visible; otherwise the call costs no
  // game time.
  if (shown && shown->activeInHierarchy()) TapObject(frames, featured->WidgetObject(AdHighlyRecommented::kButtonClose));
}

// The autopilot's choices: the stored mode and map, at the highest level reached.
void ChooseAsAutopilot(const Frames& frames) {
  engine::Runtime& rt = frames.rt;
  MapChoosePlane& lobby = Lobby();
  if (!lobby.IsMapChoosePlaneShown()) TapObject(frames, lobby.WidgetObject(MapChoosePlane::kButtonMap));
  MapLevelPlane* panel = MapLevelPlane::instance.get();
  if (!panel) throw Stuck("the lobby has no level select");
  const GameType mode = ArchiveData::GetInstance()->GetGameType();
  // The mode comes first because the map list below is asked for by the panel's current mode.
  // Choosing the map earlier would search the list of the mode shown before.
  for (const MapLevelPlane::ModeGrid& g : MapLevelPlane::kModeGrids) {
    if (g.mode == mode) TapObject(frames, panel->WidgetObject(g.button));
  }
  // A copy, so that a tap inside the loop cannot change the name being looked for.
  const std::string map = GameConst::GetInstance()->currentMapName;
  for (MapChooseBtn* button : panel->MapList(panel->CurrentGameType())) {
    if (button->Mapname() == map && !button->IsSelected()) TapObject(frames, &button->gameObject());
  }
  MapLevelToggle* highest = nullptr;
  // The last toggle that can be tapped wins, which relies on LevelToggles running from the lowest
  // level to the highest. If the first two of three can be tapped, the second is chosen. When none
  // can, the level stays as it is.
  for (MapLevelToggle* toggle : panel->LevelToggles()) {
    if (engine::ui::FindTappable(rt, engine::detail::ObjectPath(&toggle->gameObject()))) highest = toggle;
  }
  if (highest && !highest->isOn()) TapObject(frames, &highest->gameObject());
}

// Runs the steps in order and stops at the first tap that fails. The whole script runs again
// before each match, so it must start from the lobby and leave the play button within reach.
void RunScript(const Frames& frames, const std::string& file, const std::vector<ScriptStep>& steps) {
  engine::Runtime& rt = frames.rt;
  for (const ScriptStep& step : steps) {
    if (step.kind == ScriptStep::Kind::Wait) {
      Pause(frames, step.seconds);
    } else if (!engine::ui::Tap(rt, step.path)) {
      throw ScriptError(fmt::format("{}:{}: no widget '{}' can be pressed now", file, step.line, step.path));
    } else {
      Pause(frames, kTapGap);
    }
    // Checked after each step, since a tap may have confirmed the quit window; later steps would
    // then act on a game that is ending. RunPlay checks the same flag to leave its loops.
    if (rt.device().quitRequested()) return;
  }
}

// Presses play until the loading window takes over (the first press may only open the level
// select), then waits for the match.
void StartMatch(const Frames& frames) {
  // The state is tested before each press, so a first press that already started loading is not
  // followed by a second. A missing controller also ends the loop, as the menu may already be
  // gone. If two presses were not enough, the wait below runs out and reports it.
  for (int press = 0; press < 2 && UIMainController::GetInstance() &&
                      UIMainController::GetInstance()->GetCurrentUIType() != UIType::Loading;
       ++press) {
    if (!TapObject(frames, Lobby().WidgetObject(MapChoosePlane::kButtonPlay)))
      throw Stuck("the play button cannot be pressed");
  }
  if (!frames.RunUntil([] { return GameManager::Instance.get() != nullptr; }, kLoadLimit))
    throw Stuck(fmt::format("the match scene '{}' did not open", GameConst::GetInstance()->currentTargetSceneName));
}

// Names in the manager's order; empty when there is no weapon manager.
std::vector<std::string> OwnedWeapons() {
  std::vector<std::string> out;
  if (const WeaponManager* weapons = WeaponManager::Instance.get()) {
    for (const WeaponItem* w : weapons->weapons) {
      if (w->owned) out.push_back(w->Name());
    }
  }
  return out;
}

// Read as binary, so carriage returns arrive unchanged and ParseMenuScript strips them.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError(fmt::format("{}: cannot be read", path));
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::vector<ScriptStep> ParseMenuScript(const std::string& file, const std::string& text) {
  std::vector<ScriptStep> steps;
  std::istringstream lines(text);
  std::string line;
  // Blank lines and notes are counted too, so the number in an error matches what a text editor
  // shows.
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    // A '#' starts a note only as the first visible character. In "tap A # x" it becomes the third
    // word, and the line is refused.
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream words(line.substr(first));
    std::string verb, argument, extra;
    // Missing words stay empty, and `extra` catches a third word. The tests below use this to
    // refuse lines that are too short or too long.
    words >> verb >> argument >> extra;
    ScriptStep step;
    step.line = number;
    if (verb == "tap" && !argument.empty() && extra.empty()) {
      step.kind = ScriptStep::Kind::Tap;
      step.path = argument;
    } else if (verb == "wait" && extra.empty()) {
      double seconds = -1;
      const auto [end, ec] = std::from_chars(argument.data(), argument.data() + argument.size(), seconds);
      // The whole word must be a number: "1.5s" parses as 1.5 but leaves the "s" over and is
      // refused. The negated comparison also refuses "nan", which from_chars accepts, and the
      // upper bound refuses "inf". A bare "wait" fails because its argument is empty.
      if (ec != std::errc() || end != argument.data() + argument.size() || !(seconds >= 0) || seconds > 3600)
        throw std::runtime_error(
            fmt::format("{}:{}: wait takes seconds from 0 to 3600, got '{}'", file, number, argument));
      step.kind = ScriptStep::Kind::Wait;
      step.seconds = seconds;
    } else {
      throw std::runtime_error(
          fmt::format("{}:{}: '{}' is not a step (tap PATH or wait SECONDS)", file, number, line.substr(first)));
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

int RunPlay(engine::Runtime& rt, const PlayOptions& options, std::ostream& out, std::ostream& err) {
  std::vector<ScriptStep> script;
  // Parsed before the first frame runs, so a bad script ends the command without starting the
  // game.
  if (!options.scriptFile.empty()) {
    try {
      script = ParseMenuScript(options.scriptFile, ReadFile(options.scriptFile));
    } catch (const std::exception& e) {
      fmt::print(err, "korvadine play: {}\n", e.what());
      return 2;
    }
  }
  std::unique_ptr<FramePresenter> window;
  if (!options.window && !options.windowOptions.screenshotDir.empty()) {
    fmt::print(err, "korvadine play: --screenshot needs --window\n");
    return 2;
  }
  if (options.window) {
    // Watching is forced on in a copy, as the options belong to the caller.
    WindowOptions watched = options.windowOptions;
    watched.watch = true;
    std::string error;
    window = OpenWindow(rt, watched, error);
    if (!window) {
      fmt::print(err, "korvadine play: cannot open a window: {}\n", error);
      return 3;
    }
  }
  const Frames frames{rt, window.get()};
  const LoadingScenesManager& scenes = *LoadingScenesManager::GetInstance();
  try {
    rt.LoadScene(scenes.s_SplashScene);
    if (!frames.RunUntil([&] { return InLobby(rt); }, kBootLimit)) throw Stuck("the splash did not open the menu");
    // The autopilot plays with the aid a player can switch on in the settings.
    ArchiveData& archive = *ArchiveData::GetInstance();
    archive.SetIsAutoAttack(true);
    Pause(frames, 1);
    // Each day starts a day after the last one began; the clock runs with the frames between.
    if (options.days > 0) rt.device().PinClock();
    // The base for all later days. It is taken after the clock is pinned, so the start of each day
    // is worked out from the same clock.
    const std::time_t firstDay = rt.device().Now();
    int match = 0;
    bool left = false;
    // Without simulated days the body runs once, as a plain session that skips the rewards part.
    for (int day = 1; day <= std::max(options.days, 1) && !left; ++day) {
      if (options.days > 0) {
        // What is left until this day's start. If day 1 used 600 s, day 2 is 86400 - 600 = 85800 s
        // ahead. On day 1 nothing is left, and a day that ran over 24 hours gives a negative
        // value, so the clock is not turned back.
        const double ahead = static_cast<double>(firstDay + (day - 1) * kDaySeconds - rt.device().Now());
        if (ahead > 0) rt.device().AdvanceClock(ahead);
        CloseFeaturedPromotion(frames);
        const DailyRewards rewards = TakeDailyRewards(rt);
        if (options.json) {
          nlohmann::ordered_json line{{"day", day}, {"rewards", Describe(rewards)}};
          if (rewards.signIn) line["sign_in_day"] = rewards.signInDay;
          line["coins"] = archive.GetPlayerMoney();
          fmt::print(out, "{}\n", line.dump());
        } else {
          fmt::print(out, "day {}: {}, coins {}\n", day, Describe(rewards), archive.GetPlayerMoney());
        }
        // Written out at once, so finished lines are already visible while the next match runs and
        // remain if it gets stuck.
        out.flush();
        Pause(frames, kTapGap);
      }
      // The number of matches is per day, while `match` counts through the session: with 2 matches
      // a day, the second match of day 2 is match 4.
      for (int dayMatch = 1; dayMatch <= options.matches; ++dayMatch) {
        ++match;
        CloseFeaturedPromotion(frames);
        if (script.empty()) {
          if (options.shop) {
            BuyAndEquipBestWeapon(rt, FingerTaps(rt));
            Pause(frames, kTapGap);
          }
          ChooseAsAutopilot(frames);
        } else {
          RunScript(frames, options.scriptFile, script);
        }
        if (rt.device().quitRequested()) {
          // Ends the day loop as well. Leaving through the quit window counts as a normal end, so
          // the code after the loops still runs and the result is 0.
          left = true;
          break;
        }
        // The selection is read before play is pressed, because Lobby() throws once the match
        // scene has replaced the menu.
        const GameConst& selection = *GameConst::GetInstance();
        const GameType mode = selection.currentGameType;
        const int map = Lobby().CurrentMapIndex();
        const int level = selection.currentMapLevel;
        StartMatch(frames);
        Autopilot* pilot = Autopilot::Join(rt);
        if (!pilot->SetSkill(options.skill)) {
          fmt::print(err, "korvadine play: no autopilot skill '{}'\n", options.skill);
          return 2;
        }
        // The weapon used is the one the match handed out first: the autopilot may switch to another
        // when the magazine runs dry.
        std::string weapon;
        // The wait calls this as its condition, and it also notes the weapon on the way: the first
        // name that is not empty stays.
        const auto ended = [&weapon] {
          if (WeaponHandleControl* hand = WeaponHandleControl::Instance.get(); hand && weapon.empty())
            weapon = hand->GetCurrentWeaponName();
          return GameManager::Instance && GameManager::Instance->HasEndRoutineRun();
        };
        if (!frames.RunUntil(ended, kMatchLimit)) throw Stuck("the match did not end");
        // Kept now, while the match's manager exists; the next wait ends back in the menu.
        const GameResult result = GameManager::Instance->CurrentGameResult();
        rt.Step();
        // A player living the days answers the rate prompt; a quick session puts it off.
        ResultsPilot::Join(rt)->answerRatePrompt = options.days > 0;
        // Both parts are needed: the pilot must have left the results window, and the lobby must
        // be ready for the next match's taps.
        if (!frames.RunUntil([&] { return !ResultsPilot::OutcomeOf(rt).leftBy.empty() && InLobby(rt); }, kResultsLimit))
          throw Stuck("the results window did not lead back to the menu");
        Pause(frames, kTapGap);
        const ResultsPilot::Outcome& results = ResultsPilot::OutcomeOf(rt);
        nlohmann::ordered_json line{{"match", match},
                                    {"mode", ToString(mode)},
                                    {"map", map},
                                    {"level", level},
                                    {"result", ToString(result)},
                                    {"left_by", results.leftBy},
                                    {"coins", archive.GetPlayerMoney()},
                                    {"weapon", weapon},
                                    {"owned", OwnedWeapons()}};
        // The two rating keys appear only when stars were given, so readers of the JSON must treat
        // them as optional.
        if (results.ratedStars > 0) {
          line["rated"] = results.ratedStars;
          line["opened"] = results.openedLink;
        }
        if (options.json) {
          fmt::print(out, "{}\n", line.dump());
        } else {
          const std::string rated = results.ratedStars > 0
                                        ? fmt::format(", rated {} stars, opened {}", results.ratedStars,
                                                      results.openedLink.empty() ? "-" : results.openedLink)
                                        : std::string();
          fmt::print(out, "match {}: {} map {} level {}: {}, coins {}, weapon {}, owned {}{}\n", match, ToString(mode),
                     map, level, ToString(result), archive.GetPlayerMoney(), weapon.empty() ? "-" : weapon,
                     fmt::join(OwnedWeapons(), " "), rated);
        }
        out.flush();
      }
    }
  } catch (const ScriptError& e) {
    fmt::print(err, "korvadine play: {}\n", e.what());
    return 2;
  } catch (const std::runtime_error& e) {
    // Asked first, because a closed window can interrupt any wait; the message then names that
    // cause instead of the step that failed.
    if (window && window->closed()) {
      fmt::print(err, "korvadine play: the window was closed\n");
      return 1;
    }
    // A session that got stuck, or a day's rewards that did not finish.
    fmt::print(err, "korvadine play: {} (in scene '{}')\n", e.what(), rt.activeScene().name());
    return 1;
  }
  // Requests finish first and the preferences are written last, so values stored while answers
  // arrive are written too.
  SettleBackend(rt);
  rt.prefs().Flush();
  return 0;
}

}  // namespace korvadine::app
