#pragma once

#include <string>

#include "game/core/game_types.h"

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
  static constexpr int totalMapNum = 4;
  static constexpr int totalMapNum_Team = 3;
  static constexpr int totalMapNum_Defuse = 3;
  static constexpr int totalMapNum_Zombie = 3;
  static constexpr int eachMapLevelCount = 40;
  // Maps per mode on the level-select panel; Challenge plays on one.
  static constexpr int MapCount(GameType mode) {
    switch (mode) {
      case GameType::Normal: return totalMapNum;
      case GameType::Team: return totalMapNum_Team;
      case GameType::Zombie: return totalMapNum_Zombie;
      case GameType::Defuse: return totalMapNum_Defuse;
      case GameType::Challenge:
      case GameType::Unknown: break;
    }
    return 1;
  }
  static constexpr int interAdsToVideoAdsPer = 3;
  static constexpr bool isShowCornerMark = false;
  static constexpr float realScreenWidth = 1334.0f;

  static inline const std::string emailUrl = "support@korvadine.example";
  static constexpr int targetMinStarNum = 4;  // smallest star rating counted as a good one
};

}  // namespace korvadine
