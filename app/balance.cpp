#include "app/balance.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>

#include <fmt/format.h>
#include <fmt/ostream.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "app/cli.h"
#include "app/front_end.h"
#include "app/match_command.h"
#include "engine/resources.h"
#include "game/core/build_settings.h"
#include "game/core/enum_names.h"
#include "game/core/game_config.h"
#include "game/core/game_const.h"
#include "game/core/map_table.h"
#include "game/core/mode_table.h"

extern char** environ;

namespace korvadine::app {

namespace fs = std::filesystem;

namespace {

// One match to play. The first five fields say what to run and where; the scheduling loop fills in
// the rest. Success needs both status 0 and an object as summary, so a job that was never reaped
// counts as failed although its status is still 0.
struct Job {
  GameType mode;
  int map;
  int level;
  int seed;
  fs::path folder;
  pid_t pid = -1;
  int status = 0;
  bool hung = false;
  std::chrono::steady_clock::time_point deadline;
  nlohmann::json summary;
};

// The content every match reads, parsed once here so each forked match starts from it. A broken
// asset is left for the match that asks for it to report, as it would be in a process of its own.
std::shared_ptr<engine::Resources> LoadContent(const fs::path& root) {
  RegisterAllTypes();
  auto store = std::make_shared<engine::Resources>(root);
  for (const engine::Resources::Entry& entry : store->Catalog()) {
    try {
      store->LoadAsset(entry.kind, entry.path);
    } catch (const std::exception&) {}
  }
  for (const std::string& scene : store->SceneNames()) {
    try {
      store->LoadScene(scene);
    } catch (const std::exception&) {}
  }
  return store;
}

// In the forked child: the match as `korvadine match --json` plays it, on a scratch data folder
// (it is thrown away) and the content loaded before the fork. Returns the exit code.
int PlayForked(const BalanceOptions& options, const Job& job, std::shared_ptr<engine::Resources> content) {
  const int out = ::open((job.folder / "out.json").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = ::open((job.folder / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) return 1;
  ::close(out);
  ::close(err);
  int code = 1;
  try {
    GlobalOptions global;
    global.data = job.folder / "data";
    global.content = options.content;
    global.seed = static_cast<std::uint64_t>(job.seed);
    engine::RuntimeConfig config = MakeConfig(global);
    config.durability = engine::Durability::Scratch;
    config.resources = std::move(content);
    engine::Runtime runtime(std::move(config));
    BuildSettings::Current();
    MatchOptions match;
    match.mode = job.mode;
    match.map = job.map;
    match.level = job.level;
    match.skill = options.skill;
    match.medicalKits = options.medicalKits;
    match.json = true;
    match.positions = !options.heatmapDir.empty();
    code = RunMatch(runtime, match, std::cout, std::cerr);
  } catch (const std::exception& e) {
    fmt::print(std::cerr, "korvadine: {}\n", e.what());
    code = 1;
  }
  std::cout.flush();
  std::cerr.flush();
  // The bulk of a match's folder goes here, on the worker's core; the parent, which reads the
  // summaries one after another, is left only the two output files.
  if (code == 0) {
    std::error_code ec;
    fs::remove_all(job.folder / "data", ec);
  }
  return code;
}

pid_t Fork(const BalanceOptions& options, const Job& job, const std::shared_ptr<engine::Resources>& content) {
  fs::create_directories(job.folder / "data");
  const pid_t pid = ::fork();
  // The child leaves without the parent's exit handlers and buffers.
  if (pid == 0) ::_exit(PlayForked(options, job, content));
  return pid;
}

pid_t Launch(const BalanceOptions& options, const Job& job) {
  fs::create_directories(job.folder / "data");
  std::vector<std::string> args{options.exe.string(),
                                "--data",
                                (job.folder / "data").string(),
                                "--content",
                                options.content.string(),
                                "--seed",
                                std::to_string(job.seed),
                                "match",
                                "--mode",
                                ToString(job.mode),
                                "--map",
                                std::to_string(job.map),
                                "--level",
                                std::to_string(job.level),
                                "--skill",
                                options.skill,
                                "--json"};
  if (!options.heatmapDir.empty()) args.push_back("--positions");
  if (options.medicalKits >= 0) {
    args.push_back("--medical-kits");
    args.push_back(std::to_string(options.medicalKits));
  }
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, (job.folder / "out.json").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, (job.folder / "err.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

struct CellKey {
  int mode, level, map;  // map 0: the maps turned with the seed
  auto operator<=>(const CellKey&) const = default;
};

struct Row {
  int matches = 0;  // asked for
  int ended = 0, crashed = 0, hung = 0;
  int wins = 0, deaths = 0, kills = 0, headshots = 0;
  int wavesCleared = 0;  // Challenge: wave zombies count towards waves, not kills
  int defused = 0;       // Defuse: a win takes every bomb as well as every enemy
  double seconds = 0, health = 0;
  std::vector<int> maps;  // in the order first played
};

std::string MapList(std::vector<int> maps) {
  std::sort(maps.begin(), maps.end());
  return fmt::format("{}", fmt::join(maps, ","));
}

// One heat map per mode and map played: where its matches' enemies and players fell, drawn
// over the map's plan (the scene loaded into a runtime of its own).
int WriteHeatMaps(const BalanceOptions& options, const std::vector<Job>& jobs,
                  const std::shared_ptr<engine::Resources>& content, const fs::path& root, std::ostream& err) {
  const FrontEnd* frontEnd = InstalledFrontEnd();
  if (!frontEnd || !frontEnd->writeHeatMap) {
    fmt::print(err, "korvadine balance: no heat maps: this program was built without Cairo\n");
    return 3;
  }
  std::map<std::pair<int, int>, HeatMap> maps;
  for (const Job& job : jobs) {
    if (job.status != 0 || !job.summary.is_object()) continue;
    HeatMap& heat = maps[{static_cast<int>(job.mode), job.map}];
    const auto read = [&](const char* key, std::vector<engine::Vec2>& into) {
      for (const auto& p : job.summary.value(key, nlohmann::json::array())) {
        into.push_back({p.at(0).get<float>(), p.at(1).get<float>()});
      }
    };
    read("kill_points", heat.kills);
    read("death_points", heat.deaths);
  }
  std::error_code ec;
  fs::create_directories(options.heatmapDir, ec);
  for (auto& [key, heat] : maps) {
    const auto mode = static_cast<GameType>(key.first);
    GlobalOptions global;
    global.data = root / fmt::format("heat-{}-{}", key.first, key.second);
    global.content = options.content;
    engine::RuntimeConfig config = MakeConfig(global);
    config.durability = engine::Durability::Scratch;
    config.logToConsole = false;
    if (content) config.resources = content;
    try {
      engine::Runtime runtime(std::move(config));
      const MapTable table = MapTable::Load(runtime.resources());
      const std::string* scene = table.SceneOf(mode, key.second);
      if (!scene) continue;
      heat.scene = *scene;
      heat.title = fmt::format("{}: {} map {}, {} enemies fell, the player fell {} times", *scene, ToString(mode),
                               key.second, heat.kills.size(), heat.deaths.size());
      GameConst::GetInstance()->currentGameType = mode;
      StartPersistentObjects(runtime);
      runtime.LoadScene(*scene);
      runtime.Step();
      std::string error;
      const fs::path file = options.heatmapDir / fmt::format("{}-{}.png", ToString(mode), *scene);
      if (!frontEnd->writeHeatMap(runtime, heat, file, error)) {
        fmt::print(err, "korvadine balance: {}\n", error);
        return 3;
      }
    } catch (const std::exception& e) {
      fmt::print(err, "korvadine balance: no heat map for {} map {}: {}\n", ToString(mode), key.second, e.what());
      return 3;
    }
    fs::remove_all(global.data, ec);
  }
  return 0;
}

}  // namespace

std::optional<std::pair<double, double>> ParseWinBand(const std::string& text) {
  double low = 0, high = 0;
  char dash = 0;
  std::istringstream in(text);
  if (!(in >> low >> dash >> high) || dash != '-' || !(in >> std::ws).eof()) return std::nullopt;
  if (low < 0 || high > 100 || low > high) return std::nullopt;
  return std::make_pair(low, high);
}

int RunBalance(const BalanceOptions& options, std::ostream& out, std::ostream& err) {
  std::vector<GameType> modes = options.modes;
  if (modes.empty()) modes.assign(kPlayableModes.begin(), kPlayableModes.end());
  const fs::path root = fs::temp_directory_path() / fmt::format("korvadine-balance-{}", getpid());
  for (GameType mode : modes) {
    for (int map : options.maps) {
      if (map < 1 || map > GameConfig::MapCount(mode)) {
        fmt::print(err, "korvadine balance: {} has maps 1 to {}, not {}\n", ToString(mode), GameConfig::MapCount(mode),
                   map);
        return 2;
      }
    }
  }
  std::vector<Job> jobs;
  for (GameType mode : modes) {
    for (int level : options.levels) {
      const auto add = [&](int map, int seed) {
        Job job;
        job.mode = mode;
        job.map = map;
        job.level = level;
        job.seed = seed;
        job.folder = root / std::to_string(jobs.size());
        jobs.push_back(std::move(job));
      };
      for (int seed = 1; seed <= options.seeds; ++seed) {
        if (options.maps.empty()) {
          add(1 + (seed - 1) % GameConfig::MapCount(mode), seed);
        } else {
          for (int map : options.maps) add(map, seed);
        }
      }
    }
  }
  const int width =
      options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const bool forked = options.exe.empty();
  const std::shared_ptr<engine::Resources> content = forked ? LoadContent(options.content) : nullptr;
  // Nothing buffered here may be written again by a child.
  out.flush();
  err.flush();
  std::cout.flush();
  std::fflush(nullptr);
  std::size_t next = 0, done = 0, running = 0;
  std::map<pid_t, std::size_t> byPid;
  while (done < jobs.size()) {
    while (running < static_cast<std::size_t>(width) && next < jobs.size()) {
      Job& job = jobs[next];
      job.pid = forked ? Fork(options, job, content) : Launch(options, job);
      job.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
      if (job.pid < 0) {
        job.status = -1;
        ++done;
      } else {
        byPid[job.pid] = next;
        ++running;
      }
      ++next;
    }
    int status = 0;
    const pid_t pid = waitpid(-1, &status, WNOHANG);
    if (pid < 0) break;
    if (pid == 0) {
      // A match that loops without ending would hold its slot for ever: kill it and go on.
      const auto now = std::chrono::steady_clock::now();
      for (const auto& [child, index] : byPid) {
        Job& job = jobs[index];
        if (!job.hung && now >= job.deadline) {
          job.hung = true;
          kill(child, SIGKILL);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    auto it = byPid.find(pid);
    if (it == byPid.end()) continue;
    Job& job = jobs[it->second];
    byPid.erase(it);
    --running;
    ++done;
    job.status = status;
    std::ifstream in(job.folder / "out.json");
    std::stringstream text;
    text << in.rdbuf();
    job.summary = nlohmann::json::parse(text.str(), nullptr, false);
    // A sweep writes thousands of folders: each goes as its match is read, not all at the end.
    if (job.status == 0 && job.summary.is_object()) {
      std::error_code ec;
      in.close();
      fs::remove_all(job.folder, ec);
    }
    const int bar = static_cast<int>(40 * done / jobs.size());
    fmt::print(err, "\r[{:<40}] {}/{}", std::string(static_cast<std::size_t>(bar), '#'), done, jobs.size());
  }
  fmt::print(err, "\n");

  if (!options.heatmapDir.empty()) {
    if (const int code = WriteHeatMaps(options, jobs, content, root, err); code != 0) return code;
  }
  // A row per cell asked for, so a cell whose every match failed still shows, with its failures.
  const bool byMap = !options.maps.empty();
  std::map<CellKey, Row> rows;
  for (const Job& job : jobs) {
    Row& r = rows[{static_cast<int>(job.mode), job.level, byMap ? job.map : 0}];
    ++r.matches;
    if (std::find(r.maps.begin(), r.maps.end(), job.map) == r.maps.end()) r.maps.push_back(job.map);
  }
  int failures = 0;
  for (const Job& job : jobs) {
    Row& r = rows[{static_cast<int>(job.mode), job.level, byMap ? job.map : 0}];
    const bool ok = job.status == 0 && job.summary.is_object();
    if (!ok) {
      ++failures;
      ++(job.hung ? r.hung : r.crashed);
      const std::string why = job.hung ? fmt::format("hung: killed after {} s", options.timeoutSeconds)
                                       : fmt::format("crashed or did not end (status {})", job.status);
      fmt::print(err, "korvadine balance: {} map {} level {} seed {} {}\n", ToString(job.mode), job.map, job.level,
                 job.seed, why);
      continue;
    }
    ++r.ended;
    r.wins += job.summary["result"] == "Win";
    r.deaths += job.summary["ended_by"] == "player_death";
    r.kills += job.summary["kills"].get<int>();
    r.headshots += job.summary["headshots"].get<int>();
    r.seconds += job.summary["game_seconds"].get<double>();
    // A killing blow takes health below zero; none of it is left.
    r.health += std::max(0.0, job.summary.value("player_health", 0.0));
    // The summary names the wave in progress; the one before it is the last cleared.
    r.wavesCleared += std::max(0, job.summary.value("zombie_wave", 1) - 1);
    r.defused += job.summary.value("defused", 0);
  }
  std::error_code ec;
  if (failures == 0) fs::remove_all(root, ec);

  // Means are over the matches that ended; a cell with none has no rates to show.
  struct Line {
    GameType mode;
    int level;
    std::string maps;
    const Row* row;
    std::optional<double> win, seconds, kills, headshots, health, waves, defused;
  };
  std::vector<Line> lines;
  for (const auto& [key, r] : rows) {
    Line line{static_cast<GameType>(key.mode), key.level, MapList(r.maps), &r, {}, {}, {}, {}, {}, {}, {}};
    if (r.ended > 0) {
      const double n = r.ended;
      line.win = 100.0 * r.wins / n;
      line.seconds = r.seconds / n;
      line.kills = r.kills / n;
      line.headshots = r.headshots / n;
      line.health = r.health / n;
      if (ModeOf(line.mode).zombieWaves) line.waves = r.wavesCleared / n;
      if (ModeOf(line.mode).bombs) line.defused = r.defused / n;
    }
    lines.push_back(std::move(line));
  }
  if (options.json) {
    nlohmann::ordered_json table = nlohmann::ordered_json::array();
    const auto value = [](const std::optional<double>& v, double scale = 1) {
      return v ? nlohmann::ordered_json(*v * scale) : nlohmann::ordered_json(nullptr);
    };
    for (const Line& l : lines) {
      nlohmann::ordered_json row = {{"mode", ToString(l.mode)},
                                    {"map", l.maps},
                                    {"level", l.level},
                                    {"matches", l.row->matches},
                                    {"crashed", l.row->crashed},
                                    {"timed_out", l.row->hung},
                                    {"win_rate", value(l.win, 0.01)},
                                    {"mean_seconds", value(l.seconds)},
                                    {"mean_kills", value(l.kills)},
                                    {"mean_headshots", value(l.headshots)},
                                    {"player_deaths", l.row->deaths},
                                    {"mean_health_left", value(l.health)}};
      if (ModeOf(l.mode).zombieWaves) row["mean_waves_cleared"] = value(l.waves);
      if (ModeOf(l.mode).bombs) row["mean_bombs_defused"] = value(l.defused);
      table.push_back(std::move(row));
    }
    fmt::print(out, "{}\n", table.dump());
  } else if (options.csv) {
    const auto cell = [](const std::optional<double>& v) { return v ? fmt::format("{:.3f}", *v) : std::string(); };
    fmt::print(out,
               "mode,map,level,matches,crashed,timed_out,win_percent,mean_seconds,mean_kills,mean_headshots,"
               "player_deaths,mean_health_left,mean_waves_cleared,mean_bombs_defused\n");
    for (const Line& l : lines) {
      // The map list is one field: its commas would split it.
      std::string maps = l.maps;
      std::replace(maps.begin(), maps.end(), ',', ' ');
      fmt::print(out, "{},{},{},{},{},{},{},{},{},{},{},{},{},{}\n", ToString(l.mode), maps, l.level, l.row->matches,
                 l.row->crashed, l.row->hung, cell(l.win), cell(l.seconds), cell(l.kills), cell(l.headshots),
                 l.row->deaths, cell(l.health), cell(l.waves), cell(l.defused));
    }
  } else {
    const auto cell = [](const std::optional<double>& v, int places) {
      return v ? fmt::format("{:.{}f}", *v, places) : std::string("-");
    };
    fmt::print(out, "{:<10} {:>7} {:>5} {:>7} {:>7} {:>6} {:>9} {:>7} {:>9} {:>7} {:>7} {:>6} {:>7} {:>5}\n", "mode",
               "map", "level", "matches", "win %", "mean s", "kills", "headshots", "deaths", "health", "waves",
               "defused", "crash", "hung");
    for (const Line& l : lines) {
      fmt::print(out, "{:<10} {:>7} {:>5} {:>7} {:>7} {:>6} {:>9} {:>7} {:>9} {:>7} {:>7} {:>6} {:>7} {:>5}\n",
                 ToString(l.mode), l.maps, l.level, l.row->matches, cell(l.win, 0), cell(l.seconds, 1),
                 cell(l.kills, 2), cell(l.headshots, 2), l.row->deaths, cell(l.health, 0), cell(l.waves, 1),
                 cell(l.defused, 2), l.row->crashed, l.row->hung);
    }
  }
  if (failures > 0) fmt::print(err, "korvadine balance: {} match folders kept under {}\n", failures, root.string());
  bool outside = false;
  if (options.expectWin) {
    const auto [low, high] = *options.expectWin;
    std::vector<std::string> names;
    for (const Line& l : lines) {
      if (l.win && *l.win >= low && *l.win <= high) continue;
      const std::string map = byMap ? fmt::format(" map {}", l.maps) : std::string();
      names.push_back(l.win ? fmt::format("{}{} level {} ({:.0f}%)", ToString(l.mode), map, l.level, *l.win)
                            : fmt::format("{}{} level {} (no match ended)", ToString(l.mode), map, l.level));
    }
    outside = !names.empty();
    // The tables above are for a program to read; the verdict goes beside them, not into them.
    std::ostream& verdict = options.json || options.csv ? err : out;
    if (outside) {
      fmt::print(verdict, "outside {:g}-{:g}% win: {}\n", low, high, fmt::join(names, ", "));
    } else {
      fmt::print(verdict, "every row within {:g}-{:g}% win\n", low, high);
    }
  }
  return failures > 0 || outside ? 1 : 0;
}

}  // namespace korvadine::app
