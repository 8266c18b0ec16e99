#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/cli_run.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

// One match on a fresh data folder; the summary without its wall time, which no seed fixes.
nlohmann::json Match(const std::vector<std::string>& args) {
  TempDir data;
  std::vector<std::string> full{"--data", data.path().string(), "match", "--json"};
  full.insert(full.end(), args.begin(), args.end());
  const CliRun r = RunKorvadine(full);
  EXPECT_EQ(r.code, 0) << r.err;
  nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << r.out;
  if (j.is_object()) j.erase("wall_ms");
  return j;
}

TEST(AutopilotTest, WinsTheFirstLevelAndReplaysItBySeed) {
  const std::vector<std::string> level1{"--mode", "Normal", "--map", "1", "--level", "1", "--seed", "11"};
  const nlohmann::json first = Match(level1);
  EXPECT_EQ(first["result"], "Win") << first.dump();
  EXPECT_EQ(first["ended_by"], "all_enemies_down");
  EXPECT_EQ(first["kills"], 2);
  EXPECT_EQ(first["enemies_spawned"], 2);
  EXPECT_GT(first["player_health"].get<int>(), 0);
  EXPECT_EQ(Match(level1), first) << "the same seed plays the same match";

  // Standing still on the same level and seed, the two soldiers win instead.
  std::vector<std::string> idle = level1;
  idle.push_back("--idle");
  const nlohmann::json still = Match(idle);
  EXPECT_EQ(still["ended_by"], "player_death") << still.dump();
  EXPECT_EQ(still["kills"], 0);
}

// Zombies close in to strike: the autopilot has to keep them off while it shoots, wave after
// wave in Challenge (whose wave zombies are not soldiers and count on the wave counter only).
TEST(AutopilotTest, HoldsZombiesOffAndClearsChallengeWaves) {
  const std::vector<std::string> level10{"--mode", "Zombie", "--map", "1", "--level", "10", "--seed", "1"};
  const nlohmann::json zombies = Match(level10);
  EXPECT_EQ(zombies["result"], "Win") << zombies.dump();
  EXPECT_EQ(zombies["kills"], 12);
  EXPECT_EQ(Match(level10), zombies) << "backing off and grenades replay by seed too";

  const nlohmann::json waves = Match({"--mode", "Challenge", "--level", "1", "--seed", "2"});
  EXPECT_GE(waves["zombie_wave"].get<int>(), 5) << waves.dump();
  EXPECT_NE(waves["ended_by"], "player_death") << waves.dump();
}

// The guns run dry waves before the tenth; from there only the knife, swung from just outside a
// zombie's reach, can clear the rest before the clock.
TEST(AutopilotTest, FightsOnWithTheKnifeToTheTenthChallengeWave) {
  const std::vector<std::string> challenge{"--mode", "Challenge", "--level", "1", "--seed", "3"};
  const nlohmann::json waves = Match(challenge);
  EXPECT_EQ(waves["result"], "Win") << waves.dump();
  EXPECT_EQ(waves["ended_by"], "waves_cleared");
  EXPECT_EQ(waves["zombie_wave"], 11);
  EXPECT_LT(waves["game_seconds"].get<double>(), 600) << "ten waves fought, not run from";
  EXPECT_EQ(Match(challenge), waves) << "the knife replays by seed too";
}

// The bombs go only through the HUD's bar: five seconds of standing in a bomb's zone each; the
// match is won once every bomb is gone and every enemy is dead.
TEST(AutopilotTest, DefusesEveryBombThroughTheHudBarAndWinsAnEarlyLevel) {
  const nlohmann::json defuse = Match({"--mode", "Defuse", "--level", "1", "--seed", "1"});
  EXPECT_EQ(defuse["result"], "Win") << defuse.dump();
  EXPECT_EQ(defuse["ended_by"], "all_enemies_down");
  EXPECT_EQ(defuse["defused"], 2) << "level 1 plants two bombs";
  EXPECT_EQ(defuse["bombs_left"], 0);
  EXPECT_EQ(defuse["kills"], defuse["enemies_spawned"]);
  EXPECT_GT(defuse["hud_taps"].get<int>(), 0) << "the auto-fire at least is switched on the HUD";
  EXPECT_EQ(defuse["hud_taps_refused"], 0) << "it taps only what it sees";
}

// Once a game second the HUD block, as the player reads it: the clock running down, the counters
// and the ammunition without their rich-text tags.
TEST(AutopilotTest, PrintsTheHudOnceAGameSecond) {
  TempDir data;
  const CliRun r = RunKorvadine(
      {"--data", data.path().string(), "match", "--hud", "--mode", "Normal", "--level", "1", "--seed", "11"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::regex block(R"(HUD at (\d+) s\nClock (\d\d):(\d\d)  Enemies (\d+) / (\d+)  Level: 1/40\n)"
                         R"(Health (\d+) \[([#-]{10})\]\n)");
  std::vector<int> clocks, enemiesLeft;
  for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), block); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    EXPECT_EQ(std::stoi(m[1]), static_cast<int>(clocks.size())) << m.str();
    clocks.push_back(std::stoi(m[2]) * 60 + std::stoi(m[3]));
    enemiesLeft.push_back(std::stoi(m[4]));
    if (std::stoi(m[6]) == 100) {
      EXPECT_EQ(m[7], "##########");
    }
  }
  ASSERT_GE(clocks.size(), 5u) << r.out;
  EXPECT_EQ(clocks[1], 600) << "a Normal match has ten minutes";
  // A second a game second while enemies are left; stopped, never back, once the match is won.
  int running = 0;
  for (std::size_t i = 2; i < clocks.size(); ++i) {
    EXPECT_LE(clocks[i], clocks[i - 1]) << "second " << i;
    if (enemiesLeft[i - 1] == 0) continue;
    EXPECT_EQ(clocks[i - 1] - clocks[i], 1) << "second " << i;
    ++running;
  }
  EXPECT_GE(running, 3);
  EXPECT_EQ(enemiesLeft.back(), 0);
  EXPECT_NE(r.out.find("Clock 10:00  Enemies 2 / 2  Level: 1/40\n"), std::string::npos) << r.out;
  EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\nGlock \d+/\d+  Grenades 3  Medical kits 5\n)"))) << r.out;
  EXPECT_EQ(r.out.find('<'), std::string::npos) << "no rich-text tag reaches the reader";
  EXPECT_NE(r.out.find("Result: Win"), std::string::npos) << "the summary follows";

  const CliRun quiet = RunKorvadine({"--data", data.path().string(), "match", "--mode", "Normal", "--seed", "11"});
  EXPECT_EQ(quiet.out.find("HUD at"), std::string::npos) << quiet.out;
}

}  // namespace
}  // namespace korvadine::test
