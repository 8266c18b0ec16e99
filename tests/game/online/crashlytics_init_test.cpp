/*
 * Checks that crash collection starts only after the dependency check succeeds, and that reports
 * left by earlier runs reach the backend once the player is logged in. Tests write report files
 * into the data folder, start the runtime with chosen latencies and failures, add the online
 * components and step frames past the expected answers. They then compare the files on disk, the
 * reporter's pending list and the events in the backend's database. A report's file may go only
 * when the backend has accepted it, so an interrupted or refused sending leaves it for the next
 * start.
 */
#include "game/online/crashlytics_init.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "game/core/resource_catalogue.h"
#include "game/online/play_fab_manager.h"
#include "services/backend/backend_settings.h"
#include "services/backend/sqlite_backend_storage.h"
#include "services/crash/crash_reporter.h"
#include "services/crash/fatal_signal_handlers.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine {
namespace {

using services::crash::CrashReporter;

class CrashlyticsInitTest : public test::ShippedContentTest {
 protected:
  // Lays the chosen settings over the fixture's own. They are taken up when the runtime starts, so
  // crash_ and backend_ must be filled before Start, as StartWith does.
  engine::RuntimeConfig config() override {
    auto c = ShippedContentTest::config();
    c.settings["crash"] = crash_;
    c.settings["backend"] = backend_;
    return c;
  }
  void StartWith(nlohmann::json crash, nlohmann::json backend = nlohmann::json::object()) {
    crash_ = std::move(crash);
    backend_ = std::move(backend);
    Start();
  }
  // A crash of an earlier run, as the crash handler leaves it in the data folder.
  void WriteReport(const std::string& id, int pid, long time) {
    // The layout is a format line, one key and value per line, the backtrace frames and a closing
    // end. The tests name a file by time and process, as in 1700000000-42.crash, matching the
    // fields inside.
    data_.Write(std::filesystem::path(CrashReporter::kFolder) / (id + ".crash"),
                "korvadine.crash 1\nversion 1.4.2\nsignal 11 SIGSEGV\npid " + std::to_string(pid) + "\ntime " +
                    std::to_string(time) + "\nbacktrace\n#0 GameManager::Update\n#1 engine::Runtime::Step\nend\n");
  }
  // Looks at the disk itself, so the answer does not depend on what the reporter believes is
  // pending.
  bool ReportFileThere(const std::string& id) {
    return std::filesystem::exists(data_.path() / CrashReporter::kFolder / (id + ".crash"));
  }
  // The manager and the crash component as the boot object holds them.
  engine::GameObject* AddOnlineObjects() {
    // Returns the object so that a test can later destroy one component and leave the other
    // running.
    engine::GameObject* object = rt().CreateGameObject("Online");
    object->AddComponent<PlayFabManager>();
    object->AddComponent<CrashlyticsInit>();
    return object;
  }
  // What the backend keeps for the logged-in player, read from its own database.
  std::vector<services::backend::PlayerEventRow> StoredEvents() {
    // Without a manager the lookup uses the id "null" instead of following a null pointer.
    const std::string player = PlayFabManager::instance ? PlayFabManager::instance->GetSelfPlayFabId() : "null";
    services::backend::SqliteBackendStorage storage(data_.path() / services::backend::BackendSettings::kDatabaseFile);
    std::vector<services::backend::PlayerEventRow> out;
    // The rows are copied out inside the transaction, up to 100 of them, and stay usable after the
    // storage object closes.
    storage.Transaction([&] { out = storage.PlayerEvents(player, 100); });
    return out;
  }
  bool Collecting() { return CrashReporter::Of(rt()).collecting(); }
  int ErrorsNaming(const std::string& text) {
    int n = 0;
    for (const auto& line : rt().log().recent()) {
      n += line.level == engine::LogLevel::Error && line.text.find(text) != std::string::npos;
    }
    return n;
  }

  nlohmann::json crash_ = nlohmann::json::object();
  nlohmann::json backend_ = nlohmann::json::object();
};

TEST_F(CrashlyticsInitTest, CollectionStartsOnlyWhenTheDependenciesAreAvailable) {
  const struct {
    const char* status;
    bool collects;
  } cases[] = {
      {"Available", true},
      {"UnavailableOther", false},
      {"UnavailableUpdateRequired", false},
      {"UnavailableDisabled", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // One frame is about 0.017 s, short of the 0.1 s latency; the ten that follow bring it to
    // about 0.18 s, when the answer must have arrived.
    StartWith({{"status", c.status}, {"latency", 0.1}});
    rt().CreateGameObject("CrashlyticsInit")->AddComponent<CrashlyticsInit>();
    Frames(1);
    EXPECT_FALSE(Collecting()) << "answered before the check's latency";
    Frames(10);
    EXPECT_EQ(Collecting(), c.collects);
    // The signal handlers must follow collection, so a refused start leaves fatal signals uncaught
    // by the reporter.
    EXPECT_EQ(services::crash::FatalSignalHandlers::Catching(), c.collects);
    // A refusal is logged once and names its status; a successful check logs no such error.
    EXPECT_EQ(ErrorsNaming(c.status), c.collects ? 0 : 1);
    Frames(5);  // the game goes on either way
  }
}

TEST_F(CrashlyticsInitTest, AComponentGoneBeforeTheAnswerStartsNothing) {
  StartWith({{"latency", 0.5}});
  engine::GameObject* object = rt().CreateGameObject("CrashlyticsInit");
  object->AddComponent<CrashlyticsInit>();
  Frames(1);
  // Destroyed after one frame with the answer still half a second away. The 60 frames that follow
  // carry the clock past it, so a late callback would show up as collection.
  rt().Destroy(object);
  Frames(60);
  EXPECT_FALSE(Collecting());
}

TEST_F(CrashlyticsInitTest, ThePersistentBootObjectStartsCollection) {
  rt().DontDestroyOnLoad(
      rt().Instantiate(*rt().resources().Load<engine::Template>(catalogue::kPersistentObjects.path)));
  // Both setting objects are still empty here, so the boot object is tried with no overrides, and
  // two frames suffice for the answer.
  Frames(2);
  EXPECT_TRUE(Collecting());
}

TEST_F(CrashlyticsInitTest, ReportsOfEarlierRunsAreSentOnceLoggedInAndTheirFilesGo) {
  // Either answer may come first: the login before the dependency check, or after it.
  const struct {
    const char* what;
    double checkLatency;
    double loginLatency;
  } cases[] = {
      {"login first", 0.5, 0},
      {"check first", 0, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The newer report is written first, so finding the older one first among the events shows
    // that they are sent by age and not by order of writing.
    WriteReport("1700000100-43", 43, 1700000100);
    WriteReport("1700000000-42", 42, 1700000000);
    // The reports are on disk before the runtime starts, just as files from an earlier run would
    // be.
    StartWith({{"latency", c.checkLatency}}, {{"LoginWithCustomId.latency", c.loginLatency}});
    AddOnlineObjects();
    // Ten frames are about 0.17 s, so in either case one of the two answers is still outstanding.
    // Sixty more reach about 1.17 s, past the slower one at 0.5 s.
    Frames(10);
    EXPECT_TRUE(ReportFileThere("1700000000-42")) << "sent before both answers came";
    Frames(60);
    EXPECT_FALSE(ReportFileThere("1700000000-42"));
    EXPECT_FALSE(ReportFileThere("1700000100-43"));
    EXPECT_TRUE(CrashReporter::Of(rt()).PendingReports().empty());

    const std::vector<services::backend::PlayerEventRow> events = StoredEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "CrashReport");
    EXPECT_EQ(events[1].name, "CrashReport");
    // Both sides are parsed, so key order and spacing do not matter while field names, number
    // types and backtrace order do.
    EXPECT_EQ(nlohmann::json::parse(events[0].body), nlohmann::json::parse(R"({
      "id": "1700000000-42", "signal": 11, "signalName": "SIGSEGV", "time": 1700000000,
      "appVersion": "1.4.2", "pid": 42, "backtrace": ["#0 GameManager::Update", "#1 engine::Runtime::Step"]})"));
    EXPECT_EQ(nlohmann::json::parse(events[1].body).at("id"), "1700000100-43");
    // The runtime is stopped before its database is deleted, and the next case then begins with no
    // stored events; otherwise its count of two would include these.
    Stop();
    std::filesystem::remove(data_.path() / services::backend::BackendSettings::kDatabaseFile);
  }
}

TEST_F(CrashlyticsInitTest, NothingIsSentWithoutCollectionLoginOrBackendAndTheReportStaysForTheNextStart) {
  // Each case breaks one link of the chain: the dependency check, the login, or the write itself.
  const struct {
    const char* what;
    nlohmann::json crash;
    nlohmann::json backend;
    const char* error;  // the start of the error line logged, if any
  } cases[] = {
      {"unavailable", {{"status", "UnavailableOther"}}, nlohmann::json::object(), nullptr},
      {"no login", nlohmann::json::object(), {{"LoginWithCustomId.failure", 1}}, nullptr},
      {"refused write",
       nlohmann::json::object(),
       {{"WritePlayerEvent.failure", 1}},
       "PlayFab Error CallBack 1009 request Error Des: WritePlayerEvent"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteReport("1700000000-42", 42, 1700000000);
    StartWith(c.crash, c.backend);
    AddOnlineObjects();
    Frames(30);
    EXPECT_TRUE(ReportFileThere("1700000000-42"));
    // The file and the pending list must agree, since the next start finds its work through them.
    EXPECT_EQ(CrashReporter::Of(rt()).PendingReports().size(), 1u);
    EXPECT_TRUE(StoredEvents().empty());
    if (c.error) {
      EXPECT_EQ(ErrorsNaming(c.error), 1);
    }

    // The next start, with everything working, sends it.
    StartWith(nlohmann::json::object());
    AddOnlineObjects();
    Frames(30);
    EXPECT_FALSE(ReportFileThere("1700000000-42"));
    // Exactly one event, so the failed attempt before it stored nothing and the retry sent the
    // report once.
    EXPECT_EQ(StoredEvents().size(), 1u);
    Stop();
    std::filesystem::remove(data_.path() / services::backend::BackendSettings::kDatabaseFile);
  }
}

TEST_F(CrashlyticsInitTest, AReplyArrivingAfterTheComponentIsGoneKeepsTheReport) {
  WriteReport("1700000000-42", 42, 1700000000);
  // The write takes half a second, which leaves time to remove the component between sending and
  // reply.
  StartWith(nlohmann::json::object(), {{"WritePlayerEvent.latency", 0.5}});
  engine::GameObject* online = AddOnlineObjects();
  Frames(5);  // logged in, the report on its way
  // Only the crash component goes. The backend manager stays, so the reply still arrives and must
  // find nobody to act on it.
  rt().Destroy(online->GetComponent<CrashlyticsInit>());
  Frames(60);
  // With no component left to confirm the sending, the file is kept: a report may be sent again at
  // the next start but is not lost.
  EXPECT_TRUE(ReportFileThere("1700000000-42"));
  EXPECT_EQ(CrashReporter::Of(rt()).PendingReports().size(), 1u);
}

}  // namespace
}  // namespace korvadine
