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

}  // namespace
}  // namespace korvadine::test
