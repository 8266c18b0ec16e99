/*
 * Pins the facts that ModeOf returns for each GameType, then checks what is built from the same
 * rows: the list of playable modes and the star sprite names. The last test covers numbers that
 * are no GameType at all, which must lead to the Unknown row.
 */
#include "game/core/mode_table.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace korvadine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::StrEq;

// Each mode's facts as players and stored data know them: map counts on the level select, the
// clock at levels 1, 10 and 40, who fights, and the cloud record's level-list key.
TEST(ModeTableTest, EachModeRowHoldsItsFacts) {
  struct Case {
    GameType mode;
    int maps;
    // Only Defuse varies here. At 20 s a level it goes from 200 to 380 by level 10, and the same
    // slope would give 980 at level 40, so the expected 640 also pins the upper limit.
    std::vector<int> clockAt1_10_40;
    EnemySet enemies;
    bool teammates, waves, bombs;
    const char* levelKey;
    bool starSprite;
  };
  const std::vector<Case> cases = {
      {GameType::Normal, 4, {600, 600, 600}, EnemySet::Soldiers, false, false, false, "PlayerMapLevel", true},
      {GameType::Team, 3, {600, 600, 600}, EnemySet::Soldiers, true, false, false, "PlayerMapLevel_Team", true},
      {GameType::Zombie,
       3,
       {600, 600, 600},
       EnemySet::HumanZombies,
       false,
       false,
       false,
       "PlayerMapLevel_Zombie",
       true},
      {GameType::Defuse, 3, {200, 380, 640}, EnemySet::Soldiers, false, false, true, "PlayerMapLevel_Defuse", true},
      {GameType::Challenge, 1, {900, 900, 900}, EnemySet::WaveZombies, false, true, false, "", false},
      {GameType::Unknown, 1, {600, 600, 600}, EnemySet::Soldiers, false, false, false, "", false},
  };
  for (const Case& c : cases) {
    const ModeRow& row = ModeOf(c.mode);
    SCOPED_TRACE(ToString(c.mode));
    EXPECT_EQ(row.mode, c.mode);
    EXPECT_EQ(row.mapCount, c.maps);
    EXPECT_EQ((std::vector<int>{row.clock.SecondsAt(1), row.clock.SecondsAt(10), row.clock.SecondsAt(40)}),
              c.clockAt1_10_40);
    EXPECT_EQ(row.enemies, c.enemies);
    EXPECT_EQ(row.teammates, c.teammates);
    EXPECT_EQ(row.zombieWaves, c.waves);
    EXPECT_EQ(row.bombs, c.bombs);
    EXPECT_EQ(row.levelKey, c.levelKey);
    EXPECT_EQ(row.levelKeyRequired, c.mode == GameType::Normal) << "only Normal's level list must be in a record";
    EXPECT_EQ(row.starSprite, c.starSprite);
    EXPECT_EQ(row.playable, c.mode != GameType::Unknown);
  }
}

TEST(ModeTableTest, ListsDerivedFromTheRowsKeepGameTypeOrder) {
  EXPECT_THAT(kPlayableModes,
              ElementsAre(GameType::Normal, GameType::Team, GameType::Zombie, GameType::Defuse, GameType::Challenge));
  // StrEq compares the text, so the check holds for C strings too, where a plain == would compare
  // addresses.
  EXPECT_THAT(kStarSpriteModeNames, ElementsAre(StrEq("Normal"), StrEq("Team"), StrEq("Zombie"), StrEq("Defuse")));
}

TEST(ModeTableTest, AValueOutsideGameTypeReadsAsUnknown) {
  // A static_cast does no range check, so ModeOf itself has to handle a negative number as well as
  // one that is too large.
  for (int value : {-1, 6, 99}) {
    EXPECT_EQ(ModeOf(static_cast<GameType>(value)).mode, GameType::Unknown) << value;
  }
}

}  // namespace
}  // namespace korvadine::test
