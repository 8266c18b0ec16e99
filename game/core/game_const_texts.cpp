// The player-facing texts of GameConst, one table per text in the five languages.
#include "engine/runtime.h"
#include "game/core/game_const.h"
#include "game/core/game_language.h"
#include "game/core/mode_table.h"

namespace korvadine {

namespace {

// One text in each language, in GameLanguage order.
struct Texts {
  // The tables below fill these fields by position. All five have the same type, so reordering
  // them would still compile and show texts in the wrong language.
  const char* english;
  const char* chineseSimplified;
  const char* chineseTraditional;
  const char* japanese;
  const char* portuguese;
};

// A range test on the enum values: a language numbered after Portuguese counts as unknown until
// the upper bound is moved.
bool IsKnownLanguage(GameLanguage language) {
  const int value = static_cast<int>(language);
  return value >= static_cast<int>(GameLanguage::English) && value <= static_cast<int>(GameLanguage::Portuguese);
}

const char* Pick(const Texts& texts, GameLanguage language) {
  switch (language) {
    case GameLanguage::ChineseSimplified: return texts.chineseSimplified;
    case GameLanguage::ChineseTraditional: return texts.chineseTraditional;
    case GameLanguage::Japanese: return texts.japanese;
    case GameLanguage::Portuguese: return texts.portuguese;
    case GameLanguage::English: break;
  }
  // Reached for English and for any value without a case, so a caller that skips IsKnownLanguage
  // still gets a text.
  return texts.english;
}

// These tables last as long as the program, which is why TextOf can return references to them and
// Pick bare pointers.
constexpr Texts kNormalName{"Normal", "普通", "普通", "通常", "Normal"};
constexpr Texts kTeamName{"Team", "团队", "團隊", "チーム", "Equipo"};
constexpr Texts kZombieName{"Zombie", "僵尸", "殭屍", "ゾンビ", "Zumbi"};
constexpr Texts kDefuseName{"Defuse", "爆破", "爆破", "Demolition", "Desmontar"};
constexpr Texts kChallengeName{"Challenge", "挑战", "挑戰", "Challenge", "Challenge"};

constexpr Texts kNormalTips{
    "In the current mode you need to  kill all enemies to win!",
    "当前模式你需要杀光所有敌人才能取胜！",
    "當前模式你需要殺光所有敵人才能取勝！",
    "現在のモードでは、すべての敵を倒して勝利する必要があります！",
    "No modo atual, você precisa matar todos os inimigos para vencer!",
};
constexpr Texts kTeamTips{
    "In the current mode, you need to cooperate with your teammates to kill all enemies to win!",
    "当前模式你需要配合队友杀光所有敌人才能取胜！",
    "當前模式你需要配合隊友殺光所有敵人才能取勝！",
    "現在のモードでは、チームメイトと協力してすべての敵を倒して勝利する必要があります！",
    "No modo atual, você precisa cooperar com seus companheiros de equipe para matar todos os inimigos para vencer!",
};
// Zombie and Defuse share this text, as the game has always shown it.
constexpr Texts kDefuseTips{
    "In the current mode you need to defuse all bombs and kill all enemies to win!",
    "当前模式你需要拆除所有炸弹和杀光所有敌人才能取胜！",
    "當前模式你需要拆除所有炸彈和殺光所有敵人才能取勝！",
    "現在のモードでは、すべての爆弾を取り除き、すべての敵を倒して勝利する必要があります！",
    "No modo atual, você precisa remover todas as bombas e matar todos os inimigos para vencer!",
};
// All five slots are filled although the text is the same. A slot left out would be a null
// pointer, and building a std::string from that is undefined.
constexpr Texts kChallengeTips{"Challenge it now!", "Challenge it now!", "Challenge it now!", "Challenge it now!",
                               "Challenge it now!"};

// Not reachable through TextOf: GetDefuseModeWinTips uses it directly. It asks for the bombs
// alone, while kDefuseTips also asks for all enemies to be killed.
constexpr Texts kDefuseWinTips{
    "In the current mode you need to defuse all bombs to win!",
    "当前模式您需要拆除所有炸弹才能获胜！",
    "當前模式您需要拆除所有炸彈才能獲勝！",
    "現在のモードでは、勝つためにすべての爆弾を取り除く必要があります！",
    "No modo atual, você precisa remover todas as bombas para ganhar!",
};

// The mode table names its texts; these are they.
const Texts& TextOf(ModeText text) {
  // There is no default case, so a compiler that checks enum switches can point out a ModeText
  // added without a table.
  switch (text) {
    case ModeText::NormalName: return kNormalName;
    case ModeText::TeamName: return kTeamName;
    case ModeText::ZombieName: return kZombieName;
    case ModeText::DefuseName: return kDefuseName;
    case ModeText::ChallengeName: return kChallengeName;
    case ModeText::NormalTips: return kNormalTips;
    case ModeText::TeamTips: return kTeamTips;
    case ModeText::DefuseTips: return kDefuseTips;
    case ModeText::ChallengeTips: return kChallengeTips;
  }
  // Only a value outside the cases above gets here; the function must still return a valid
  // reference.
  return kNormalName;
}

}  // namespace

std::string GameConst::GetGameModeName() const { return GetGameModeName(currentGameType); }

std::string GameConst::GetGameModeName(GameType mode) const {
  const GameLanguage language = CurrentGameLanguage();
  // An unknown language yields "Normal" for every mode. Without this test Pick would return the
  // mode's own English name instead.
  if (!IsKnownLanguage(language)) return "Normal";
  // Three steps: the mode's table row gives a ModeText, TextOf turns that into a table, and Pick
  // takes the language. ModeText::TeamName in Japanese ends at "チーム".
  return Pick(TextOf(ModeOf(mode).name), language);
}

std::string GameConst::GetModeTips() const { return GetModeTips(currentGameType); }

std::string GameConst::GetModeTips(GameType mode) const {
  const GameLanguage language = CurrentGameLanguage();
  // An unknown language falls back to the English bomb text, whatever the mode.
  if (!IsKnownLanguage(language)) return kDefuseTips.english;
  return Pick(TextOf(ModeOf(mode).tips), language);
}

// Needs no language test, because Pick already falls back to the English text.
std::string GameConst::GetDefuseModeWinTips() const { return Pick(kDefuseWinTips, CurrentGameLanguage()); }

std::string GameConst::GetTipMessage() const {
  // An empty list has no element to pick, so it is answered before the random source is used.
  if (_listTips.empty()) return "";
  const TipsMessage& tip = engine::Runtime::Current().random().Pick(_listTips);
  // A tip carries its own translations, so the choice is made on its fields rather than through
  // Texts. Unknown languages end at the English one.
  switch (CurrentGameLanguage()) {
    case GameLanguage::ChineseSimplified: return tip.chinese_Des;
    case GameLanguage::ChineseTraditional: return tip.chinese_Des_Tra;
    case GameLanguage::Japanese: return tip.japanese_Des;
    case GameLanguage::Portuguese: return tip.portuguese_Des;
    case GameLanguage::English: break;
  }
  return tip.english_Des;
}

}  // namespace korvadine
