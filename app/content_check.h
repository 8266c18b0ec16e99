#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/runtime.h"

namespace korvadine {
struct WindowWidgetList;
}

namespace korvadine::app {

struct ContentReport {
  int scenes = 0;
  int templates = 0;
  int records = 0;
  int otherAssets = 0;
  std::vector<std::string> errors;
  std::string Summary() const;
};

// The map table against GameConfig::MapCount, and every scene it names against the markers the
// map's mode needs: one message per fault, naming the scene and the marker. Part of CheckContent.
std::vector<std::string> CheckMapScenes(engine::Resources& resources);

// The lobby's map buttons against the map table: each button's map number and scene agree with the
// table's entry for its mode, its name is the one that keys the map's stored level, the scene
// loads, and every map of the table has a button. One message per fault, naming the button by its
// template path. Part of CheckContent.
std::vector<std::string> CheckMapButtons(engine::Resources& resources);

// The weapon records against the rest: exactly one grenade, the default weapon on the persistent
// objects, a weapon on every match scene's player for each record, and a pick-up for each weapon a
// soldier drops. Part of CheckContent.
std::vector<std::string> CheckWeapons(engine::Resources& resources);

// The soldier, zombie and teammate templates: one OpponentSkill on each root with a top level of
// at least 2 and every factor above 0, and the skill it scales playable at level 1 (reaction not
// below 0, the smaller aim error and burst not above the larger, sight and a zombie's blow above
// 0). Part of CheckContent.
std::vector<std::string> CheckOpponentSkill(engine::Resources& resources);

// What the shipped content places for the game to use: on every soldier a PlayerTrigger on a
// trigger collider child whose layer no shot, blast or sight ray meets; on every soldier and zombie
// one EnemyBloodSlider below the root whose first child has an Image, naming the body's AIPlayer
// where it has one; in every scene of the map table an EnvironmentSoundEffect with clips. Part of
// CheckContent.
std::vector<std::string> CheckPlacedComponents(engine::Resources& resources);

// The daily-reward windows: one sign-in item for each calendar day 1..7 with a positive gift, and
// lucky-draw slots numbered 0..n-1 once each, no weight below 0, some weight in all, and a positive
// amount on every slot but a weapon's. Part of CheckContent.
std::vector<std::string> CheckDailyRewards(engine::Resources& resources);
// The built-in promotion lists and the backend seed's promotion title data: each a list of
// readable entries whose icons are built in (or, for the seed, stored on the backend). Part of
// CheckContent.
std::vector<std::string> CheckPromotionLists(engine::Resources& resources);

// Each row's template against the widget names its screen looks up: one message per name that is
// not a descendant of the template's root. Part of CheckContent, over WindowWidgetLists().
std::vector<std::string> CheckWindowWidgets(engine::Resources& resources, std::span<const WindowWidgetList> lists);

// Loads every scene, template, record and asset of the runtime's content, builds every template
// and scene without running it (so every reference is resolved), and lists every problem.
ContentReport CheckContent(engine::Runtime& runtime);

}  // namespace korvadine::app
