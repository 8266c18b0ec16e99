/*
 * Runs the game's online side from the command line and prints the outcome: a leaderboard, the
 * player's profile, or a reset of the cloud record. The first two boot the persistent objects and
 * the start scene, let the game log in by itself, then read the result from the window's widgets
 * or from the manager and the archive. The reset skips that boot and sends its own requests
 * through the backend client. Waiting goes through RunUntilWall, which keeps stepping the runtime
 * until a condition holds or real time runs out, so a finished wait does not by itself mean
 * success.
 */
#include "app/online_command.h"

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <fmt/ostream.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "app/match_command.h"
#include "engine/types.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_driver.h"
#include "game/boot/loading_scenes_manager.h"
#include "game/core/archive_data.h"
#include "game/core/game_config.h"
#include "game/core/game_const.h"
#include "game/core/mode_table.h"
#include "game/online/game_play_data.h"
#include "game/online/leader_board.h"
#include "game/online/leader_board_item.h"
#include "game/online/play_fab_manager.h"
#include "game/ui/ui_main_controller.h"
#include "services/backend/backend_client.h"

namespace korvadine::app {

namespace {

using namespace std::chrono_literals;
namespace backend = services::backend;

// Long enough for a login burst over a slow link; the HTTP transport gives up on a dead server
// well before it.
constexpr auto kLoginWall = 20s;

// Idle says only that no request is open; a failed request leaves the client as idle as an
// answered one.
bool BackendIdle(engine::Runtime& rt) { return backend::BackendClient::Of(rt).RequestsInFlight() == 0; }

// The persistent objects started, the login and everything it asks for answered (or failed).
// False when the game has no backend component.
bool StartAndLogIn(engine::Runtime& rt) {
  StartPersistentObjects(rt);
  rt.LoadScene(LoadingScenesManager::GetInstance()->s_StartScene);
  rt.Step();
  // Looked at only after the scene load and one frame. The callers rely on this check before they
  // use the manager.
  if (!PlayFabManager::instance) return false;
  // The result of the wait is dropped: a login that failed or ran out of time still returns true,
  // so callers ask IsLoginedPlayFab when it matters.
  RunUntilWall(
      rt, [&] { return BackendIdle(rt); }, kLoginWall);
  return true;
}

// Names the backend for messages: the URL over HTTP, otherwise the path of the database file in
// the data folder.
std::string BackendName(engine::Runtime& rt) {
  const backend::BackendSettings& settings = backend::BackendClient::Of(rt).settings();
  if (settings.transport == backend::TransportKind::Http) return settings.url;
  return fmt::format("embedded, {}", (rt.config().dataFolder / backend::BackendSettings::kDatabaseFile).string());
}

// A missing object or one without a Text gives an empty string, so callers can pass a widget
// lookup straight in.
std::string Seen(const engine::GameObject* o) {
  const auto* text = o ? o->GetComponent<engine::ui::Text>() : nullptr;
  return text ? text->PlainText() : std::string();
}
// Checks the whole hierarchy, so a widget under a switched-off parent counts as hidden.
bool Shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }

// Holds a row as the window displays it. Rank and value stay text, because they are copied from
// widgets and not parsed.
struct ShownRow {
  std::string rank;
  std::string name;
  std::string value;
  std::string country;  // empty: no flag shown
  bool self = false;
};

std::vector<ShownRow> ReadRows(const LeaderBoard& window) {
  std::vector<ShownRow> rows;
  for (const LeaderBoardItem* item : window.Rows()) {
    // Inactive row objects are left out, so the result can be shorter than window.Rows().
    if (!item->gameObject().activeInHierarchy()) continue;
    ShownRow row{Seen(item->WidgetObject(LeaderBoardItem::kTextRank)),
                 Seen(item->WidgetObject(LeaderBoardItem::kTextName)),
                 Seen(item->WidgetObject(LeaderBoardItem::kTextKillNum)),
                 {},
                 Shown(item->WidgetObject(LeaderBoardItem::kImageSelfTips))};
    const auto* flag = item->WidgetObject(LeaderBoardItem::kImageCountry)->GetComponent<engine::ui::Image>();
    // The flag is a picture with no text to read, so the code comes from the row's data, and only
    // while the image is enabled; otherwise country stays empty and the table prints a dash.
    if (flag && flag->enabled() && item->Info()) row.country = item->Info()->countryCode;
    rows.push_back(std::move(row));
  }
  return rows;
}

// The tab the player taps for a board; the menu opens the window on the head-shot board.
LeaderBoard::Widget TabOf(LeaderBoardType board) {
  switch (board) {
    case LeaderBoardType::Kill: return LeaderBoard::kKillBtn;
    case LeaderBoardType::Defuse: return LeaderBoard::kDefuseBtn;
    default: return LeaderBoard::kHeadShotBtn;
  }
}

// Owns the replies of requests the command makes itself, outside the game.
class CommandReplies : public engine::Component {};

}  // namespace

// Steps the runtime until pred holds, and returns false if the wall time runs out first. The limit
// is real time on a steady clock, so neither game time nor a change of the system clock affects
// it. pred is tested before the clock: a condition that already holds returns true without a step,
// even with a wall of zero. The limit is checked between steps, so a slow step can overrun it.
bool RunUntilWall(engine::Runtime& rt, const std::function<bool()>& pred, std::chrono::milliseconds wall) {
  const auto until = std::chrono::steady_clock::now() + wall;
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    rt.Step();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Gives open requests up to ten seconds to finish, and returns at once without a login. The caller
// is not told whether the time ran out.
void SettleBackend(engine::Runtime& rt) {
  if (!backend::BackendClient::Of(rt).IsClientLoggedIn()) return;
  RunUntilWall(
      rt, [&] { return BackendIdle(rt); }, 10s);
}

// Drives the real leaderboard window as a player would, then reports what its widgets show, so the
// output follows the window's own formatting. A step that fails writes one message to err and
// returns 1, and nothing has gone to out by then.
int RunLeaderboard(engine::Runtime& rt, LeaderBoardType board, bool json, std::ostream& out, std::ostream& err) {
  if (!StartAndLogIn(rt)) {
    fmt::print(err, "korvadine leaderboard: the persistent objects have no backend component\n");
    return 1;
  }
  UIMainController* menu = UIMainController::GetInstance();
  if (!menu) {
    fmt::print(err, "korvadine leaderboard: the menu scene has no window controller\n");
    return 1;
  }
  menu->Push(UIType::LeaderBoard);
  // Read after Push, because it is the push that opens the window.
  LeaderBoard* window = LeaderBoard::Instance.get();
  if (!window) {
    fmt::print(err, "korvadine leaderboard: the leaderboard window did not open\n");
    return 1;
  }
  // Puts the window on the head-shot board first, so a tab needs a tap only for another board.
  window->OnEnableChooseHeadShot();
  if (board != LeaderBoardType::HeadShot &&
      !engine::ui::Tap(rt, engine::detail::ObjectPath(window->WidgetObject(TabOf(board))))) {
    fmt::print(err, "korvadine leaderboard: the {} tab cannot be tapped\n", ToString(board));
    return 1;
  }
  const auto waiting = [&] { return Shown(window->WidgetObject(LeaderBoard::kDownLoadTips)); };
  // A failed page leaves the window waiting until the next tab click, as a missing login does.
  RunUntilWall(
      rt, [&] { return BackendIdle(rt); }, kLoginWall);
  // The window's own waiting sign decides, not the result of the wait above, since the backend
  // also falls idle after a failure. The login state then picks the message: logged in means the
  // page did not come, otherwise the window is still waiting for a login.
  if (waiting()) {
    if (PlayFabManager::instance->IsLoginedPlayFab()) {
      fmt::print(err, "korvadine leaderboard: the board did not arrive from {} (see --log)\n", BackendName(rt));
    } else {
      fmt::print(err, "korvadine leaderboard: offline, the window waits for a login to {} (see --log)\n",
                 BackendName(rt));
    }
    return 1;
  }

  const std::vector<ShownRow> rows = ReadRows(*window);
  const bool ownShown = Shown(window->WidgetObject(LeaderBoard::kSelfRankItem));
  const std::string title = Seen(window->WidgetObject(LeaderBoard::kTitleText));
  // Filled even when the player's own row is hidden; ownShown decides below whether it is printed.
  const ShownRow own{Seen(window->WidgetObject(LeaderBoard::kSelfRankText)),
                     Seen(window->WidgetObject(LeaderBoard::kSelfNameText)),
                     Seen(window->WidgetObject(LeaderBoard::kSelfValueText)),
                     {},
                     true};
  if (json) {
    // The ordered type keeps the keys as written here. Starting rows as an array makes an empty
    // board print [] and not null.
    nlohmann::ordered_json doc = {{"board", ToString(board)}, {"title", title}, {"rows", nlohmann::json::array()}};
    for (const ShownRow& r : rows) {
      doc["rows"].push_back(
          {{"rank", r.rank}, {"name", r.name}, {"value", r.value}, {"country", r.country}, {"self", r.self}});
    }
    // A hidden own row becomes null, so the key is present either way.
    doc["own"] = ownShown ? nlohmann::ordered_json{{"rank", own.rank}, {"name", own.name}, {"value", own.value}}
                          : nlohmann::ordered_json(nullptr);
    fmt::print(out, "{}\n", doc.dump());
    return 0;
  }
  fmt::print(out, "{} ({} {}, backend {})\n", title, rows.size(), rows.size() == 1 ? "row" : "rows", BackendName(rt));
  if (rows.empty()) fmt::print(out, "Nobody is on this board yet.\n");
  for (const ShownRow& r : rows) {
    // The widths are minimums: a name longer than 26 characters pushes the rest of its line to the
    // right and is not cut.
    fmt::print(out, "{:>5}  {:<26} {:>8}  {:<7}{}\n", r.rank, r.name, r.value, r.country.empty() ? "-" : r.country,
               r.self ? " <- you" : "");
  }
  if (ownShown) fmt::print(out, "Your rank: {}  {}  {}\n", own.rank, own.name, own.value);
  return 0;
}

// Being offline is a result here, not an error: the local archive is printed either way and the
// exit code is 0.
int RunProfileShow(engine::Runtime& rt, bool json, std::ostream& out) {
  const bool hasManager = StartAndLogIn(rt);
  PlayFabManager* manager = PlayFabManager::instance.get();
  // hasManager is tested first, so the manager is not touched when there is none.
  const bool online = hasManager && manager->IsLoginedPlayFab();
  ArchiveData* archive = ArchiveData::GetInstance();

  // entry points at data obtained from the manager and is not owned here. Null means no rank to
  // show, which prints as --- in the text and null in the JSON.
  struct OwnRank {
    std::string board;
    const PlayFabPlayerInfo* entry;
  };
  // The order matters: the entries are filled in below by index, so moving a board here means
  // moving its lookup too.
  std::array<OwnRank, 3> ranks{{{std::string(ToString(LeaderBoardType::HeadShot)), nullptr},
                                {std::string(ToString(LeaderBoardType::Kill)), nullptr},
                                {std::string(ToString(LeaderBoardType::Defuse)), nullptr}}};
  if (online) {
    ranks[0].entry = manager->GetSelfHeadShotRankInfo();
    ranks[1].entry = manager->GetSelfKillRankInfo();
    ranks[2].entry = manager->GetSelfDefuseRankInfo();
  }

  nlohmann::ordered_json levels = nlohmann::ordered_json::object();
  for (GameType mode : GamePlayData::levelListModes) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // Maps count from 1 while the list counts from 0: with a mapCount of 3, the level of map 3 is
    // the list's third value, at index 2.
    for (int map = 1; map <= ModeOf(mode).mapCount; ++map) {
      list.push_back(archive->GetMapLevel(ModeMapButtonName(mode, map), mode));
    }
    levels[ToString(mode)] = std::move(list);
  }
  nlohmann::ordered_json local = {
      {"coins", archive->GetPlayerMoney()},   {"saved_version", archive->GetLocalSavedVersion()},
      {"kills", archive->GetKillNum()},       {"headshots", archive->GetHeadshotNum()},
      {"defused", archive->GetDefuseNum()},   {"medical_kits", archive->GetPlayerMedicalKitNum()},
      {"grenades", archive->GetGrenadeNum()}, {"map_levels", levels},
  };
  nlohmann::ordered_json identity = {{"online", online}, {"backend", BackendName(rt)}};
  // Without a manager, identity holds only online and backend. The text output reads the other
  // keys under the same condition, and the two have to stay in step.
  if (hasManager) {
    identity["player_id"] = manager->GetSelfPlayFabId();
    identity["display_name"] = manager->GetSelfDisPlayName();
    identity["head_icon"] = archive->GetSelfHeadSpriteIndex();
    identity["country"] = archive->GetSelfCountryCode();
    // Null when offline, so a reader can tell a missing version from version 0.
    identity["cloud_version"] = online ? nlohmann::ordered_json(manager->playfabDataSavedVersion) : nullptr;
    nlohmann::ordered_json own = nlohmann::ordered_json::object();
    for (const OwnRank& r : ranks) {
      own[r.board] = r.entry ? nlohmann::ordered_json{{"rank", r.entry->_rank}, {"value", r.entry->_maxRankItemCount}}
                             : nlohmann::ordered_json(nullptr);
    }
    identity["ranks"] = std::move(own);
  }

  if (json) {
    fmt::print(out, "{}\n", nlohmann::ordered_json{{"identity", identity}, {"archive", local}}.dump());
    return 0;
  }
  if (online) {
    fmt::print(out, "Online: logged in to {}\n", identity["backend"].get<std::string>());
  } else {
    fmt::print(out, "Online: offline, no login to {} (the archive below is this device's alone)\n",
               identity["backend"].get<std::string>());
  }
  if (hasManager) {
    const std::string country = identity["country"].get<std::string>();
    fmt::print(out, "  player id     {}\n  display name  {}\n  head icon     {}\n  country       {}\n",
               identity["player_id"].get<std::string>(), identity["display_name"].get<std::string>(),
               identity["head_icon"].get<int>(), country.empty() ? "-" : country);
    for (const OwnRank& r : ranks) {
      if (r.entry) {
        fmt::print(out, "  {:<13} rank {} with {}\n", r.board, r.entry->_rank, r.entry->_maxRankItemCount);
      } else {
        fmt::print(out, "  {:<13} ---\n", r.board);
      }
    }
    if (online) fmt::print(out, "  cloud record  version {}\n", manager->playfabDataSavedVersion);
  }
  fmt::print(out, "Local archive ({}):\n", rt.config().dataFolder.string());
  fmt::print(out,
             "  coins {}, saved version {}\n  kills {}, headshots {}, bombs defused {}\n"
             "  medical kits {}, grenades {}\n",
             local["coins"].get<int>(), local["saved_version"].get<int>(), local["kills"].get<int>(),
             local["headshots"].get<int>(), local["defused"].get<int>(), local["medical_kits"].get<int>(),
             local["grenades"].get<int>());
  // local was given a copy of levels, so this object is still complete here.
  for (const auto& [mode, list] : levels.items()) {
    std::vector<int> values = list.get<std::vector<int>>();
    fmt::print(out, "  {:<7} map levels {}\n", mode, fmt::join(values, ", "));
  }
  return 0;
}

// Logs in, then overwrites the cloud record and the board values; it deletes nothing. Both writes
// wait for a successful login. Returns 0 when the writes went through or the device has no
// account, and 1 for a failed or unanswered request.
int ForgetCloudRecord(engine::Runtime& rt, std::ostream& out, std::ostream& err) {
  backend::BackendClient& client = backend::BackendClient::Of(rt);
  CommandReplies* owner = rt.CreateGameObject("CommandReplies")->AddComponent<CommandReplies>();
  const std::string where = BackendName(rt);
  // Each request's failure, or none once all have succeeded; empty while one is on its way.
  std::vector<std::optional<backend::BackendError>> answers;
  // expected is the running total of replies, not the number of new ones: 1 after the login, 3
  // once both writes have been answered as well.
  auto answered = [&](std::size_t expected) {
    return RunUntilWall(
        rt, [&] { return answers.size() == expected; }, kLoginWall);
  };
  // Stores the error of any kind of result; a success stores an empty optional, so it still counts
  // as an answer.
  auto keep = [&]<class T>(backend::Result<T> r) { answers.push_back(r.error); };

  std::string playerId;
  client.LoginWithCustomId(
      {.customId = rt.device().facts().uniqueId, .createAccount = false},
      backend::BackendReply<backend::LoginResult>(*owner, [&](backend::Result<backend::LoginResult> r) {
        // The id is taken before r is moved into keep.
        if (r.ok()) playerId = r.value->playFabId;
        keep(std::move(r));
      }));
  if (!answered(1)) {
    fmt::print(err,
               "korvadine profile reset --cloud: {} did not answer the login; the cloud record is unchanged and the "
               "next start brings it back\n",
               where);
    return 1;
  }
  if (answers[0]) {
    if (answers[0]->code == backend::ErrorCode::AccountNotFound) {
      fmt::print(out, "profile reset --cloud: this device has no account on {}; nothing to forget\n", where);
      return 0;
    }
    fmt::print(err,
               "korvadine profile reset --cloud: the login to {} failed: {}; the cloud record is unchanged and the "
               "next start brings it back\n",
               where, answers[0]->GenerateErrorReport());
    return 1;
  }

  // The game's own record of a fresh archive: the next start takes it as the newer copy.
  backend::UpdateUserDataRequest record;
  record.data[std::string(PlayFabManager::kCloudRecordKey)] = GamePlayData::BuildRecordText(1);
  client.UpdateUserData(record, backend::BackendReply<backend::UpdateUserDataResult>(*owner, keep));
  backend::UpdatePlayerStatisticsRequest boards;
  for (LeaderBoardType type : EnumValues<LeaderBoardType>()) {
    // Null is not a board, so it gets no statistic; the other types are set to 0 in a single
    // request.
    if (type != LeaderBoardType::Null)
      boards.statistics.push_back({std::string(PlayFabManager::StatisticName(type)), 0});
  }
  // Sent without waiting for the record's reply, so the two answers may arrive in either order.
  // Neither write is undone if the other fails, which is why the messages below say only that the
  // record may come back.
  client.UpdatePlayerStatistics(boards, backend::BackendReply<backend::UpdatePlayerStatisticsResult>(*owner, keep));
  if (!answered(3)) {
    fmt::print(err, "korvadine profile reset --cloud: {} did not answer; the cloud record may come back\n", where);
    return 1;
  }
  // The login's entry is known to be empty by now, so a failure found here belongs to one of the
  // writes. Only the first one stored is reported.
  for (const auto& failure : answers) {
    if (!failure) continue;
    fmt::print(err, "korvadine profile reset --cloud: {} refused: {}; the cloud record may come back\n", where,
               failure->GenerateErrorReport());
    return 1;
  }
  fmt::print(out,
             "profile reset --cloud: player {} on {} now holds a fresh record and 0 on every board; the next "
             "start begins from scratch\n",
             playerId, where);
  return 0;
}

}  // namespace korvadine::app
