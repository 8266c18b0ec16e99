/*
 * Draws heat maps and match pictures to PNG, reads them back and tests single pixels by colour:
 * red for kills, blue for deaths. The fixture's tests hand made-up points to the writers and look
 * them up through frontend::FrameOf, so a shifted or mirrored plan shows as a wrong colour. The
 * last two tests go through the balance sweep and the match command instead, where the positions
 * come from played matches, and so only ask that red appears somewhere on the plan. Those two
 * install the front end for the whole process and have to take it out again.
 */
#include "frontend/match_picture.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/balance.h"
#include "app/cli.h"
#include "app/front_end.h"
#include "app/match_command.h"
#include "frontend/install.h"
#include "frontend/png_file.h"
#include "game/core/game_const.h"
#include "tests/app/cli_run.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

// Colours are 0xRRGGBB. Red must lead both other channels by more than 80, so 0xC83C3C passes (200
// against 60) while a yellow such as 0xFFE000 fails on its green.
bool Reddish(std::uint32_t c) { return (c >> 16 & 0xFF) > (c >> 8 & 0xFF) + 80 && (c >> 16 & 0xFF) > (c & 0xFF) + 80; }
// Compares blue with red alone; green is not looked at.
bool Bluish(std::uint32_t c) { return (c & 0xFF) > (c >> 16 & 0xFF) + 80; }

// Pictures are drawn without a display, from the shipped Depot map loaded as a match loads it.
class MatchPictureTest : public RuntimeTest {
 protected:
  // The mode is set before the persistent objects start and the map loads, and one frame runs
  // before a test draws.
  void SetUp() override {
    app::RegisterAllTypes();
    RuntimeTest::SetUp();
    GameConst::GetInstance()->currentGameType = GameType::Defuse;
    app::StartPersistentObjects(rt());
    rt().LoadScene("Depot");
    Frames(1);
  }
  // Swaps in the source content for the base fixture's, since the map has to be the real one.
  engine::RuntimeConfig config() override {
    auto c = RuntimeTest::config();
    c.contentRoot = SourceContentDir();
    c.logToConsole = false;
    return c;
  }
  // A file that cannot be read is recorded as a failure and gives an empty image, as an ASSERT
  // cannot leave a function with a return value.
  frontend::RgbaImage Read(const std::filesystem::path& file) {
    auto image = frontend::ReadPng(file);
    EXPECT_TRUE(image) << file;
    return image ? *image : frontend::RgbaImage{};
  }
  // The engine::Vec2 holds world x and z, not x and y. The pixel position is cut down to whole
  // numbers.
  std::uint32_t At(const frontend::RgbaImage& image, engine::Vec2 worldXZ) {
    const engine::Vec2 p = frontend::FrameOf(rt()).ToPixel(worldXZ);
    return image.Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
};

TEST_F(MatchPictureTest, TheHeatMapMarksTheCellsWhereDeathsAndKillsWere) {
  app::HeatMap heat;
  heat.title = "Depot: Defuse";
  // With cell edges on even coordinates, the first two deaths share the cell x 4 to 6, z 8 to 10,
  // which is why (5.1, 8.1) is probed below. The third lies in x -16 to -14, z -4 to -2.
  heat.deaths = {{5.2f, 9.1f}, {5.9f, 9.7f}, {-15.5f, -3.5f}};
  heat.kills = {{-9.5f, 14.5f}};
  const std::filesystem::path file = data_.path() / "heat" / "Defuse-Depot.png";
  std::string error;
  ASSERT_TRUE(frontend::WriteHeatMap(rt(), heat, file, error)) << error;
  const frontend::RgbaImage image = Read(file);
  // Stops here on an image of the wrong size, where the pixel lookups below would mean nothing.
  ASSERT_EQ(image.width, frontend::FrameOf(rt()).width);
  // Anywhere in a marked 2 m cell, not only at the point itself.
  EXPECT_TRUE(Bluish(At(image, {5.1f, 8.1f}))) << std::hex << At(image, {5.1f, 8.1f});
  EXPECT_TRUE(Bluish(At(image, {-15.9f, -3.9f})));
  EXPECT_TRUE(Reddish(At(image, {-9.1f, 14.9f})));
  // Cells nobody fell in, also where a point would land were north and south swapped.
  for (engine::Vec2 empty : {engine::Vec2{5.1f, -9.1f}, engine::Vec2{-9.1f, -14.9f}, engine::Vec2{9.0f, 9.0f}}) {
    const std::uint32_t c = At(image, empty);
    EXPECT_FALSE(Bluish(c) || Reddish(c)) << empty.x << ", " << empty.y << ": " << std::hex << c;
  }
}

TEST_F(MatchPictureTest, TheMatchPictureMarksKillsAndDeathsWhereTheyWere) {
  app::MatchTrace trace;
  // The probe at (0, -14) is halfway along the first leg, where no point was recorded, so it finds
  // yellow only if the points are joined by a line. The death sits on the path's last point and
  // must be drawn over it.
  trace.paths.push_back({"Player", true, {{0, -18}, {0, -10}, {6, -10}}});
  trace.kills = {{-14.5f, 6.0f}};
  trace.deaths = {{6, -10}};
  const std::filesystem::path file = data_.path() / "match.png";
  std::string error;
  ASSERT_TRUE(frontend::WriteMatchPicture(rt(), trace, file, error)) << error;
  const frontend::RgbaImage image = Read(file);
  EXPECT_TRUE(Reddish(At(image, {-14.5f, 6.0f})));
  EXPECT_TRUE(Bluish(At(image, {6, -10})));
  const std::uint32_t path = At(image, {0, -14});
  EXPECT_GT(path >> 16 & 0xFF, 200u) << "the player's path is yellow: " << std::hex << path;
  EXPECT_GT(path >> 8 & 0xFF, 180u);
  // The kill's place with north and south swapped.
  EXPECT_FALSE(Reddish(At(image, {-14.5f, -6.0f})));
}

}  // namespace
}  // namespace korvadine::test

namespace korvadine::test {
namespace {

// The sweep forks this very process for its matches and draws in it afterwards.
TEST(HeatMapSweep, WritesOneReadablePictureWithItsKillsPerMapAndMode) {
  frontend::InstallFrontEnd();
  TempDir temp;
  app::BalanceOptions options;
  options.modes = {GameType::Normal};
  options.levels = {1};
  options.seeds = 2;  // the map turns with the seed: both Normal maps
  options.jobs = 2;
  options.json = true;
  options.content = SourceContentDir();
  options.heatmapDir = temp.path() / "maps";
  std::ostringstream out, err;
  const int code = app::RunBalance(options, out, err);
  // Taken out before the first ASSERT, which would leave the test early with the front end still
  // installed.
  app::InstallFrontEnd({});
  ASSERT_EQ(code, 0) << err.str();
  for (const char* name : {"Normal-Outpost.png", "Normal-Warehouse.png"}) {
    SCOPED_TRACE(name);
    const auto image = frontend::ReadPng(options.heatmapDir / name);
    ASSERT_TRUE(image);
    int marked = 0;
    for (int y = 0; y < image->height; ++y) {
      // The rightmost 200 columns are left out, so red there cannot pass for a kill on the plan.
      // Each Reddish result adds 0 or 1.
      for (int x = 0; x < image->width - 200; ++x) marked += Reddish(image->Pixel(x, y));
    }
    EXPECT_GT(marked, 0) << "the level's two soldiers fell somewhere on the plan";
  }
  // Exactly one picture for each of the two maps and nothing else in the directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(options.heatmapDir), {}), 2);
}

}  // namespace
}  // namespace korvadine::test

namespace korvadine::test {
namespace {

TEST(MatchPictureCommand, DrawsTheMatchJustPlayedWithItsKillsAndRefusesScreenshotsWithoutAWindow) {
  frontend::InstallFrontEnd();
  TempDir temp;
  const std::filesystem::path file = temp.path() / "pictures" / "outpost.png";
  const CliRun run = RunKorvadine({"--data", (temp.path() / "data").string(), "match", "--mode", "Normal", "--seed",
                                   "11", "--json", "--positions", "--picture", file.string()});
  // A data directory of its own, so the first run's files cannot influence this one.
  const CliRun usage =
      RunKorvadine({"--data", (temp.path() / "data2").string(), "match", "--mode", "Normal", "--screenshot", "shots"});
  app::InstallFrontEnd({});
  ASSERT_EQ(run.code, 0) << run.err;
  const nlohmann::json summary = nlohmann::json::parse(run.out);
  // With --positions there must be one point for every kill counted.
  ASSERT_EQ(summary["kill_points"].size(), summary["kills"].get<std::size_t>()) << summary.dump();
  const auto image = frontend::ReadPng(file);
  ASSERT_TRUE(image);
  // The kills' crosses are on the plan.
  int marked = 0;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width - 200; ++x) marked += Reddish(image->Pixel(x, y));
  }
  // Holds only while the match with seed 11 has at least one kill.
  EXPECT_GT(marked, 0);
  EXPECT_EQ(usage.code, 2);
  EXPECT_NE(usage.err.find("--screenshot needs --window or --watch"), std::string::npos) << usage.err;
}

}  // namespace
}  // namespace korvadine::test
