/*
 * Maps match enumerators to fixed strings that double as key text, so changing one changes the
 * keys built from it. The switches have no default, which lets a compiler warn about an unhandled
 * enumerator; the final returns cover integers cast from outside the range.
 */
#include "game/match/game_enums.h"

namespace korvadine {

const char* ToString(GameType type) {
  switch (type) {
    case GameType::Normal: return "Normal";
    case GameType::Team: return "Team";
    case GameType::Zombie: return "Zombie";
    case GameType::Defuse: return "Defuse";
    case GameType::Challenge: return "Challenge";
    case GameType::Unknown: return "Unknown";
  }
  return "Unknown";
}

const char* ToString(GameState state) {
  switch (state) {
    case GameState::GameStart: return "GameStart";
    case GameState::Gaming: return "Gaming";
    case GameState::Pause: return "Pause";
    case GameState::GameEnd: return "GameEnd";
  }
  return "GameStart";
}

const char* ToString(GameResult result) {
  switch (result) {
    case GameResult::Win: return "Win";
    case GameResult::Fail: return "Fail";
    case GameResult::Draw: return "Draw";
  }
  return "Draw";
}

}  // namespace korvadine
