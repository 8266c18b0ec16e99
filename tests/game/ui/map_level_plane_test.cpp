/*
 * Plays the level select, where a mode, a map and a level are chosen. The lasting choice is kept
 * in ArchiveData and the current one in GameConst; showing the view copies the stored choice into
 * the current one, and taps write both. The tests therefore prepare the archive or the boot flags
 * first, then enter the menu and show the view, and finally compare the selection with the toggles
 * on screen. The last tests change the screen size to check the layout.
 */
#include "game/ui/map_level_plane.h"

#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "game/boot/loading_onces.h"
#include "game/core/archive_data.h"
#include "game/core/game_const.h"
#include "game/core/mode_table.h"
#include "game/ui/map_choose_btn.h"
#include "game/ui/map_level_toggle.h"
#include "tests/game/ui/menu_scene_fixture.h"

namespace korvadine::test {
namespace {

class MapLevelPlaneTest : public MenuSceneTest {
 protected:
  // The lobby with the level select shown by its play button.
  void OpenLevelSelect() {
    EnterMenu();
    // With the view still hidden, play only shows it; a second tap would start loading.
    ASSERT_TRUE(TapAndSettle(Widget(MapChoosePlane::kButtonPlay)));
    ASSERT_TRUE(Shown(Widget(MapChoosePlane::kMapLevelChoose)));
  }
  // Searches by grid, not by the mode a button sets: the challenge map's button is found under
  // Zombie. Null when the grid has no such map, so callers check before they use it.
  static MapChooseBtn* Button(GameType grid, const std::string& name) {
    for (MapChooseBtn* b : Panel().MapList(grid)) {
      if (b->Mapname() == name) return b;
    }
    return nullptr;
  }
  // The levels a finger can choose now, and the one lit.
  std::vector<int> Tappable() {
    // Asks the UI whether a tap could land on each toggle instead of reading a flag of the toggle,
    // so the answer is what a player would find. The order is that of the toggles.
    std::vector<int> out;
    for (MapLevelToggle* t : Panel().LevelToggles()) {
      if (engine::ui::FindTappable(rt(), engine::detail::ObjectPath(&t->gameObject())))
        out.push_back(t->MapLevelIndex());
    }
    return out;
  }
  // Levels count from 1, which leaves 0 free to mean that no toggle is on.
  static int Lit() {
    for (MapLevelToggle* t : Panel().LevelToggles()) {
      if (t->isOn()) return t->MapLevelIndex();
    }
    return 0;
  }
  // UpTo(3) gives 1, 2, 3. Comparing whole lists also catches a gap, which a mere count would
  // miss.
  static std::vector<int> UpTo(int n) {
    std::vector<int> out;
    for (int i = 1; i <= n; ++i) out.push_back(i);
    return out;
  }
};

TEST_F(MapLevelPlaneTest, FirstVisitChoosesTheFirstNormalMapAtLevelOne) {
  OpenLevelSelect();
  // Bound to the shared object, not to a copy, so it shows later changes as well.
  const GameConst& selection = *GameConst::GetInstance();
  EXPECT_EQ(selection.currentGameType, GameType::Normal);
  EXPECT_EQ(selection.currentMapName, "ChooseMapBtn_Normal1");
  EXPECT_EQ(selection.currentTargetSceneName, "Outpost");
  EXPECT_EQ(selection.currentMapLevel, 1);
  EXPECT_EQ(Tappable(), UpTo(1));
  EXPECT_EQ(Lit(), 1);
  // Toggles are indexed from 0 and levels from 1, so index 14 is level 15.
  EXPECT_EQ(TextOf(Under(&Panel().LevelToggles()[14]->gameObject(), "Text_Level")), "1-15");
}

// What the level grid offers for a map's stored level and the flags the results window leaves.
struct ReachedCase {
  const char* what;
  int stored;  // 0: nothing stored
  bool next;
  bool retry;
  // The level the flags refer to: retry lights this one, next lights the one after it.
  int currentLevel;
  // Depends on the stored level alone, not on the flags. It can be lower than the lit level: the
  // first row lights 8 while taps end at 7.
  int tappableUpTo;
  int lit;          // 0: none
  int chosenLevel;  // the selection's level afterwards
};

class ReachedLevels : public MapLevelPlaneTest, public ::testing::WithParamInterface<ReachedCase> {};

TEST_P(ReachedLevels, OnlyReachedLevelsCanBeChosenAndTheFlagsPickTheLitOne) {
  const ReachedCase& c = GetParam();
  if (c.stored) ArchiveData::GetInstance()->SetMapLevel("ChooseMapBtn_Normal1", c.stored, GameType::Normal);
  LoadingOnces& boot = Boot();
  boot.isToNextLevel = c.next;
  boot.isRetryCurrentLevel = c.retry;
  boot.currentLevel = c.currentLevel;
  // A mark to recognise an untouched selection. Only the row that lights no toggle expects to find
  // the 3 again.
  GameConst::GetInstance()->currentMapLevel = 3;
  EnterMenu();
  ASSERT_TRUE(Shown(Widget(MapChoosePlane::kMapLevelChoose))) << "a flag opens the level select on arrival";
  EXPECT_EQ(Tappable(), UpTo(c.tappableUpTo));
  EXPECT_EQ(Lit(), c.lit);
  EXPECT_EQ(GameConst::GetInstance()->currentMapLevel, c.chosenLevel);
  // The flags count for one arrival. Left set, they would open the level select again on the next
  // visit.
  EXPECT_FALSE(boot.isToNextLevel);
  EXPECT_FALSE(boot.isRetryCurrentLevel);
}

// With level 7 played, next gives 7 + 1 = 8 and retry of 5 gives 5. When both flags are set, retry
// is taken. After level 40, next would be 41, which has no toggle, so nothing is lit and the
// selection keeps its 3. A stored 55 offers no more than the 40 levels there are.
INSTANTIATE_TEST_SUITE_P(Table, ReachedLevels,
                         ::testing::Values(ReachedCase{"next after winning 7", 7, true, false, 7, 7, 8, 8},
                                           ReachedCase{"retry of 5", 7, false, true, 5, 7, 5, 5},
                                           ReachedCase{"retry wins over next", 7, true, true, 5, 7, 5, 5},
                                           ReachedCase{"next past the last level", 40, true, false, 40, 40, 0, 3},
                                           ReachedCase{"a stored level above the last", 55, false, true, 40, 40, 40,
                                                       40}),
                         [](const auto& row) {
                           // Test names may hold only letters, digits and underscores, so "retry
                           // of 5" becomes "retry_of_5". Two labels that differ only in other
                           // characters would collide.
                           std::string name = row.param.what;
                           // The cast is needed because isalnum is undefined for negative values,
                           // which a plain char can hold.
                           for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

TEST_F(MapLevelPlaneTest, AReachedLevelIsChosenByTapAndALockedOneRefusesTheFinger) {
  ArchiveData::GetInstance()->SetMapLevel("ChooseMapBtn_Normal1", 7, GameType::Normal);
  OpenLevelSelect();
  EXPECT_EQ(Tappable(), UpTo(7));
  // Without a flag the highest reached level is the one lit.
  EXPECT_EQ(Lit(), 7);
  const std::vector<MapLevelToggle*> toggles = Panel().LevelToggles();
  // Index 2 is level 3.
  EXPECT_TRUE(Tap(&toggles[2]->gameObject()));
  EXPECT_EQ(GameConst::GetInstance()->currentMapLevel, 3);
  EXPECT_EQ(Lit(), 3);
  // Here Tap itself has to fail: the finger must not land on the toggle at all, and the earlier
  // choice stays both selected and lit.
  EXPECT_FALSE(Tap(&toggles[7]->gameObject())) << "level 8 is not reached";
  EXPECT_EQ(GameConst::GetInstance()->currentMapLevel, 3);
  EXPECT_EQ(Lit(), 3);
}

TEST_F(MapLevelPlaneTest, AStoredLevelThatIsNoNumberReadsAsLevelOneAndIsLoggedOnce) {
  // Writes raw text under the map's key, which SetMapLevel cannot do because it takes a number.
  ArchiveData::GetInstance()->SetLocalArchiveData("ChooseMapBtn_Normal1", "seven");
  OpenLevelSelect();
  EXPECT_EQ(Tappable(), UpTo(1));
  EXPECT_EQ(GameConst::GetInstance()->currentMapLevel, 1);
  EXPECT_EQ(Warnings(), 1);
  // Back to the bare lobby and in again: the map is announced anew, the fault is not logged again.
  ASSERT_TRUE(TapAndSettle(Widget(MapChoosePlane::kButtonLobby)));
  ASSERT_TRUE(TapAndSettle(Widget(MapChoosePlane::kButtonMap)));
  ASSERT_TRUE(TapAndSettle(Widget(MapLevelPlane::kButtonTeamMode)));
  ASSERT_TRUE(TapAndSettle(Widget(MapLevelPlane::kButtonNormalMode)));
  EXPECT_EQ(Warnings(), 1);
}

// What each mode button and map button leaves on the selection.
struct SelectionCase {
  MapLevelPlane::Widget modeButton;
  // The list the button sits in and the key its level is stored under. It differs from the mode in
  // the challenge row only.
  GameType grid;
  const char* map;
  // What the tap leaves as the current game type.
  GameType mode;
  const char* scene;
};

class SelectionValues : public MapLevelPlaneTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionValues, TappingAModeAndAMapWritesTheSelectionAndRemembersIt) {
  const SelectionCase& c = GetParam();
  // A level other than the default 1, so that finding 4 later proves it came from the archive.
  ArchiveData::GetInstance()->SetMapLevel(c.map, 4, c.grid);
  OpenLevelSelect();
  ASSERT_TRUE(TapAndSettle(Widget(c.modeButton)));
  MapChooseBtn* button = Button(c.grid, c.map);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(TapAndSettle(&button->gameObject()));
  const GameConst& selection = *GameConst::GetInstance();
  EXPECT_EQ(selection.currentGameType, c.mode);
  EXPECT_EQ(selection.currentMapName, c.map);
  EXPECT_EQ(selection.currentTargetSceneName, c.scene);
  EXPECT_EQ(selection.currentMapLevel, 4);
  EXPECT_TRUE(Shown(Under(&button->gameObject(), "Image_Selected")));
  // The archive remembers the grid, not the mode. For the challenge map it holds Zombie while the
  // selection says Challenge, and the map's name restores the difference on the next visit.
  EXPECT_EQ(ArchiveData::GetInstance()->GetGameType(), c.grid);
  EXPECT_EQ(ArchiveData::GetInstance()->GetChooseMapName(c.grid), c.map);

  // The next visit to the menu shows the same choice.
  ASSERT_NO_FATAL_FAILURE(EnterMenu());
  // The reference to the selection stays in use over the second entry, so this relies on GameConst
  // remaining the same object.
  ASSERT_TRUE(TapAndSettle(Widget(MapChoosePlane::kButtonMap)));
  EXPECT_EQ(selection.currentGameType, c.mode);
  EXPECT_EQ(selection.currentMapName, c.map);
  EXPECT_EQ(selection.currentTargetSceneName, c.scene);
  // Read from the toggles, so it shows that the view was filled again and not merely that the
  // selection was kept.
  EXPECT_EQ(Lit(), 4);
}

// Harbor serves both a team map and a defuse map, so the scene name alone does not tell which
// button was tapped; the map name does.
INSTANTIATE_TEST_SUITE_P(Table, SelectionValues,
                         ::testing::Values(SelectionCase{MapLevelPlane::kButtonNormalMode, GameType::Normal,
                                                         "ChooseMapBtn_Normal3", GameType::Normal, "Canyon"},
                                           SelectionCase{MapLevelPlane::kButtonTeamMode, GameType::Team,
                                                         "ChooseMapBtn_Team1", GameType::Team, "Harbor"},
                                           SelectionCase{MapLevelPlane::kButtonZombieMode, GameType::Zombie,
                                                         "ChooseMapBtn_Zombie3", GameType::Zombie, "Scene1"},
                                           SelectionCase{MapLevelPlane::kButtonDefuseMode, GameType::Defuse,
                                                         "ChooseMapBtn_Defuse2", GameType::Defuse, "Harbor"},
                                           SelectionCase{MapLevelPlane::kButtonZombieMode, GameType::Zombie,
                                                         "ChooseMapBtn_Challenge1", GameType::Challenge, "Challenge"}));

TEST_F(MapLevelPlaneTest, EachModeGridHoldsAButtonForEveryMapOfTheMapTable) {
  OpenLevelSelect();
  for (GameType mode : {GameType::Normal, GameType::Team, GameType::Zombie, GameType::Defuse}) {
    std::vector<std::string> names;
    for (MapChooseBtn* b : Panel().MapList(mode)) names.push_back(b->Mapname());
    std::vector<std::string> expected;
    // Map numbers start at 1 and the last one is included. The names are compared in order, so a
    // button in the wrong place fails too.
    for (int i = 1; i <= ModeOf(mode).mapCount; ++i) expected.push_back(ModeMapButtonName(mode, i));
    // The challenge map has no grid of its own and comes after the zombie maps.
    if (mode == GameType::Zombie) expected.push_back("ChooseMapBtn_Challenge1");
    EXPECT_EQ(names, expected) << ToString(mode);
  }
}

TEST_F(MapLevelPlaneTest, EnteringTheMenuLeavesTheSelectionUntilTheLevelSelectIsShown) {
  GameConst& selection = *GameConst::GetInstance();
  // Differs from the stored mode, so it is plain to see when the stored choice replaces it.
  selection.currentGameType = GameType::Defuse;
  selection.currentTargetSceneName = "Depot";
  EnterMenu();
  EXPECT_EQ(selection.currentGameType, GameType::Defuse);
  EXPECT_EQ(selection.currentTargetSceneName, "Depot");
  // This is the step that overwrites the selection; entering the menu alone must not.
  ASSERT_TRUE(TapAndSettle(Widget(MapChoosePlane::kButtonMap)));
  EXPECT_EQ(selection.currentGameType, GameType::Normal) << "the stored mode";
  EXPECT_EQ(selection.currentTargetSceneName, "Outpost");
}

TEST_F(MapLevelPlaneTest, TheModeButtonsPulseOnTheFirstVisitOnly) {
  OpenLevelSelect();
  EXPECT_TRUE(Shown(Widget(MapLevelPlane::kImageModeBg)));
  EXPECT_FALSE(Shown(Widget(MapLevelPlane::kLeftContent)));
  // Half a second in, the pulse is under way and the scale is above its resting size of 1.
  Wait(0.5);
  EXPECT_GT(Widget(MapLevelPlane::kNeedDoAnimation)->transform().localScale().x, 1.0f);
  // 1.1 s in all, by which time the pulse is over and the left side is visible again.
  Wait(0.6);
  EXPECT_FALSE(Shown(Widget(MapLevelPlane::kImageModeBg)));
  EXPECT_TRUE(Shown(Widget(MapLevelPlane::kButtonMoreGame)));
  // This stored flag is what makes the second visit skip the pulse and show the left side at once.
  EXPECT_TRUE(ArchiveData::GetInstance()->GetHadShowModeAnimation());

  ASSERT_NO_FATAL_FAILURE(EnterMenu());
  ASSERT_TRUE(TapAndSettle(Widget(MapChoosePlane::kButtonMap)));
  EXPECT_FALSE(Shown(Widget(MapLevelPlane::kImageModeBg)));
  EXPECT_TRUE(Shown(Widget(MapLevelPlane::kLeftContent)));
}

// The level view on real screens: the level toggles stay clear of the map column and on screen.
struct ScreenCase {
  int width, height;
  int levelColumns;
};

class LevelViewOnScreens : public MapLevelPlaneTest, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  engine::RuntimeConfig config() override {
    // Starts from the inherited configuration, so that the rows differ in screen size alone.
    engine::RuntimeConfig c = MapLevelPlaneTest::config();
    c.device.screenWidth = GetParam().width;
    c.device.screenHeight = GetParam().height;
    return c;
  }
};

// Strict comparisons, so rectangles that merely touch do not overlap: one ending at x = 100 and
// one starting there are still apart.
bool Overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_P(LevelViewOnScreens, NoLevelToggleCoversAMapButton) {
  const ScreenCase& c = GetParam();
  EnterMenu();
  // The width the splash measures: the root canvas's, in layout units.
  const engine::ui::RectTransform* root = lobby->gameObject().GetComponent<engine::ui::RectTransform>();
  while (root->parentRect()) root = root->parentRect();
  // Can be set only after the menu is entered, because it is measured on the lobby's own canvas.
  // The wait then lets the lobby take it up before the level select opens.
  Boot().screenWidth = root->rect().width;
  Wait(0.1);
  ASSERT_TRUE(TapAndSettle(Widget(MapChoosePlane::kButtonPlay)));
  Wait(0.1);
  EXPECT_EQ(Widget(MapLevelPlane::kMapLevelGrid)->GetComponent<engine::ui::GridLayoutGroup>()->constraintCount,
            c.levelColumns);
  const std::vector<MapChooseBtn*> maps = Panel().MapList(GameType::Normal);
  // Without any maps the inner loop would check nothing and the test would pass for the wrong
  // reason.
  ASSERT_FALSE(maps.empty());
  for (MapLevelToggle* t : Panel().LevelToggles()) {
    // In screen pixels, unlike the width set above, so it can be compared with the device's width.
    const engine::ui::Rect level = t->gameObject().GetComponent<engine::ui::RectTransform>()->ScreenRect();
    EXPECT_GE(level.x, 0.0f) << "level " << t->MapLevelIndex();
    EXPECT_LE(level.x + level.width, static_cast<float>(c.width)) << "level " << t->MapLevelIndex();
    for (MapChooseBtn* m : maps) {
      EXPECT_FALSE(Overlap(level, m->gameObject().GetComponent<engine::ui::RectTransform>()->ScreenRect()))
          << "level " << t->MapLevelIndex() << " over " << m->Mapname() << " at " << c.width << "x" << c.height;
    }
  }
}

// The first two screens have nearly the same shape, about 1.78 to 1, and keep 8 columns. The last
// is about 2.17 to 1 and has room for a ninth.
INSTANTIATE_TEST_SUITE_P(Table, LevelViewOnScreens,
                         ::testing::Values(ScreenCase{1280, 720, 8}, ScreenCase{1334, 750, 8},
                                           ScreenCase{2340, 1080, 9}),
                         [](const auto& row) {
                           return std::to_string(row.param.width) + "x" + std::to_string(row.param.height);
                         });

}  // namespace
}  // namespace korvadine::test
