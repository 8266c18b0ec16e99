/*
 * Checks the text PlainSummary makes from the JSON record of a match. A case lays its own keys
 * over a complete default record, then names fragments the text must contain and others it must
 * not.
 */
#include "app/match_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace korvadine::app {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The fields the plain summary reads, as RunMatch writes them.
nlohmann::ordered_json Summary(nlohmann::ordered_json changes) {
  // The counts that get a noun in the summary default to 2, so the base record needs plurals; a
  // case sets 1 to get the singular.
  nlohmann::ordered_json s = {
      {"mode", "Normal"},   {"map", 2},
      {"scene", "Outpost"}, {"level", 3},
      {"result", "Win"},    {"ended_by", "all_enemies_down"},
      {"time_left", 40},    {"kills", 2},
      {"headshots", 2},     {"defused", 2},
      {"zombie_wave", 1},   {"zombies_killed", 0},
      {"frames", 2},        {"game_seconds", 2.5},
      {"reward", 2},        {"new_level", 4},
      {"wall_ms", 12.34},
  };
  // Replaces a key that is there, such as kills, or adds one that is not, such as loading_seconds.
  for (const auto& [key, value] : changes.items()) s[key] = value;
  return s;
}

TEST(PlainSummary, SaysEachCountInItsNumberAndShowsWhatTheMatchHad) {
  struct Case {
    const char* name;
    nlohmann::ordered_json changes;
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
  };
  // Rounding is pinned here: 2.5 game seconds print as 2.50, 12.34 ms as 12.3 and 5.217 s as 5.22.
  // In Challenge the waves cleared are one less than zombie_wave, so 11 gives 10 and 2 gives 1,
  // and the kills count stays out even though the record holds it.
  const std::vector<Case> cases{
      {"many of each",
       nlohmann::ordered_json::object(),
       {"Match: Normal mode, map 2, level 3 (scene Outpost)\n",
        "Result: Win (all_enemies_down), 40 s left on the clock\n", "Score: 2 kills, 2 headshots, 2 bombs defused\n",
        "Reward: 2 coins credited, map level now 4\n", "Played 2.50 game seconds in 2 frames (12.3 ms of wall time)\n"},
       {"Loading:", "waves"}},
      {"one of each",
       {{"kills", 1}, {"headshots", 1}, {"defused", 1}, {"reward", 1}, {"frames", 1}},
       {"Score: 1 kill, 1 headshot, 1 bomb defused\n", "Reward: 1 coin credited", " in 1 frame ("},
       {"1 kills", "1 headshots", "1 bombs", "1 coins", "1 frames"}},
      {"from the splash, with a banner",
       {{"loading_seconds", 5.217}, {"loading_banner", true}},
       {"(scene Outpost)\nLoading: 5.22 s in the loading window, a banner shown\nResult: "},
       {}},
      {"from the splash, without a banner",
       {{"loading_seconds", 0.05}, {"loading_banner", false}},
       {"Loading: 0.05 s in the loading window, no banner\n"},
       {}},
      {"a Challenge cleared",
       {{"mode", "Challenge"},
        {"ended_by", "waves_cleared"},
        {"kills", 0},
        {"zombie_wave", 11},
        {"zombies_killed", 95}},
       {"Score: 10 waves cleared, 95 zombies killed\n"},
       {"kills", "headshot"}},
      {"a Challenge lost in its second wave",
       {{"mode", "Challenge"}, {"result", "Fail"}, {"zombie_wave", 2}, {"zombies_killed", 1}},
       {"Score: 1 wave cleared, 1 zombie killed\n"},
       {"kills"}},
  };
  for (const Case& c : cases) {
    const std::string text = PlainSummary(Summary(c.changes));
    for (const std::string& part : c.shown) EXPECT_THAT(text, HasSubstr(part)) << c.name;
    // Searches the whole text, so a forbidden word fails wherever it turns up; "zombies killed"
    // does not contain "kills".
    for (const std::string& part : c.notShown) EXPECT_THAT(text, Not(HasSubstr(part))) << c.name;
  }
}

}  // namespace
}  // namespace korvadine::app
