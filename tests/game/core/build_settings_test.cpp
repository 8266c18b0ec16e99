/*
 * Checks how BuildSettings turns a content folder's settings.json and a set of overrides into
 * usable settings. Problems reports faults as a list of messages, while Load throws
 * BuildSettingsError on a file that has one. AddOverride parses one key=value string into a JSON
 * object, which is then handed to Load or Problems beside the folder. The rejection cases built on
 * GoodSettings change a single key, so the one message expected can be traced to that change.
 */
#include "game/core/build_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

using ::testing::HasSubstr;

// Every key with a usable value, as a content folder's settings file holds them.
nlohmann::json GoodSettings() {
  return {
      {"ads.appKey", "7c4e19a2"},
      {"ads.unit.AdmobAds_Banner_Rectangle", "ca-app-pub-1/2"},
      {"ads.unit.AdmobAds_Banner", "ca-app-pub-1/3"},
      {"ads.unit.AdmobAds_Interstitial", "ca-app-pub-1/4"},
      {"ads.unit.AdmobAds_RewardAds", "ca-app-pub-1/5"},
      {"game.title.English", "Korvadine"},
      {"game.title.ChineseSimplified", "科尔瓦丁"},
      {"game.title.ChineseTraditional", "科爾瓦丁"},
      {"game.title.Japanese", "コルヴァディン"},
      {"game.title.Portuguese", "Korvadine"},
  };
}

// Get throws for a key the settings do not hold instead of returning an empty string. The English
// title is not overridden, so it shows that an override replaces its own key and leaves the others
// as the file has them.
TEST(BuildSettings, TheShippedFileIsCompleteAndRunsOverrideIt) {
  EXPECT_THAT(BuildSettings::Problems(SourceContentDir()), ::testing::IsEmpty());
  nlohmann::json overrides = nlohmann::json::object();
  BuildSettings::AddOverride("ads.appKey=0123abcd", overrides);
  const BuildSettings settings = BuildSettings::Load(SourceContentDir(), overrides);
  EXPECT_EQ(settings.Get("ads.appKey"), "0123abcd");
  EXPECT_EQ(settings.Get("game.title.English"), "Korvadine");
  EXPECT_THROW(settings.Get("ads.noSuchKey"), std::out_of_range);
}

TEST(BuildSettings, EveryUnusableFileIsNamedWithItsKeyAndNothingLoads) {
  struct Case {
    std::string text;  // the settings file; empty: none
    const char* named;
  };
  // Replaces a key or, when GoodSettings has no such key, adds it. The second use gives the
  // "ads.appkey" case: the correctly spelled key is still present, so the wrong case of the letter
  // is reported as unknown and nothing is reported as missing.
  auto with = [](const char* key, nlohmann::json value) {
    nlohmann::json s = GoodSettings();
    s[key] = std::move(value);
    return s.dump();
  };
  auto without = [](const char* key) {
    nlohmann::json s = GoodSettings();
    s.erase(key);
    return s.dump();
  };
  // Both bad hexadecimal keys are needed: "7c4e19a" has seven valid digits and fails on length,
  // while "7c4e19ag" has eight characters and fails on the last. The three banner ids break the
  // pattern at the slash, at the first number and at the second number.
  for (const Case& c : {
           Case{"", "cannot read"},
           Case{"{\"ads.appKey\": ", "line 1"},
           Case{"[1, 2]", "not a JSON object"},
           Case{without("ads.appKey"), "\"ads.appKey\" (the ad mediation SDK's application key) is missing"},
           Case{with("ads.appKey", "7c4e19a"), "\"ads.appKey\" is not eight hexadecimal digits"},
           Case{with("ads.appKey", "7c4e19ag"), "not eight hexadecimal digits"},
           Case{with("ads.appKey", 12345678), "\"ads.appKey\" is not text"},
           Case{with("ads.unit.AdmobAds_Banner", "ca-app-pub-1"), "ca-app-pub-<digits>/<digits>"},
           Case{with("ads.unit.AdmobAds_Banner", "ca-app-pub-x/2"), "ca-app-pub-<digits>/<digits>"},
           Case{with("ads.unit.AdmobAds_Banner", "ca-app-pub-1/"), "ca-app-pub-<digits>/<digits>"},
           Case{with("game.title.Japanese", ""), "\"game.title.Japanese\" is empty"},
           Case{with("ads.appkey", "7c4e19a2"), "unknown setting \"ads.appkey\""},
       }) {
    TempDir content;
    if (!c.text.empty()) content.Write("settings.json", c.text);
    const auto problems = BuildSettings::Problems(content.path());
    // An assertion that ends the test, because problems[0] is read below and would be out of range
    // for an empty list. The exact count also catches one fault being reported twice.
    ASSERT_EQ(problems.size(), 1u) << c.named << ": " << ::testing::PrintToString(problems);
    EXPECT_THAT(problems[0], HasSubstr(c.named));
    // A folder without the file is held only to the "cannot read" wording, not to the file name.
    if (!c.text.empty()) {
      EXPECT_THAT(problems[0], HasSubstr("settings.json"));
    }
    EXPECT_THROW(BuildSettings::Load(content.path()), BuildSettingsError) << c.named;
  }
}

// The bad strings cover no equals sign, an empty value, an unknown key, an empty key and an empty
// title. A rejected string must leave the JSON object untouched, so the object stays empty after
// all five.
TEST(BuildSettings, AnOverrideMustNameAKeyAndHaveItsForm) {
  nlohmann::json overrides = nlohmann::json::object();
  for (const char* bad : {"ads.appKey", "ads.appKey=", "nosuch=1", "=7c4e19a2", "game.title.English="}) {
    EXPECT_THROW(BuildSettings::AddOverride(bad, overrides), BuildSettingsError) << bad;
  }
  EXPECT_TRUE(overrides.empty());
  TempDir content;
  // The file itself is good, so the single problem can come only from the override. "nothex!!" has
  // eight characters and therefore fails on its digits, not its length.
  content.Write("settings.json", GoodSettings().dump());
  // Overrides from a runtime's settings are checked like the file.
  const auto problems = BuildSettings::Problems(content.path(), {{"ads.appKey", "nothex!!"}});
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0], HasSubstr("override: setting \"ads.appKey\" is not eight hexadecimal digits"));
}

}  // namespace
}  // namespace korvadine::test
