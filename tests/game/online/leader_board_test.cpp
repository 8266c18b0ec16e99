/*
 * Drives the leaderboard window against the embedded backend and reads it back the way a player
 * would. Players are seeded through the client the game uses; then the menu is opened, tabs and
 * buttons are tapped through the UI driver, and the visible rows are compared as text. Seeding,
 * the manager and the window share the client's single login, so seeding in the middle of a test
 * has to give the game its login back. A separate fixture checks which head picture a player id
 * leads to, on a catalogue it writes itself.
 */
#include "game/online/leader_board.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/runtime.h"
#include "engine/types.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_driver.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "game/core/resource_manager.h"
#include "game/online/leader_board_item.h"
#include "game/online/play_fab_manager.h"
#include "game/ui/ui_main_controller.h"
#include "game/ui/ui_window_manager.h"
#include "services/backend/backend_client.h"
#include "tests/common/test_runtime.h"
#include "tests/game/shipped_content_test.h"
#include "tests/services/web/picture_server.h"

namespace korvadine::test {
namespace {

namespace backend = services::backend;

// Statistic names as the game posts and requests them; a player seeded under another name would
// not appear on the window's boards.
constexpr const char* kHeadShotBoard = "GlobalHeadShotLeaderboard_MaxNum_2";
constexpr const char* kKillBoard = "GlobalKillLeaderboard_MaxNum_2";
constexpr const char* kDefuseBoard = "GlobalDefuseLeaderBoard_2";
// Has to equal the device id the fixture's runtime logs in with. Seeding under it fills the
// player's own account, which is how a test gets an own row.
constexpr const char* kOwnDevice = "editor-device-0001";

// Owns the replies of the players the test puts on the boards.
class Seeder : public engine::Component {};

// Filled by position in the tests: {"other-a", "Gunner", 4, 40, 1} means 4 headshots, 40 kills and
// 1 defuse. A total of 0 is not posted, which leaves the player off that board.
struct Player {
  std::string customId;
  std::string name;  // empty: never named
  int headShots = 0;
  int kills = 0;
  int defuses = 0;
};

// Other players (and the player's own account) put on the embedded backend through the same
// client the game uses, then the menu with the leaderboard window opened as the lobby does.
class LeaderBoardTest : public ShippedContentTest {
 protected:
  void SetUp() override {
    ShippedContentTest::SetUp();
    engine::GameObject* holder = rt().CreateGameObject("Seeder");
    // Open loads another scene, and some tests seed again after that. Without this the holder
    // would go with the old scene, and the replies bound to it would not be delivered.
    rt().DontDestroyOnLoad(holder);
    seeder_ = holder->AddComponent<Seeder>();
  }

  // Logs in as the player, names them, posts their totals; answers the backend id. The client
  // keeps one login, so a game already logged in is logged back in as itself.
  std::string Seed(const Player& p) {
    auto& client = backend::BackendClient::Of(rt());
    // Has to be asked before the login below, which replaces the game's login.
    const bool gameLoggedIn = client.IsClientLoggedIn();
    std::string id;
    // A failed login yields "?", so the wait ends at once instead of running into its limit.
    client.LoginWithCustomId({p.customId, true}, backend::BackendReply<backend::LoginResult>(*seeder_, [&id](auto r) {
                               id = r.value ? r.value->playFabId : "?";
                             }));
    EXPECT_TRUE(rt().RunUntil([&] { return !id.empty(); }, 5));
    // Requests still unanswered. Each is counted before it is sent, so the counter reaches 0 only
    // after the last answer. Refused requests count down too, so a rejected name or total does not
    // show up here.
    int pending = 0;
    if (!p.name.empty()) {
      ++pending;
      client.UpdateUserTitleDisplayName(
          {p.name}, backend::BackendReply<backend::UpdateDisplayNameResult>(*seeder_, [&pending](auto) { --pending; }));
    }
    Post(kHeadShotBoard, p.headShots, pending);
    Post(kKillBoard, p.kills, pending);
    Post(kDefuseBoard, p.defuses, pending);
    EXPECT_TRUE(rt().RunUntil([&] { return pending == 0; }, 5));
    client.ForgetAllCredentials();
    // Without this, a refresh later in the test would reach the backend with no login.
    if (gameLoggedIn) {
      bool back = false;
      client.LoginWithCustomId({kOwnDevice, true},
                               backend::BackendReply<backend::LoginResult>(*seeder_, [&back](auto) { back = true; }));
      EXPECT_TRUE(rt().RunUntil([&] { return back; }, 5));
    }
    return id;
  }
  // Zero or less sends nothing, because an entry with value 0 would still be an entry, and the
  // tests for empty boards need none.
  void Post(const char* board, int value, int& pending) {
    if (value <= 0) return;
    ++pending;
    backend::UpdatePlayerStatisticsRequest request;
    request.statistics.push_back({board, value});
    backend::BackendClient::Of(rt()).UpdatePlayerStatistics(
        request,
        backend::BackendReply<backend::UpdatePlayerStatisticsResult>(*seeder_, [&pending](auto) { --pending; }));
  }

  // The backend component logged in (or its login failing, or answered only after
  // `loginLatency` seconds), the menu scene, the window open on the head-shot board.
  void Open(bool login = true, double loginLatency = 0) {
    auto& client = backend::BackendClient::Of(rt());
    backend::BackendSettings settings = client.settings();
    // Set on the client's settings as a whole, while the latency below belongs to the login
    // operation alone. Players therefore have to be seeded before Open(false).
    if (!login) settings.failure = 1.0;
    settings.latencyOf[static_cast<std::size_t>(backend::Operation::LoginWithCustomId)] = loginLatency;
    // Done before the manager is created, so that its login already meets these settings.
    client.Configure(settings);
    engine::GameObject* holder = rt().CreateGameObject("PlayFabManager");
    holder->AddComponent<PlayFabManager>();
    // The manager has to survive the scene load that follows; the window finds it through
    // PlayFabManager::instance.
    rt().DontDestroyOnLoad(holder);
    rt().LoadScene("Start");
    // Lets the new scene come up before its UIMainController is used below.
    rt().Step();
    // A failing or delayed login is not waited for, since those tests look at the window while it
    // is still waiting.
    if (login && loginLatency == 0) {
      // Fatal assertions leave only this function, so tests call Open inside
      // ASSERT_NO_FATAL_FAILURE to stop as well.
      ASSERT_TRUE(rt().RunUntil([] { return PlayFabManager::instance->IsLoginedPlayFab(); }, 5));
    }
    UIMainController::GetInstance()->Push(UIType::LeaderBoard);
    window = dynamic_cast<LeaderBoard*>(UIWindowManager::GetInstance()->GetWindow(UIType::LeaderBoard));
    ASSERT_NE(window, nullptr);
    window->OnEnableChooseHeadShot();
    // Gives the first page a second of game time to arrive and be laid out.
    rt().RunFor(1);
  }

  // Also false when the widget is missing or when one of its parents is switched off, not only
  // when the widget itself is.
  bool Shown(LeaderBoard::Widget w) { return window->WidgetObject(w) && window->WidgetObject(w)->activeInHierarchy(); }
  // Markup such as colour tags is removed, so the tests compare only the letters on screen.
  std::string Seen(engine::GameObject* o) {
    return engine::ui::StripRichText(o->GetComponent<engine::ui::Text>()->text);
  }
  std::string Seen(LeaderBoard::Widget w) { return Seen(window->WidgetObject(w)); }
  // Goes through the UI driver by object path instead of calling the button's handler, so the
  // wiring of the button is tested as well.
  bool Tap(LeaderBoard::Widget w) { return engine::ui::Tap(rt(), engine::detail::ObjectPath(window->WidgetObject(w))); }
  static const engine::ui::Image* ImageOf(engine::GameObject* o) { return o->GetComponent<engine::ui::Image>(); }
  static bool Drawn(engine::GameObject* o) { return ImageOf(o)->enabled() && ImageOf(o)->sprite != nullptr; }

  // The shown rows as the player reads them: "rank name value", a "*" after the own row.
  std::vector<std::string> Rows() {
    // Inactive row objects are passed over, because the window can hold rows that the current
    // board does not use.
    std::vector<std::string> out;
    for (LeaderBoardItem* row : window->Rows()) {
      if (!row->gameObject().activeInHierarchy()) continue;
      std::string line = Seen(row->WidgetObject(LeaderBoardItem::kTextRank)) + " " +
                         Seen(row->WidgetObject(LeaderBoardItem::kTextName)) + " " +
                         Seen(row->WidgetObject(LeaderBoardItem::kTextKillNum));
      if (row->WidgetObject(LeaderBoardItem::kImageSelfTips)->activeInHierarchy()) line += " *";
      out.push_back(line);
    }
    return out;
  }
  // Same filter and order as Rows(), so an index means the same row in both.
  std::vector<LeaderBoardItem*> ShownRows() {
    std::vector<LeaderBoardItem*> out;
    for (LeaderBoardItem* row : window->Rows())
      if (row->gameObject().activeInHierarchy()) out.push_back(row);
    return out;
  }

  Seeder* seeder_ = nullptr;
  // Null until Open succeeds. It is kept across closing and reopening, so tests that reopen the
  // window rely on getting the same object back.
  LeaderBoard* window = nullptr;
};

// The own account is seeded last with 15 headshots and still has to come third, so ranks follow
// the values 30, 20, 15, 10 and not the order of seeding.
TEST_F(LeaderBoardTest, RowsAndTheOwnRowReadAsOnTheBoard) {
  Seed({"other-alpha", "Alpha", 30});
  // The id is kept because a player without a name is listed under it.
  const std::string unnamed = Seed({"other-unnamed", "", 20});
  Seed({"other-charlie", "Charlie", 10});
  Seed({kOwnDevice, "Sniper99", 15});
  ArchiveData::GetInstance()->SetSelfCountryCode("US");
  ASSERT_NO_FATAL_FAILURE(Open());

  EXPECT_EQ(Seen(LeaderBoard::kTitleText), "Headshots");
  EXPECT_EQ(Rows(),
            (std::vector<std::string>{"1 Alpha 30", "2 " + unnamed + " 20", "3 Sniper99 15 *", "4 Charlie 10"}));
  const std::vector<LeaderBoardItem*> rows = ShownRows();
  ASSERT_EQ(rows.size(), 4u);
  const ResourceManager* resources = ResourceManager::GetInstance();
  // Badges exist for the first three ranks only; the fourth row must have its badge image switched
  // off.
  for (int rank = 1; rank <= 4; ++rank) {
    const engine::ui::Image* badge =
        ImageOf(rows[static_cast<std::size_t>(rank - 1)]->WidgetObject(LeaderBoardItem::kImageRank));
    EXPECT_EQ(badge->enabled(), rank <= 3) << rank;
    if (rank <= 3) {
      EXPECT_EQ(badge->sprite, resources->GetLeaderBoardRankIMg(rank)) << rank;
    }
  }
  EXPECT_EQ(rows[0]->GetComponent<engine::ui::Image>()->color, rows[0]->_firstColor);
  EXPECT_EQ(rows[3]->GetComponent<engine::ui::Image>()->color, rows[3]->_defaultColor);
  // The seeded players have no location, so no flag.
  EXPECT_FALSE(ImageOf(rows[0]->WidgetObject(LeaderBoardItem::kImageCountry))->enabled());

  ASSERT_TRUE(Shown(LeaderBoard::kSelfRankItem));
  EXPECT_EQ(Seen(LeaderBoard::kSelfRankText), "3");
  EXPECT_EQ(Seen(LeaderBoard::kSelfNameText), "Sniper99");
  EXPECT_EQ(Seen(LeaderBoard::kSelfValueText), "15");
  EXPECT_EQ(ImageOf(window->WidgetObject(LeaderBoard::kSelfRankImage))->sprite, resources->GetLeaderBoardRankIMg(3));
  EXPECT_EQ(ImageOf(window->WidgetObject(LeaderBoard::kSelfCountryImage))->sprite,
            resources->GetPlayerCountryImg("US"));
  // Passing false reads the stored index without raising a change event.
  const int head = PlayFabManager::instance->GetHeadIconIndex(false);
  EXPECT_EQ(ImageOf(window->WidgetObject(LeaderBoard::kSelfHeadImage))->sprite, resources->GetHeadSprite(head));
  // Index 2 is the own row, ranked third. It shows the head the player has chosen, unlike other
  // rows, whose head is picked from the id.
  EXPECT_EQ(ImageOf(rows[2]->WidgetObject(LeaderBoardItem::kImageHead))->sprite, resources->GetHeadSprite(head));
}

// The totals put Gunner first on two boards and Sapper on the third, so a tab showing another
// board's rows would be noticed. Kills are tapped first because the window opens on headshots,
// which makes each tap a real change.
TEST_F(LeaderBoardTest, EachTabShowsItsOwnBoardAndDimsTheOthers) {
  Seed({"other-a", "Gunner", 4, 40, 1});
  Seed({"other-b", "Sapper", 1, 2, 9});
  ASSERT_NO_FATAL_FAILURE(Open());

  const struct {
    LeaderBoard::Widget tab;
    const char* title;
    std::vector<std::string> rows;
  } cases[] = {
      {LeaderBoard::kKillBtn, "Kills", {"1 Gunner 40", "2 Sapper 2"}},
      {LeaderBoard::kDefuseBtn, "Bombs", {"1 Sapper 9", "2 Gunner 1"}},
      {LeaderBoard::kHeadShotBtn, "Headshots", {"1 Gunner 4", "2 Sapper 1"}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Tap(c.tab)) << c.title;
    rt().RunFor(1);
    EXPECT_EQ(Seen(LeaderBoard::kTitleText), c.title);
    EXPECT_EQ(Rows(), c.rows) << c.title;
    EXPECT_FALSE(Shown(LeaderBoard::kDownLoadTips));
    // No own entry on any board: dashes and no badge.
    EXPECT_EQ(Seen(LeaderBoard::kSelfRankText), "--");
    EXPECT_EQ(Seen(LeaderBoard::kSelfValueText), "--");
    for (LeaderBoard::Widget tab : {LeaderBoard::kHeadShotBtn, LeaderBoard::kKillBtn, LeaderBoard::kDefuseBtn}) {
      // The dimming picture is the first child of the tab button; it is off for the chosen tab and
      // on for the other two.
      const auto* overlay =
          window->WidgetObject(tab)->transform().GetChild(0)->gameObject().GetComponent<engine::ui::Image>();
      EXPECT_EQ(overlay->enabled(), tab != c.tab) << c.title;
    }
  }
}

TEST_F(LeaderBoardTest, AnEmptyBoardShowsTheNoDataTip) {
  // Only the kill board has an entry. The window opens on headshots, so the tip has to depend on
  // the board shown and not on whether the backend holds players at all.
  Seed({"other-a", "Gunner", 0, 5, 0});
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(Shown(LeaderBoard::kNullTips));
  EXPECT_FALSE(Shown(LeaderBoard::kDownLoadTips));
}

// Entries do exist on all three boards, but without a login the window cannot know. It must go on
// waiting and must not claim that there is no data.
TEST_F(LeaderBoardTest, WithoutLoginEveryTabWaits) {
  Seed({"other-a", "Gunner", 3, 3, 3});
  ASSERT_NO_FATAL_FAILURE(Open(false));
  for (LeaderBoard::Widget tab : {LeaderBoard::kKillBtn, LeaderBoard::kDefuseBtn, LeaderBoard::kHeadShotBtn}) {
    ASSERT_TRUE(Tap(tab));
    rt().RunFor(1);
    EXPECT_TRUE(Shown(LeaderBoard::kDownLoadTips));
    EXPECT_FALSE(Shown(LeaderBoard::kNullTips));
    EXPECT_TRUE(Rows().empty());
  }
}

TEST_F(LeaderBoardTest, ALoginWhileTheWindowWaitsShowsTheCurrentBoard) {
  Seed({"other-a", "Gunner", 0, 8, 0});
  // The login takes 3 seconds and Open lets about one pass, so the window is open and the tab can
  // be changed while the login is still under way.
  ASSERT_NO_FATAL_FAILURE(Open(true, 3));
  ASSERT_TRUE(Tap(LeaderBoard::kKillBtn));
  rt().Step();
  // Guards the test itself: had the login already finished, the checks below would show nothing
  // about waiting.
  ASSERT_FALSE(PlayFabManager::instance->IsLoginedPlayFab());
  EXPECT_TRUE(Shown(LeaderBoard::kDownLoadTips));
  EXPECT_TRUE(Rows().empty());
  // The waiting picture turns while the indicator shows.
  engine::Transform& picture =
      window->WidgetObject(LeaderBoard::kDownLoadTips)->GetComponentInChildren<engine::ui::Image>(true)->transform();
  const float before = picture.localEulerAngles().z;
  rt().RunFor(0.5);
  EXPECT_NE(picture.localEulerAngles().z, before);
  ASSERT_TRUE(rt().RunUntil([] { return PlayFabManager::instance->IsLoginedPlayFab(); }, 5));
  rt().RunFor(1);
  // The board chosen during the wait is the one that loads, not the headshot board the window
  // opened with.
  EXPECT_EQ(Seen(LeaderBoard::kTitleText), "Kills");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 Gunner 8"}));
  EXPECT_FALSE(Shown(LeaderBoard::kDownLoadTips));
}

// A refresh left pending when the window closed does not block the next one on any board.
TEST_F(LeaderBoardTest, RefreshAfterReopeningFetchesTheDefuseBoardAgain) {
  Seed({"other-a", "Sapper", 0, 0, 2});
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(Tap(LeaderBoard::kDefuseBtn));
  rt().RunFor(1);
  ASSERT_EQ(Rows(), (std::vector<std::string>{"1 Sapper 2"}));
  // Refresh, then leave before the page can be shown.
  ASSERT_TRUE(Tap(LeaderBoard::kSelfUpdateBtn));
  // No frame runs between the tap and this call, so the refresh is still pending when the window
  // closes.
  UIMainController::GetInstance()->Pop();
  // The answer has time to arrive while the window is closed, which is when a pending mark could
  // be left behind.
  rt().RunFor(1);
  UIMainController::GetInstance()->Push(UIType::LeaderBoard);
  ASSERT_TRUE(Tap(LeaderBoard::kDefuseBtn));
  rt().RunFor(1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 Sapper 2"}));

  // Five beats Sapper's 2, so the new page differs in both length and order from the one already
  // shown. Seeding takes over the client's login and hands it back before returning.
  Seed({"other-b", "Bomber", 0, 0, 5});
  ASSERT_TRUE(Tap(LeaderBoard::kSelfUpdateBtn));
  // Checked before another frame runs, so the tap itself has to clear the rows and show the
  // waiting tip.
  EXPECT_TRUE(Rows().empty()) << "cleared while the page is on its way";
  EXPECT_TRUE(Shown(LeaderBoard::kDownLoadTips));
  rt().RunFor(1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 Bomber 5", "2 Sapper 2"}));
}

// The second press comes while the first refresh is still running. It must neither list the player
// twice nor leave the updating mark set after the page has arrived.
TEST_F(LeaderBoardTest, RefreshPressedTwiceShowsThePageOnce) {
  Seed({"other-a", "Gunner", 0, 6, 0});
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(Tap(LeaderBoard::kKillBtn));
  rt().RunFor(1);
  ASSERT_TRUE(Tap(LeaderBoard::kSelfUpdateBtn));
  ASSERT_TRUE(Tap(LeaderBoard::kSelfUpdateBtn));
  EXPECT_TRUE(Shown(LeaderBoard::kDownLoadTips));
  rt().RunFor(1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 Gunner 6"}));
  EXPECT_FALSE(window->isUpdatingKill);
}

// An avatar that arrives for an entry is taken by the row showing that entry, on any board.
TEST_F(LeaderBoardTest, ARowOfTheDefuseBoardTakesTheArrivedAvatarOfItsEntry) {
  PictureServer server;
  server.Serve("/sapper.png", PngBytes(2, 2, {0, 90, 0, 255}));
  const std::string sapper = Seed({"other-a", "Sapper", 0, 0, 2});
  const std::string bomber = Seed({"other-b", "Bomber", 0, 0, 1});
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(Tap(LeaderBoard::kDefuseBtn));
  rt().RunFor(1);
  // Kept across the second page below, so the checks show that the rows already on screen receive
  // the picture.
  const std::vector<LeaderBoardItem*> rows = ShownRows();
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[0]->Info()->playFabId, sapper);

  // The same page again, now with avatar addresses.
  backend::LeaderboardResult page;
  // The first number is the position counted from 0, so these two are ranks 1 and 2. The second
  // address is not served, so its download fails.
  page.leaderboard = {{0, 2, sapper, "Sapper", server.Url("/sapper.png"), {}},
                      {1, 1, bomber, "Bomber", server.Url("/missing.png"), {}}};
  // Handed straight to the manager's result handler. Both players are already cached, so the lists
  // stay as they are and only the pictures are new.
  PlayFabManager::instance->GetPlayerLeaderBoardResult(page, kDefuseBoard);
  // The picture comes over a real connection, so the wait is for the result and not for a fixed
  // number of frames.
  ASSERT_TRUE(AwaitFrames(rt(), [&] { return rows[0]->Info()->playerHeadSprite != nullptr; }));
  ASSERT_NE(rows[0]->Info()->playerHeadSprite->texture, nullptr);
  EXPECT_EQ(rows[0]->Info()->playerHeadSprite->texture->width, 2);
  // The row and the manager's cached entry have to point to the same sprite, not to two equal
  // ones.
  EXPECT_EQ(rows[0]->Info()->playerHeadSprite,
            PlayFabManager::instance->GetDefuseLeaderBoardInfoList()[0].playerHeadSprite);
  EXPECT_EQ(rows[1]->Info()->playerHeadSprite, nullptr) << "another player's row keeps its entry";
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 Sapper 2", "2 Bomber 1"}));
  // The picture is kept, not shown: the head stays the one picked from the id.
  EXPECT_EQ(ImageOf(rows[0]->WidgetObject(LeaderBoardItem::kImageHead))->sprite, HeadSpriteForPlayerId(sapper));
}

// The head-icon rule for other players, on a catalogue of a chosen size.
class HeadSpriteTest : public RuntimeTest {
 protected:
  // Writes the catalogue and then starts the runtime, in that order, so that the new runtime finds
  // it. With a count of 0 no head manifest is written at all, while the unknown head is present in
  // each case.
  void WriteHeads(int count) {
    std::string sprites;
    std::string holders;
    for (int i = 1; i <= count; ++i) {
      const std::string name = fmt::format("HeadSprite{}", i);
      const char* comma = i > 1 ? "," : "";
      // Doubled braces are fmt's escape for a single brace in the JSON.
      sprites += fmt::format(R"({}"{}": {{"width": 8, "height": 8}})", comma, name);
      holders += fmt::format(R"({}"{}": {{"sprite": "HeadSprite/HeadSprites/{}"}})", comma, name, name);
    }
    if (count > 0)
      content_.Write("resources/HeadSprite/HeadSprites/manifest.json",
                     "{\"sprites\": {" + sprites + "}, \"holders\": {" + holders + "}}");
    content_.Write("resources/HeadSprite/UnKnown/manifest.json",
                   R"({"sprites": {"Unknown": {"width": 8, "height": 8}},
                       "holders": {"Unknown": {"sprite": "HeadSprite/UnKnown/Unknown"}}})");
    Start();
  }
  // A null sprite reads as "none", so a failed lookup shows up as a plain text mismatch.
  static std::string NameOf(const engine::Sprite* sprite) { return sprite ? sprite->name : "none"; }
};

// A digit counts with its own value and a letter with its character code, modulo the number of
// heads. With 20 heads '7' gives 7, 'A' (65) gives 5 and 'F' (70) gives 10. A result of 0 becomes
// 1, because the heads are numbered from 1.
TEST_F(HeadSpriteTest, TheLastCharacterOfTheIdPicksTheHead) {
  WriteHeads(20);
  const struct {
    const char* id;
    const char* head;
  } cases[] = {
      {"5F3A0017", "HeadSprite7"},
      {"5F3A0010", "HeadSprite1"},  // 0 modulo 20 counts as 1
      {"5F3A001A", "HeadSprite5"},  // 'A' is 65
      {"5F3A001F", "HeadSprite10"},
  };
  for (const auto& c : cases) EXPECT_EQ(NameOf(HeadSpriteForPlayerId(c.id)), c.head) << c.id;
}

// With no heads there is nothing to take the modulo by, so the fallback has to be chosen before
// the calculation.
TEST_F(HeadSpriteTest, WithoutHeadSpritesTheUnknownHeadIsShown) {
  WriteHeads(0);
  EXPECT_EQ(NameOf(HeadSpriteForPlayerId("5F3A0017")), "Unknown");
}

}  // namespace
}  // namespace korvadine::test
