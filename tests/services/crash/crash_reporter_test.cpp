/*
 * Checks the crash reporter by crashing forked child processes. A child inherits the handlers
 * installed in the parent, dies by the signal and leaves a report in the data folder, which the
 * next runtime started on that folder lists as pending. Other tests plant report files by hand,
 * run two runtimes side by side, or check the delayed dependency answer and the settings. Settings
 * are read when a runtime's configuration is built, so they must be in place before Start.
 */
#include "services/crash/crash_reporter.h"

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "engine/runtime.h"
#include "engine/service_reply.h"
#include "services/crash/fatal_signal_handlers.h"
#include "tests/common/test_runtime.h"

namespace services::crash {
namespace {

namespace fs = std::filesystem;

// A real fault, kept out of the sanitizers' sight so the hardware raises it and not a check.
__attribute__((no_sanitize("address", "undefined"))) void WriteThroughNull() {
  // The outer volatile makes the pointer itself be read at run time, so the compiler cannot see
  // that it is null and drop the write.
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}

// Runs `crash` in a child process; returns the child's wait status and pid.
std::pair<int, pid_t> CrashInChild(void (*crash)()) {
  const pid_t child = ::fork();
  if (child == 0) {
    // Set in the child only, so the deliberate crashes leave no core files and the parent keeps
    // its limit.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // If this returns, the child leaves through _exit, which skips the exit handlers and static
    // destructors copied from the parent. The caller then sees a normal exit and fails its
    // WIFSIGNALED check.
    crash();
    ::_exit(0);
  }
  // Waiting for the child to end means that its report is no longer being written when the caller
  // looks for it.
  int status = 0;
  ::waitpid(child, &status, 0);
  return {status, child};
}

// With a null new action sigaction only reports the current one, so looking changes nothing.
void (*CurrentHandler(int signal))(int) {
  struct sigaction now {};
  ::sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

std::string ExecutableName() { return fs::read_symlink("/proc/self/exe").filename().string(); }

// Has no behaviour; it gives a callback an owner that the test can destroy.
struct Owner : engine::Component {};

class CrashReporterTest : public korvadine::test::RuntimeTest {
 protected:
  static constexpr const char* kVersion = "7.4.2";

  engine::RuntimeConfig config() override {
    auto c = RuntimeTest::config();
    c.device.appVersion = kVersion;
    c.settings["crash"] = crash_;
    return c;
  }
  void StartWith(nlohmann::json crash) {
    crash_ = std::move(crash);
    Start();
  }
  // Looked up at each call, so a test that calls Start again reaches the reporter of the current
  // runtime.
  CrashReporter& reporter() { return CrashReporter::Of(rt()); }
  fs::path Folder() const { return data_.path() / CrashReporter::kFolder; }

  nlohmann::json crash_ = nlohmann::json::object();
};

TEST_F(CrashReporterTest, AFatalSignalKillsTheProcessAndTheNextRunHasItsReport) {
  const struct {
    const char* how;
    int signal;
    const char* name;
    void (*crash)();
  } cases[] = {
      {"raise(SIGSEGV)", SIGSEGV, "SIGSEGV", [] { ::raise(SIGSEGV); }},
      {"abort()", SIGABRT, "SIGABRT", [] { std::abort(); }},
      {"raise(SIGFPE)", SIGFPE, "SIGFPE", [] { ::raise(SIGFPE); }},
      {"raise(SIGILL)", SIGILL, "SIGILL", [] { ::raise(SIGILL); }},
      {"raise(SIGBUS)", SIGBUS, "SIGBUS", [] { ::raise(SIGBUS); }},
      {"a write through a null pointer", SIGSEGV, "SIGSEGV", WriteThroughNull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // Asking for the default instance is what installs the handlers, so it has to come before the
    // fork.
    ASSERT_TRUE(reporter().DefaultInstance().collecting());
    // The report's time has whole seconds and is set by the child, so it must lie between these
    // two readings.
    const std::time_t before = std::time(nullptr);
    const auto [status, child] = CrashInChild(c.crash);
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child did not die by a signal; wait status " << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);

    Start();
    ASSERT_EQ(reporter().PendingReports().size(), 1u);
    EXPECT_TRUE(reporter().DamagedReports().empty());
    // A copy, because MarkSent below takes the report off the list and its id is needed again
    // afterwards.
    const CrashReport report = reporter().PendingReports()[0];
    EXPECT_EQ(report.signal, c.signal);
    EXPECT_EQ(report.signalName, c.name);
    EXPECT_EQ(report.pid, child);
    EXPECT_EQ(report.appVersion, kVersion);
    EXPECT_GE(report.time, before);
    EXPECT_LE(report.time, after);
    ASSERT_FALSE(report.backtrace.empty());
    bool namesUs = false;
    // One frame that names the test executable is enough, since frames from system libraries are
    // expected too.
    for (const std::string& frame : report.backtrace) namesUs |= frame.find(ExecutableName()) != std::string::npos;
    EXPECT_TRUE(namesUs) << "no frame of " << ExecutableName() << " in the backtrace";

    // Sent reports are gone for good; the next case starts from an empty folder.
    EXPECT_TRUE(reporter().MarkSent(report.id));
    EXPECT_FALSE(reporter().MarkSent(report.id));
    EXPECT_TRUE(reporter().PendingReports().empty());
    Start();
    EXPECT_TRUE(reporter().PendingReports().empty());
  }
}

TEST_F(CrashReporterTest, DamagedReportsAreNamedSkippedAndLeftInPlace) {
  data_.Write("crash-reports/1700000100-11.crash", "korvadine.crash 1\nversion 1.0.0\nsignal 11 SIGSEGV\n");
  data_.Write("crash-reports/1700000200-12.partial", "korvadine.crash 1\nversion 1.0.0\n");
  // The literal is split because \x takes in as many hex digits as follow, and the E of "ELF" is
  // one.
  data_.Write("crash-reports/1700000300-13.crash",
              "\x7f"
              "ELF\x02\x01");
  data_.Write("crash-reports/1700000050-10.crash",
              "korvadine.crash 1\nversion 1.0.0\nsignal 6 SIGABRT\npid 10\ntime 1700000050\nbacktrace\n"
              "./korvadine(+0x10) [0x10]\nend\n");
  data_.Write("crash-reports/readme.txt", "not a report");
  Start();

  ASSERT_EQ(reporter().PendingReports().size(), 1u);
  EXPECT_EQ(reporter().PendingReports()[0].id, "1700000050-10");
  std::vector<std::string> names;
  for (const DamagedReport& d : reporter().DamagedReports()) {
    names.push_back(d.name);
    EXPECT_FALSE(d.why.empty());
  }
  // The text file is in neither list: only names ending in .crash or .partial showed up here.
  EXPECT_EQ(names, (std::vector<std::string>{"1700000100-11.crash", "1700000200-12.partial", "1700000300-13.crash"}));
  // A damaged report cannot be marked as sent, so its file stays for somebody to look at.
  EXPECT_FALSE(reporter().MarkSent("1700000100-11"));
  EXPECT_TRUE(fs::exists(Folder() / "1700000100-11.crash"));
  EXPECT_TRUE(fs::exists(Folder() / "1700000200-12.partial"));
  Frames(3);  // the run goes on
}

TEST_F(CrashReporterTest, AReportFolderThatIsAFileTurnsCollectionOffWithoutStoppingTheRun) {
  // A plain file takes the name that the report folder needs.
  data_.Write("crash-reports", "in the way");
  Start();
  ASSERT_EQ(reporter().DamagedReports().size(), 1u);
  EXPECT_EQ(reporter().DamagedReports()[0].name, "crash-reports");
  EXPECT_FALSE(reporter().DefaultInstance().collecting());
  EXPECT_FALSE(FatalSignalHandlers::Catching());
}

TEST_F(CrashReporterTest, HandlersLeaveWithTheLastRuntimeThatInstalledThem) {
  const int signals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
  std::vector<void (*)(int)> original;
  // Taken before the first use of the reporter, as that replaces the handlers.
  for (int signal : signals) original.push_back(CurrentHandler(signal));
  reporter().DefaultInstance();
  for (std::size_t i = 0; i < original.size(); ++i) EXPECT_NE(CurrentHandler(signals[i]), original[i]) << signals[i];

  // Declared before the second runtime, so the folder outlives it.
  korvadine::test::TempDir otherData;
  auto otherConfig = config();
  otherConfig.dataFolder = otherData.path();
  auto other = std::make_unique<engine::Runtime>(otherConfig);
  CrashReporter::Of(*other).DefaultInstance();

  Stop();  // the older one ends first: the newer still catches, into its own folder
  EXPECT_TRUE(FatalSignalHandlers::Catching());
  const auto [status, child] = CrashInChild([] { ::raise(SIGABRT); });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  other.reset();
  EXPECT_FALSE(FatalSignalHandlers::Catching());
  for (std::size_t i = 0; i < original.size(); ++i) EXPECT_EQ(CurrentHandler(signals[i]), original[i]) << signals[i];

  Start();
  EXPECT_TRUE(reporter().PendingReports().empty());
  // The crash came after the first runtime had stopped, so its report is in the second folder and
  // the first stays empty.
  engine::Runtime again(otherConfig);
  ASSERT_EQ(CrashReporter::Of(again).PendingReports().size(), 1u);
  EXPECT_EQ(CrashReporter::Of(again).PendingReports()[0].pid, child);
}

TEST_F(CrashReporterTest, TheDependencyCheckAnswersLaterAndOnlyToALiveOwner) {
  StartWith({{"status", "UnavailableMissing"}, {"latency", 0.5}});
  auto* kept = rt().CreateGameObject("kept")->AddComponent<Owner>();
  auto* dropped = rt().CreateGameObject("dropped")->AddComponent<Owner>();
  std::optional<DependencyStatus> keptAnswer, droppedAnswer;
  reporter().CheckAndFixDependenciesAsync({*kept, [&](DependencyStatus s) { keptAnswer = s; }});
  reporter().CheckAndFixDependenciesAsync({*dropped, [&](DependencyStatus s) { droppedAnswer = s; }});
  // Destroyed while the answer is still pending, so its callback must not run.
  rt().Destroy(&dropped->gameObject());

  Frames(20);  // a third of a second
  EXPECT_FALSE(keptAnswer);
  // Twenty frames are about 0.33 seconds, short of the 0.5 set as latency; forty are about 0.67
  // and past it.
  Frames(20);
  EXPECT_EQ(keptAnswer, DependencyStatus::UnavailableMissing);
  EXPECT_FALSE(droppedAnswer);
}

TEST_F(CrashReporterTest, UnusableSettingsAreRefusedNamingWhatIsAccepted) {
  const struct {
    nlohmann::json crash;
    const char* says;
  } cases[] = {
      {{{"status", "Broken"}}, "UnavailableOther"}, {{{"status", 3}}, "Available"},
      {{{"latency", -1}}, "from 0 to 3600"},        {{{"latency", "soon"}}, "from 0 to 3600"},
      {{{"colour", "red"}}, "status, latency"},     {nlohmann::json::array(), "status, latency"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.crash.dump());
    // Outside the try on purpose: bad settings do not stop the runtime from starting, they are
    // refused when the reporter is first asked for.
    StartWith(c.crash);
    try {
      reporter();
      ADD_FAILURE() << "accepted";
    } catch (const CrashSettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace services::crash
