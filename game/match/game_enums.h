#pragma once

namespace korvadine {

enum class GameType : int { Normal = 0, Team = 1, Zombie = 2, Defuse = 3, Challenge = 4, Unknown = 5 };
// A match only ever enters Gaming and GameEnd.
enum class GameState : int { GameStart = 0, Gaming = 1, Pause = 2, GameEnd = 3 };
// A match only ever produces Win or Fail.
enum class GameResult : int { Win = 0, Fail = 1, Draw = 2 };
enum class GameSceneType : int { Unknown = 0, Common = 1, BigRandomScene = 2 };

// Enumerator names, as stored in keys and shown in summaries.
const char* ToString(GameType type);
const char* ToString(GameState state);
const char* ToString(GameResult result);

}  // namespace korvadine
