#include "game/online/crashlytics_init.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "game/core/resource_catalogue.h"
#include "services/crash/crash_reporter.h"
#include "services/crash/fatal_signal_handlers.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine {
namespace {

using services::crash::CrashReporter;

class CrashlyticsInitTest : public test::ShippedContentTest {
 protected:
  engine::RuntimeConfig config() override {
    auto c = ShippedContentTest::config();
    c.settings["crash"] = crash_;
    return c;
  }
  void StartWith(nlohmann::json crash) {
    crash_ = std::move(crash);
    Start();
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
    StartWith({{"status", c.status}, {"latency", 0.1}});
    rt().CreateGameObject("CrashlyticsInit")->AddComponent<CrashlyticsInit>();
    Frames(1);
    EXPECT_FALSE(Collecting()) << "answered before the check's latency";
    Frames(10);
    EXPECT_EQ(Collecting(), c.collects);
    EXPECT_EQ(services::crash::FatalSignalHandlers::Catching(), c.collects);
    EXPECT_EQ(ErrorsNaming(c.status), c.collects ? 0 : 1);
    Frames(5);  // the game goes on either way
  }
}

TEST_F(CrashlyticsInitTest, AComponentGoneBeforeTheAnswerStartsNothing) {
  StartWith({{"latency", 0.5}});
  engine::GameObject* object = rt().CreateGameObject("CrashlyticsInit");
  object->AddComponent<CrashlyticsInit>();
  Frames(1);
  rt().Destroy(object);
  Frames(60);
  EXPECT_FALSE(Collecting());
}

TEST_F(CrashlyticsInitTest, ThePersistentBootObjectStartsCollection) {
  rt().DontDestroyOnLoad(
      rt().Instantiate(*rt().resources().Load<engine::Template>(catalogue::kPersistentObjects.path)));
  Frames(2);
  EXPECT_TRUE(Collecting());
}

}  // namespace
}  // namespace korvadine
