#pragma once

#include <string>

#include "game/core/mode_table.h"

namespace korvadine {

// Fixed rules and settings of the game. The store links, the other platform's store id and the
// support address are the makers' settings.
struct GameConfig {
  static constexpr float standard_aspect = 1334.0f / 750.0f;  // reference canvas aspect
  static constexpr bool isDebuged = false;
  static constexpr bool isShowFps = false;
  static constexpr int targetFrameRate = 60;

  static inline const std::string s_iOSId = "1746208395";
  static inline const std::string MoreGameAndroidUrl =
      "https://play.korvadine.example/store/apps/dev?id=korvadine.studio";
  // Declared after s_iOSId, which it is built from (inline statics initialise in order).
  static inline const std::string MoreGameIOSUrl = "https://apps.korvadine.example/app/id" + s_iOSId;
  static inline const std::string RateGameAndroidUrl = MoreGameAndroidUrl;
  static inline const std::string RateGameIosUrl = MoreGameIOSUrl;

  static constexpr int watchVideoRewardNum = 1000;
  static constexpr int totalMapNum = ModeOf(GameType::Normal).mapCount;
  static constexpr int totalMapNum_Team = ModeOf(GameType::Team).mapCount;
  static constexpr int totalMapNum_Defuse = ModeOf(GameType::Defuse).mapCount;
  static constexpr int totalMapNum_Zombie = ModeOf(GameType::Zombie).mapCount;
  static constexpr int eachMapLevelCount = 40;
  // Maps per mode on the level-select panel.
  static constexpr int MapCount(GameType mode) { return ModeOf(mode).mapCount; }
  static constexpr int interAdsToVideoAdsPer = 3;
  static constexpr bool isShowCornerMark = false;
  static constexpr float realScreenWidth = 1334.0f;

  static inline const std::string emailUrl = "support@korvadine.example";
  static constexpr int targetMinStarNum = 4;  // smallest star rating counted as a good one
};

}  // namespace korvadine
