#include "app/match_command.h"

#include <chrono>
#include <cmath>
#include <ostream>

#include <fmt/format.h>
#include <fmt/ostream.h>
#include <nlohmann/json.hpp>

#include "app/autopilot/autopilot.h"
#include "app/ui_presenter.h"
#include "engine/ref.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "game/core/archive_data.h"
#include "game/core/game_config.h"
#include "game/core/game_const.h"
#include "game/core/map_table.h"
#include "game/core/resource_catalogue.h"
#include "game/match/game_manager.h"

namespace korvadine::app {

int RunMatch(engine::Runtime& rt, const MatchOptions& options, std::ostream& out, std::ostream& err) {
  const auto wallStart = std::chrono::steady_clock::now();
  std::string scene = options.scene;
  if (scene.empty()) {
    const MapTable table = MapTable::Load(rt.resources());
    const std::string* mapScene = table.SceneOf(options.mode, options.map);
    if (!mapScene) {
      fmt::print(err, "korvadine match: the map table gives {} map {} no scene\n", ToString(options.mode), options.map);
      return 2;
    }
    scene = *mapScene;
  }
  GameConst* selection = GameConst::GetInstance();
  selection->currentGameType = options.mode;
  selection->currentMapLevel = options.level;
  selection->currentMapName = ModeMapButtonName(options.mode, options.map);
  selection->currentTargetSceneName = scene;

  // The app-wide managers live on the persistent object, as when the game boots.
  if (const auto* once = rt.resources().Load<engine::Template>(catalogue::kPersistentObjects.path)) {
    rt.DontDestroyOnLoad(rt.Instantiate(*once));
  }
  // The autopilot plays with the aid a player can switch on in the settings.
  if (!options.idle) ArchiveData::GetInstance()->SetIsAutoAttack(true);
  if (options.medicalKits >= 0) ArchiveData::GetInstance()->SetPlayerMedicalKitNum(options.medicalKits, true);
  if (!rt.SceneExists(scene)) {
    fmt::print(err, "korvadine match: unknown scene '{}'\n", scene);
    return 2;
  }
  rt.LoadScene(scene);
  rt.Step();
  GameManager* driver = GameManager::Instance.get();
  if (!driver) {
    fmt::print(err, "korvadine match: scene '{}' has no match driver\n", scene);
    return 1;
  }
  engine::Ref<Autopilot> pilot;
  if (!options.idle) {
    pilot = Autopilot::Join(rt);
    pilot->takeRevival = options.takeRevival;
    if (!pilot->SetSkill(options.skill)) {
      fmt::print(err, "korvadine match: no autopilot skill '{}'\n", options.skill);
      return 2;
    }
  }
  // The longest clock is 900 s; the end routine follows 2 s after the result.
  constexpr double kLimitSeconds = 1000;
  double nextHudAt = 0;
  const bool ended = rt.RunUntil(
      [&] {
        // Checked before every frame, so the HUD is shown as the frame before left it.
        if (options.hud && rt.time().time() >= nextHudAt) {
          fmt::print(out, "{}", DumpHud(rt));
          nextHudAt += 1;
        }
        return GameManager::Instance && GameManager::Instance->HasEndRoutineRun();
      },
      kLimitSeconds);
  driver = GameManager::Instance.get();
  if (!ended || !driver) {
    fmt::print(err, "korvadine match: the match did not end within {} s\n", kLimitSeconds);
    return 1;
  }
  const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();

  const int timeLeft = driver->GameTimeLeft();
  const char* result = ToString(driver->CurrentGameResult());
  if (options.json) {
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
        {"player_health", driver->GetPlayerHealth()},
        {"hud_taps", pilot ? pilot->hudTaps() : 0},
        {"hud_taps_refused", pilot ? pilot->hudTapsRefused() : 0},
        {"frames", rt.time().frameCount()},
        {"game_seconds", std::round(rt.time().time() * 1000) / 1000},
        {"wall_ms", std::round(wallMs * 10) / 10},
    };
    if (options.mode == GameType::Defuse) summary["bombs_left"] = driver->C4BombNum();
    fmt::print(out, "{}\n", summary.dump());
  } else {
    fmt::print(out,
               "Match: {} mode, map {}, level {} (scene {})\n"
               "Result: {} ({}), {} s left on the clock\n"
               "Score: {} kills, {} headshots, {} bombs defused\n"
               "Played {:.2f} game seconds in {} frames ({:.1f} ms of wall time)\n",
               ToString(options.mode), options.map, options.level, scene, result,
               GameManager::EndCauseName(driver->MatchEndCause()), timeLeft, driver->KillEnemyNum(),
               driver->HeadShotEnemyNum(), driver->DefuseBombNum(), rt.time().time(), rt.time().frameCount(), wallMs);
  }
  return 0;
}

}  // namespace korvadine::app
