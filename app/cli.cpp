/*
 * Turns the command line into one action and an exit code. Each option is bound to a local
 * variable in RunCli; parsing fills those variables, and a chain of tests then picks the one
 * command that was given. Commands that need only files or a server return before the game starts,
 * while the others go through Boot, which builds the runtime from the configuration MakeConfig
 * assembles. Device, setting, ads and backend strings are parsed twice: once as an option check,
 * so that a mistake is a usage error, and again where their values are used. Usage errors give 2,
 * and failures caught while starting or running a command give 1.
 */
#include "app/cli.h"

#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

#include <fmt/format.h>
#include <fmt/ostream.h>
#include <fmt/ranges.h>
#include <CLI/CLI.hpp>

#include "app/autopilot/autopilot.h"
#include "app/backend_command.h"
#include "app/backend_load.h"
#include "app/balance.h"
#include "app/content_check.h"
#include "app/demo.h"
#include "app/device_option.h"
#include "app/match_command.h"
#include "app/notifications_command.h"
#include "app/online_command.h"
#include "app/play_command.h"
#include "app/show_command.h"
#include "app/window_options.h"
#include "engine/device/prefs_store.h"
#include "game/core/build_settings.h"
#include "game/core/game_config.h"
#include "game/core/game_types.h"
#include "game/core/mode_table.h"
#include "game/register_game.h"
#include "services/ads/simulated_ad_network.h"
#include "services/backend/backend_settings.h"
#include "services/backend/served_storage.h"
#include "services/notifications/notification_center.h"

#ifndef KORVADINE_VERSION
// Fallback for a build that does not define the version, so that --version still prints something:
// "korvadine 0.0.0".
#define KORVADINE_VERSION "0.0.0"
#endif

namespace korvadine::app {

namespace fs = std::filesystem;

// The first usable variable wins: XDG_DATA_HOME=/x gives /x/korvadine, otherwise HOME=/h gives
// /h/.local/share/korvadine. A variable set to an empty string counts as unset, since joining onto
// it would give a path relative to the working folder. The last resort is a hidden folder in the
// working folder.
fs::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "korvadine";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/korvadine";
  return fs::current_path() / ".korvadine";
}

// Looks for content installed next to the program and otherwise falls back to the path fixed at
// build time. For /opt/k/bin/korvadine the candidate is /opt/k/share/korvadine/content, taken only
// if it has a scenes folder. PATH is not searched, so argv0 has to lead to the program by itself.
// A null or empty argv0 goes straight to the fallback.
fs::path DefaultContentDir(const char* argv0) {
  std::error_code ec;
  if (argv0 && *argv0) {
    // The error_code overload keeps an unresolvable path from throwing, because a failure here
    // should only mean using the fallback.
    const fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
    const fs::path installed = exe.parent_path().parent_path() / "share/korvadine/content";
    // `!ec` has to be tested first: is_directory writes to the same ec and would wipe out the
    // error of weakly_canonical.
    if (!ec && fs::is_directory(installed / "scenes", ec)) return installed;
  }
  return KORVADINE_SOURCE_CONTENT_DIR;
}

namespace {

// Each key=value of an option's list through `settings.Set`, which names a bad key or value; a
// pair without "=" throws `Error` naming the accepted keys. The option's name is the parser's to add.
template <class Error, class Settings>
void SetPairs(std::string_view pairs, Settings& settings) {
  // Pairs are applied from left to right as they are read, so when a later pair throws, the
  // earlier ones have already changed `settings`. Callers here pass a local object that is dropped
  // when that happens.
  for (std::string_view item : SplitOptionList(pairs)) {
    // Splitting at the first '=' lets a value contain more of them: "a=b=c" sets key "a" to "b=c".
    // An item such as "=x" is passed on with an empty key, which is left for Set to judge.
    const std::size_t eq = item.find('=');
    if (eq == std::string_view::npos) {
      throw Error(fmt::format("\"{}\": expected key=value with a key of {}", item, Settings::AcceptedKeys()));
    }
    settings.Set(item.substr(0, eq), item.substr(eq + 1));
  }
}

}  // namespace

// Can throw on a malformed option string, so Boot calls it inside its try block. Besides the
// direct fields, it hands over settings as JSON sections named "build", "ads" and "backend", plus
// one for notifications when the schedule must be kept.
engine::RuntimeConfig MakeConfig(const GlobalOptions& options) {
  engine::RuntimeConfig config;
  config.contentRoot = options.content;
  config.dataFolder = options.data;
  config.seed = options.seed;
  ApplyDeviceOption(options.device, config.device);
  config.logToConsole = options.log;
  // Asked for by the user, so the title data's switch does not hide it.
  config.keepLogOn = options.log;
  nlohmann::json overrides = nlohmann::json::object();
  // One object gathers the overrides of every --setting given, and is moved into the configuration
  // only once the loop has finished.
  for (const std::string& keyValue : options.settings) BuildSettings::AddOverride(keyValue, overrides);
  config.settings["build"] = std::move(overrides);
  config.settings["ads"] = ParseAdsOption(options.ads).ToJson();
  config.settings["backend"] = ParseBackendOptions(options.backend, options.backendSettings).ToJson();
  if (options.keepSchedule) {
    namespace ntf = services::notifications;
    // Switches off the notification centre's store for this run. RunCli sets keepSchedule for
    // commands that start the game merely to read from it.
    config.settings[ntf::NotificationCenter::kSettingsKey] = {{ntf::NotificationCenter::kStoreSetting, false}};
  }
  return config;
}

// The address is applied first and the pairs on top of it. With an empty address the transport
// stays at the default of BackendSettings. RunCli also calls this without an address, just to test
// the pairs.
services::backend::BackendSettings ParseBackendOptions(const std::string& url, std::string_view pairs) {
  services::backend::BackendSettings settings;
  if (!url.empty()) {
    settings.transport = services::backend::TransportKind::Http;
    settings.url = url;
  }
  SetPairs<services::backend::BackendSettingsError>(pairs, settings);
  return settings;
}

// Starts from the network's default settings, so a pair changes its own key and the rest keep
// their defaults.
services::ads::NetworkSettings ParseAdsOption(std::string_view pairs) {
  services::ads::NetworkSettings settings;
  SetPairs<services::ads::AdSettingsError>(pairs, settings);
  return settings;
}

void RegisterAllTypes() {
  korvadine::RegisterGameTypes();
  RegisterDemoTypes();
}

namespace {

// Builds the runtime for a command, turning start-up failures into a clear message.
std::unique_ptr<engine::Runtime> Boot(const GlobalOptions& options, std::ostream& err) {
  try {
    RegisterAllTypes();
    // MakeConfig runs inside the try block too, so a bad option value and a failed start are
    // reported in the same way.
    return std::make_unique<engine::Runtime>(MakeConfig(options));
  } catch (const std::exception& e) {
    fmt::print(err, "korvadine: {}\n", e.what());
    // Null is the signal for failure. The message is already printed, so the caller has nothing
    // left to do but return an error code.
    return nullptr;
  }
}

// The first part of `folder` that exists, when it is not a folder; none when every part that
// exists is one.
std::optional<fs::path> FileInFolderPath(const fs::path& folder) {
  // Walks from the full path towards the root and lets the nearest existing part decide. For
  // /a/notes/x/y, where /a/notes is a regular file, y and x do not exist and /a/notes is returned.
  // If the nearest existing part is a folder, the missing rest could be created below it, so the
  // answer is none.
  std::error_code ec;
  for (fs::path part = fs::absolute(folder, ec); !part.empty(); part = part.parent_path()) {
    const fs::file_status status = fs::status(part, ec);
    if (fs::exists(status)) return fs::is_directory(status) ? std::nullopt : std::optional<fs::path>(part);
    // The parent of the root is the root itself, so without this test the loop would not end when
    // even the root cannot be found.
    if (part == part.parent_path()) break;
  }
  return std::nullopt;
}

// The switch has no default case, so a compiler that checks switches can point out a newly added
// kind. The "?" covers a value outside the enumeration.
std::string KindName(engine::PrefKind kind) {
  switch (kind) {
    case engine::PrefKind::Int: return "int";
    case engine::PrefKind::Float: return "float";
    case engine::PrefKind::String: return "string";
  }
  return "?";
}

// The profile commands work on the store alone, without a runtime. The dump reads a snapshot,
// so it works beside a running game and in a read-only folder; the reset takes the folder's lock.
int DumpProfile(const fs::path& data, bool withKinds, std::ostream& out, std::ostream& err) {
  try {
    const engine::PrefsStore store(data, engine::PrefsAccess::ReadOnly);
    for (const auto& entry : store.All()) {
      if (withKinds) {
        fmt::print(out, "{} = {} ({})\n", entry.key, entry.value, KindName(entry.kind));
      } else {
        fmt::print(out, "{} = {}\n", entry.key, entry.value);
      }
    }
    // Returned only after the whole store has been printed; both handlers below fall through to
    // the shared return of 1.
    return 0;
  } catch (const engine::PrefsOpenError& e) {
    fmt::print(err, "korvadine profile dump: {}\n", e.what());
    // The reset is suggested only for problems other than Unreadable. This handler must stay ahead
    // of the general one, which has no problem() to ask.
    if (e.problem() != engine::PrefsOpenProblem::Unreadable) {
      fmt::print(err, "korvadine profile reset moves it aside (kept) and starts an empty store\n");
    }
  } catch (const std::exception& e) {
    fmt::print(err, "korvadine profile dump: {}\n", e.what());
  }
  return 1;
}

// A damaged or foreign file is moved aside rather than deleted: it may still be worth reading.
// Without `cloud` the backend's copy of the archive is left, and the next start restores it.
int ResetProfile(const fs::path& data, bool cloud, std::ostream& out, std::ostream& err) {
  // There are two ways through: a damaged file has already been set aside by opening the store,
  // while a readable one is emptied here. The store is destroyed on return, before RunCli boots a
  // runtime on the same folder for --cloud.
  try {
    engine::PrefsStore store(data, engine::PrefsAccess::ReadWriteReplacingDamaged);
    if (store.setAside()) {
      // Opening has already left the store empty, so there is nothing to delete; the flush writes
      // out the fresh store.
      store.Flush();
      fmt::print(out, "profile reset: the unreadable file was moved to {}; {} now holds no values\n",
                 store.setAside()->string(), store.path().string());
    } else {
      // Counted before DeleteAll, as afterwards the message would report zero.
      const std::size_t n = store.All().size();
      store.DeleteAll();
      store.Flush();
      fmt::print(out, "profile reset: {} removed from {}\n", Counted(n, "stored value", "stored values"),
                 store.path().string());
    }
    if (!cloud) {
      fmt::print(out,
                 "profile reset: the backend still holds this device's cloud record, and the next start brings "
                 "it back; `korvadine profile reset --cloud` forgets it too\n");
    }
    // RunCli goes on to the cloud step only on 0, so a failed local reset never leads to
    // forgetting the cloud record.
    return 0;
  } catch (const std::exception& e) {
    fmt::print(err, "korvadine profile reset: {}\n", e.what());
    return 1;
  }
}

}  // namespace

// The order after parsing matters: first the checks that give usage errors, then the commands that
// work without a runtime, then Boot and the rest. The option variables are bound by reference, so
// they must stay alive until parse has run. Nearly every path returns 0, 1 or 2 itself or passes
// on the code of the command it ran.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App cli{"Korvadine: the game logic of a first-person shooter for phones, run headless.", "korvadine"};
  cli.set_version_flag("--version", std::string("korvadine ") + KORVADINE_VERSION);
  // At most one command; a missing one is reported below, an unknown one by name.
  cli.require_subcommand(0, 1);

  GlobalOptions options;
  // The defaults must be in place before the options are added, because capture_default_str copies
  // the current value into the help text at that moment.
  options.data = DefaultDataDir();
  // argc may be 0, in which case argv[0] is null rather than a program name.
  options.content = DefaultContentDir(argc > 0 ? argv[0] : nullptr);
  cli.add_option("--data", options.data, "persistent data folder (preferences, saves)")->capture_default_str();
  // The check applies to a path given by the user; the default is not tested here.
  cli.add_option("--content", options.content, "content folder holding scenes/ and resources/")
      ->capture_default_str()
      ->check(CLI::ExistingDirectory);
  // Checked as text first: an unsigned option would take "-5" as a huge seed.
  const CLI::Validator notNegative(
      [](const std::string& text) {
        // A validator accepts by returning an empty string and refuses by returning the message.
        // Text such as "abc" passes this test and fails later, when it is converted to a number.
        return text.starts_with('-') ? "a seed is 0 or more, not " + text : std::string();
      },
      "", "NotNegative");
  cli.add_option("--seed", options.seed, "random seed (0 or more)")->capture_default_str()->check(notNegative);
  cli.add_option("--device", options.device,
                 fmt::format("pin device facts for this run: key=value,... with keys {}", kDeviceKeys))
      ->check([](const std::string& pairs) {
        // A trial run on scratch facts that are thrown away. Only the text is kept, and it is
        // applied again when the real facts are built.
        engine::DeviceFacts facts;
        try {
          ApplyDeviceOption(pairs, facts);
          return std::string();
        } catch (const std::invalid_argument& e) {
          return std::string(e.what());
        }
      });

  cli.add_option(
         "--setting", options.settings,
         fmt::format("override a build setting for this run: key=value, with keys {}", BuildSettings::AcceptedKeys()))
      ->check([](const std::string& keyValue) {
        // Each override is tested alone against a fresh object; they come together only in
        // MakeConfig.
        nlohmann::json overrides = nlohmann::json::object();
        try {
          BuildSettings::AddOverride(keyValue, overrides);
          return std::string();
        } catch (const BuildSettingsError& e) {
          return std::string(e.what());
        }
      });
  cli.add_option("--backend", options.backend,
                 "the backend service over HTTP (http://host:port, from `korvadine backend serve`); "
                 "default: embedded on the data folder")
      ->check([](const std::string& url) {
        return url.starts_with("http://") ? std::string() : "a backend address starts with http://, not " + url;
      });
  cli.add_option("--backend-settings", options.backendSettings,
                 fmt::format("the backend client for this run, with its simulated faults: key=value,... with keys {}",
                             services::backend::BackendSettings::AcceptedKeys()))
      ->check([](const std::string& pairs) {
        try {
          // The address is left empty because this check sees one option at a time and --backend
          // may not have been read yet.
          ParseBackendOptions({}, pairs);
          return std::string();
        } catch (const std::invalid_argument& e) {
          return std::string(e.what());
        }
      });
  cli.add_flag("--log", options.log, "print the game's log on standard error");
  // Also accepted after `match`, where a run's ad network is usually chosen.
  const CLI::Validator adsPairs(
      [](const std::string& pairs) {
        try {
          ParseAdsOption(pairs);
          return std::string();
        } catch (const std::invalid_argument& e) {
          return std::string(e.what());
        }
      },
      "", "AdsPairs");
  const std::string adsHelp = fmt::format("the simulated ad network for this run: key=value,... with keys {}",
                                          services::ads::NetworkSettings::AcceptedKeys());
  cli.add_option("--ads", options.ads, adsHelp)->check(adsPairs);

  // The main job: one match, summarised for a reader. `match` is the same with every choice explicit.
  auto* run =
      cli.add_subcommand("run", "the main job: start from the splash, play one Normal match headless and summarise it");
  auto* match = cli.add_subcommand("match", "play one match headless and print its summary");
  auto* demo = cli.add_subcommand("demo", "run the engine's crate demo scene");
  double demoSeconds = 3.0;
  demo->add_option("--seconds", demoSeconds, "game seconds to run")
      ->capture_default_str()
      ->check(CLI::Range(0.0, 3600.0));

  // Every mode but Unknown can be played; the names and map ranges come from the game's tables.
  std::vector<std::string> modeNames;
  // Help text built from the mode table: a mode with one map is listed as "1", one with twelve as
  // "1-12", and entries are separated by commas.
  std::string mapRanges;
  for (GameType mode : kPlayableModes) {
    modeNames.emplace_back(ToString(mode));
    const int maps = ModeOf(mode).mapCount;
    mapRanges += fmt::format("{}{} {}", mapRanges.empty() ? "" : ", ", ToString(mode),
                             maps == 1 ? std::string("1") : fmt::format("1-{}", maps));
  }
  // Shared by `run` and `match`, as is modeName below. That works because at most one command is
  // accepted, so just one of them can write to these variables.
  MatchOptions matchOptions;
  std::string modeName = ToString(GameType::Normal);
  for (CLI::App* sub : {run, match}) {
    auto* mode = sub->add_option("--mode", modeName, fmt::format("one of {}", fmt::join(modeNames, ", ")))
                     ->check(CLI::IsMember(modeNames));
    // `match` insists on an explicit mode, whereas `run` falls back to Normal, the initial value
    // of modeName.
    if (sub == match)
      mode->required();
    else
      mode->capture_default_str();
    // There is no range check here because the upper limit depends on the mode, which may come
    // later on the command line. It is tested after parsing.
    sub->add_option("--map", matchOptions.map, "map number on the level-select panel: " + mapRanges)
        ->capture_default_str();
    sub->add_option("--level", matchOptions.level, fmt::format("level 1..{}", GameConfig::eachMapLevelCount))
        ->capture_default_str()
        ->check(CLI::Range(1, GameConfig::eachMapLevelCount));
    sub->add_option("--scene", matchOptions.scene,
                    "match scene to load instead of the map table's for the mode and map");
    AddWindowOptions(*sub, matchOptions);
  }
  match->add_flag("--idle", matchOptions.idle, "the player stands still instead of the autopilot playing");
  // Writes to the same variable as the global --seed, so the seed can be given before or after the
  // command name.
  match->add_option("--seed", options.seed, "random seed of the match (the same seed plays the same match)")
      ->check(notNegative);
  match->add_flag("--json", matchOptions.json, "print the summary as one JSON object");
  match->add_option("--ads", options.ads, adsHelp)->check(adsPairs);
  // The leading "!" makes this a negative flag: giving --decline-revival sets takeRevival to
  // false, and leaving it out keeps the default. The other options written with "!" work the same
  // way.
  match->add_flag("!--decline-revival", matchOptions.takeRevival, "the autopilot lets a revival offer run out");
  match->add_flag("--from-splash", matchOptions.fromSplash,
                  "boot from the splash and load the match through the loading window, as a phone starts");
  match->add_flag("!--decline-bonuses", matchOptions.takeBonuses,
                  "the autopilot leaves the results window without watching its bonus videos");
  match->add_flag("--hud", matchOptions.hud, "print the HUD as the player sees it once a game second");
  match->add_option("--medical-kits", matchOptions.medicalKits, "the player's medical kits (default: the archive's)")
      ->check(CLI::Range(0, 999));
  std::vector<std::string> skillNames;
  // The names come from the autopilot's own table, so a skill added there is accepted and listed
  // in the help of both commands without a change here.
  for (const Autopilot::Skill& skill : Autopilot::kSkills) skillNames.emplace_back(skill.name);
  const std::string skillHelp = fmt::format("the autopilot's thumbs: {} (slower reactions, wider aim, slower turns)",
                                            fmt::join(skillNames, ", "));
  match->add_option("--skill", matchOptions.skill, skillHelp)->capture_default_str()->check(CLI::IsMember(skillNames));

  auto* balance = cli.add_subcommand("balance", "play autopilot matches in parallel processes and tabulate them");
  BalanceOptions balanceOptions;
  // Held as names so they can be checked against modeNames, then converted after parsing. An empty
  // list stays empty, which means every playable mode.
  std::vector<std::string> balanceModes;
  balance->add_option("--modes", balanceModes, "modes to play (default: all)")
      ->delimiter(',')
      ->check(CLI::IsMember(modeNames));
  balance->add_option("--levels", balanceOptions.levels, "levels to play")
      ->delimiter(',')
      ->capture_default_str()
      ->check(CLI::Range(1, GameConfig::eachMapLevelCount));
  balance->add_option("--seeds", balanceOptions.seeds, "seeds per mode and level")
      ->capture_default_str()
      ->check(CLI::Range(1, 100000));
  balance->add_option("--jobs", balanceOptions.jobs, "matches at once (0: one per core)")->check(CLI::Range(0, 1024));
  // The range is only a coarse bound, since how many maps exist differs per mode. RunBalance
  // answers a map that a mode lacks with exit code 2.
  balance
      ->add_option("--maps", balanceOptions.maps,
                   "play every seed on each of these maps, a row per map (default: the map turns with the seed)")
      ->delimiter(',')
      ->check(CLI::Range(1, 100));
  // The pointer is kept so that --csv can exclude it: the table has one output format per run.
  auto* balanceJson = balance->add_flag("--json", balanceOptions.json, "print the table as JSON");
  balance->add_flag("--csv", balanceOptions.csv, "print the table as CSV")->excludes(balanceJson);
  std::string balanceBand;
  balance
      ->add_option("--expect-win", balanceBand,
                   "LOW-HIGH win percent: name the rows outside it at the end and exit 1 if any is")
      ->check([](const std::string& text) {
        // The band is parsed here just to accept or refuse it: "45-60" passes and "60-45" does
        // not. The text is kept and parsed again before the sweep starts.
        return ParseWinBand(text) ? std::string() : std::string("expected LOW-HIGH, 0 <= LOW <= HIGH <= 100");
      });
  balance
      ->add_option("--medical-kits", balanceOptions.medicalKits,
                   "the player's medical kits in every match (default: a fresh archive's)")
      ->check(CLI::Range(0, 999));
  balance->add_option("--skill", balanceOptions.skill, skillHelp)
      ->capture_default_str()
      ->check(CLI::IsMember(skillNames));
  balance->add_option("--heatmap", balanceOptions.heatmapDir,
                      "write a heat map per map and mode (where enemies and the player fell) into this folder");
  balance->add_option("--timeout", balanceOptions.timeoutSeconds, "wall seconds after which a match counts as hung")
      ->capture_default_str()
      ->check(CLI::Range(1, 3600));

  auto* content = cli.add_subcommand("content", "work with the content folder");
  // Exactly one subcommand is required, so a bare `content` is a usage error and does not reach
  // the dispatch below.
  content->require_subcommand(1);
  auto* check = content->add_subcommand("check", "load every scene, template and record and resolve references");

  auto* profile = cli.add_subcommand(
      "profile", "log in and show the online identity next to the local archive; or work on the stored preferences");
  // None or one: a bare `profile` shows the identity. It also counts as given when `dump` or
  // `reset` follows it, so the dispatch must test those two first.
  profile->require_subcommand(0, 1);
  bool profileJson = false;
  profile->add_flag("--json", profileJson, "print the identity and the archive as one JSON object");
  auto* dump = profile->add_subcommand("dump", "print every stored preference, sorted");
  bool withKinds = false;
  dump->add_flag("--kinds", withKinds, "show each value's kind");
  auto* reset = profile->add_subcommand(
      "reset", "delete every stored preference (the next start restores the cloud record unless --cloud)");
  bool resetCloud = false;
  reset->add_flag("--cloud", resetCloud,
                  "also overwrite this device's cloud record and board values on the backend (--backend, else the "
                  "data folder's embedded one), so the next start begins from scratch");

  auto* backend = cli.add_subcommand(
      "backend", "the backend service: serve it over HTTP, fill a database, or put a server under load");
  backend->require_subcommand(1);
  auto* load = backend->add_subcommand("load", "simulated devices play against a running server; prints its figures");
  LoadOptions loadOptions;
  load->add_option("--url", loadOptions.url, "the server (http://host:port)")->required();
  load->add_option("--clients", loadOptions.clients, "simulated devices, each on a connection of its own")
      ->capture_default_str();
  load->add_option("--duration", loadOptions.duration, "seconds to run")->capture_default_str();
  load->add_option("--mix", loadOptions.mix, fmt::format("weights of the steps (default {})", DefaultLoadMix()));
  load->add_flag("--verify", loadOptions.verify, "then read back every acknowledged write; exit 1 if one is missing");
  load->add_flag("--json", loadOptions.json, "print the figures as one JSON object");
  auto* serve = backend->add_subcommand("serve", "serve the backend as JSON over HTTP until SIGINT or SIGTERM");
  // The loopback address keeps the server reachable from this machine alone unless --host says
  // otherwise.
  std::string serveHost = "127.0.0.1";
  int servePort = 0;
  // Shared by `serve` and `seed`. `serve` requires it, while for `seed` an empty path means the
  // file in the data folder.
  fs::path backendDb;
  serve->add_option("--host", serveHost, "address to listen on")->capture_default_str();
  serve->add_option("--port", servePort, "port to listen on")->required()->check(CLI::Range(1, 65535));
  serve
      ->add_option("--db", backendDb,
                   "the database: a SQLite file (created when missing, one server at a time) or a PostgreSQL "
                   "URL, postgresql://... (shared by any number of servers)")
      ->required();
  auto* seed = backend->add_subcommand("seed", "add synthetic players to a backend database");
  int seedPlayers = 0;
  seed->add_option("--players", seedPlayers, "players to add")->required()->check(CLI::Range(1, 10000000));
  seed->add_option("--db", backendDb, "the database file or PostgreSQL URL (default: the data folder's file)");

  auto* leaderboard = cli.add_subcommand(
      "leaderboard", "log in and print a global leaderboard and the own rank as the leaderboard window shows them");
  std::string boardName = ToString(LeaderBoardType::HeadShot);
  std::vector<std::string> boardNames;
  for (LeaderBoardType type : EnumValues<LeaderBoardType>()) {
    // Null is an enumerator but not a board to show, so it is neither offered nor accepted.
    if (type != LeaderBoardType::Null) boardNames.emplace_back(ToString(type));
  }
  leaderboard->add_option("--board", boardName, fmt::format("one of {}", fmt::join(boardNames, ", ")))
      ->capture_default_str()
      ->check(CLI::IsMember(boardNames));
  bool leaderboardJson = false;
  leaderboard->add_flag("--json", leaderboardJson, "print the rows and the own row as one JSON object");

  auto* play = cli.add_subcommand("play", "play a whole session by taps, from the splash through lobby and matches");
  PlayOptions playOptions;
  play->add_option("--matches", playOptions.matches, "matches to play")
      ->capture_default_str()
      ->check(CLI::Range(1, 10000));
  play->add_option("--script", playOptions.scriptFile,
                   "a file of menu steps played before each match instead of the autopilot's choices: "
                   "'tap PATH' or 'wait SECONDS' a line");
  play->add_flag("--json", playOptions.json, "print one JSON object per match");
  play->add_flag("!--no-shop", playOptions.shop, "the autopilot leaves the shop alone between matches");
  play->add_flag("--window", playOptions.window,
                 "watch the session in a window, the autopilot pressing every button (needs a display)");
  play->add_option("--screenshot", playOptions.windowOptions.screenshotDir,
                   "with --window: write the window's frames as PNGs into this folder");
  play->add_option("--every", playOptions.windowOptions.screenshotEvery, "seconds between screenshots")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  play->add_flag("!--fast", playOptions.windowOptions.paced,
                 "in a window: draw frames as fast as they come instead of at the game's own pace");
  play->add_option("--days", playOptions.days,
                   "simulated days, a day apart on the device clock: each day the sign-in gift and the free "
                   "draw are taken, then the matches are played")
      ->check(CLI::Range(1, 3650));

  auto* show = cli.add_subcommand("show", "open one menu window headless and print it as the player sees it");
  std::string showWindow;
  // A name without dashes makes this a positional argument. It has no membership check, so an
  // unknown window name is passed on to RunShow.
  show->add_option("WINDOW", showWindow, fmt::format("one of {}", fmt::join(ShowableWindows(), ", ")))->required();
  bool showJson = false;
  show->add_flag("--json", showJson, "print the window as one JSON object");

  auto* notifications = cli.add_subcommand("notifications", "list the local notifications kept in the data folder");
  bool notificationsJson = false;
  notifications->add_flag("--json", notificationsJson, "print them as one JSON object");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version are successes; every other parse failure is a usage error.
    if (e.get_exit_code() == 0) return cli.exit(e, out, err);
    // Used for its message alone; the library's own exit code is dropped in favour of 2.
    cli.exit(e, out, err);
    return 2;
  }

  // Reached because require_subcommand accepts zero commands, which lets this message list them.
  if (cli.get_subcommands().empty()) {
    fmt::print(
        err,
        "korvadine: a command is required (run, match, balance, demo, content, profile, leaderboard, notifications, "
        "backend, show, play)\n"
        "Run with --help for more information.\n");
    return 2;
  }
  // Checked for every command, the default folder too: each of them reads or makes the folder.
  if (const std::optional<fs::path> file = FileInFolderPath(options.data)) {
    fmt::print(err, "korvadine: --data {}: {} is a file, not a folder\nRun with --help for more information.\n",
               options.data.string(), file->string());
    return 2;
  }
  // Dereferencing a subcommand tests whether it was given on the command line; the dispatch below
  // relies on this throughout.
  const bool playing = *run || *match;
  // The enum parse can be dereferenced without a test, as the option accepts only names that
  // ToString produced for the playable modes. The board name and the balance modes rely on the
  // same rule.
  if (playing) matchOptions.mode = *ParseEnum<GameType>(modeName);
  // The main job starts as a phone does.
  if (*run) matchOptions.fromSplash = true;
  // For a mode with 5 maps, 0 and 6 are both refused. This comes before Boot, so a wrong number
  // costs no start-up.
  if (playing && (matchOptions.map < 1 || matchOptions.map > ModeOf(matchOptions.mode).mapCount)) {
    fmt::print(err, "korvadine {}: --map must be 1..{} for {}\n", *run ? "run" : "match",
               ModeOf(matchOptions.mode).mapCount, ToString(matchOptions.mode));
    return 2;
  }

  // Must come before the test of *profile further down, which is true for `profile dump` as well.
  if (*dump) return DumpProfile(options.data, withKinds, out, err);
  if (*balance) {
    for (const auto& name : balanceModes) balanceOptions.modes.push_back(*ParseEnum<GameType>(name));
    // Made absolute so that it names the same folder in the match processes whatever their working
    // folder is.
    balanceOptions.content = fs::absolute(options.content);
    // A non-empty band has passed the option's check. An empty one leaves expectWin unset, so no
    // row is judged.
    if (!balanceBand.empty()) balanceOptions.expectWin = ParseWinBand(balanceBand);
    return RunBalance(balanceOptions, out, err);
  }
  if (*reset) {
    // Goes on only when the local reset succeeded and --cloud was given. Control then passes the
    // tests below, boots a runtime on the emptied store and ends at ForgetCloudRecord.
    if (const int code = ResetProfile(options.data, resetCloud, out, err); code != 0 || !resetCloud) return code;
  }
  if (*load) return RunBackendLoad(loadOptions, options.content, out, err);
  if (*serve || *seed) {
    if (backendDb.empty()) backendDb = options.data / services::backend::BackendSettings::kDatabaseFile;
    // A new database may go into a folder that does not exist yet, as a data folder does.
    std::error_code ec;
    if (backendDb.has_parent_path() && !services::backend::IsPostgresUrl(backendDb.string())) {
      // Taking ec keeps a failure from throwing, which matters because this part of RunCli is
      // outside a try block.
      fs::create_directories(backendDb.parent_path(), ec);
    }
    if (*serve) {
      // Of the backend settings the server takes only the ticket lifetime; the others do not reach
      // it.
      const std::int64_t ticketLifetime = ParseBackendOptions(options.backend, options.backendSettings).ticketLifetime;
      return RunBackendServe(serveHost, servePort, backendDb, options.content, ticketLifetime, out, err);
    }
    return RunBackendSeed(seedPlayers, backendDb, options.content, options.seed, out, err);
  }
  if (*notifications) {
    // Read on the device clock the run pins, as the game that scheduled them would.
    engine::DeviceFacts facts;
    ApplyDeviceOption(options.device, facts);
    return ListNotifications(options.data, engine::Device(facts).Now(), notificationsJson, out, err);
  }

  // These start the game only to read from it; its start re-arms the reminders, which must not
  // touch the schedule a real start left.
  options.keepSchedule = *profile || *leaderboard || *show;
  // keepSchedule has to be set before this call, because MakeConfig reads it while the runtime is
  // being built.
  auto runtime = Boot(options, err);
  if (!runtime) return 1;
  try {
    if (*demo) return RunDemo(*runtime, demoSeconds, out);
    if (playing) {
      // The game does not start on settings it cannot use.
      try {
        // Called for the exception it may throw; the result is not used. It runs after Boot
        // because the --setting overrides travel in the runtime's configuration.
        BuildSettings::Current();
      } catch (const BuildSettingsError& e) {
        fmt::print(err, "korvadine: the build settings cannot be used:\n{}\n", e.what());
        return 1;
      }
      return RunMatch(*runtime, matchOptions, out, err);
    }
    // Stands before the test of *profile, which is also true here and would otherwise print the
    // identity instead of forgetting the record.
    if (*reset) return ForgetCloudRecord(*runtime, out, err);
    if (*leaderboard)
      return RunLeaderboard(*runtime, *ParseEnum<LeaderBoardType>(boardName), leaderboardJson, out, err);
    if (*profile) return RunProfileShow(*runtime, profileJson, out);
    if (*show) return RunShow(*runtime, showWindow, showJson, out, err);
    if (*play) {
      try {
        // The same guard as for a single match: `run`, `match` and `play` have it, while the
        // commands that only inspect something start without it.
        BuildSettings::Current();
      } catch (const BuildSettingsError& e) {
        fmt::print(err, "korvadine: the build settings cannot be used:\n{}\n", e.what());
        return 1;
      }
      return RunPlay(*runtime, playOptions, out, err);
    }
    if (*check) {
      const ContentReport report = CheckContent(*runtime);
      // Errors go to the error stream and the summary to standard output, so the summary can be
      // piped alone. A single error is enough for exit code 1.
      for (const auto& e : report.errors) fmt::print(err, "error: {}\n", e);
      fmt::print(out, "{}\n", report.Summary());
      return report.errors.empty() ? 0 : 1;
    }
  } catch (const std::exception& e) {
    fmt::print(err, "korvadine: {}\n", e.what());
    return 1;
  }
  // Each command declared above has returned by now. A new command added without a branch of its
  // own would end here, with 2 and no message.
  return 2;
}

}  // namespace korvadine::app
