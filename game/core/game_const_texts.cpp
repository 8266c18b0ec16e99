#include "game/core/game_language.h"
#include "game/match/game_const.h"

namespace korvadine {

std::string GameConst::GetDefuseModeWinTips() const {
  switch (CurrentGameLanguage()) {
    case GameLanguage::ChineseSimplified:
      return "当前模式您需要拆除所有炸弹才能获胜！";
    case GameLanguage::ChineseTraditional:
      return "當前模式您需要拆除所有炸彈才能獲勝！";
    case GameLanguage::Japanese:
      return "現在のモードでは、勝つためにすべての爆弾を取り除く必要があります！";
    case GameLanguage::Portuguese:
      return "No modo atual, você precisa remover todas as bombas para ganhar!";
    case GameLanguage::English:
      break;
  }
  return "In the current mode you need to defuse all bombs to win!";
}

}  // namespace korvadine
