/*
 * Holds the reminder texts for each supported language and hands them out one call at a time. A
 * call takes the next index from messageIndex, finds the language's row, picks the reminder at
 * that index and copies its texts into an Info. The index lives in the shared instance, so callers
 * draw from one sequence, and the latest result is also kept in _littleInfo.
 */
#include "game/rewards/notification_info.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/runtime.h"
#include "game/core/build_settings.h"

namespace korvadine {

namespace {

struct Reminder {
  std::string_view title;  // empty: the game's title, framed as `titleBefore` + title + `titleAfter`
  std::string_view message;
};

// One language's row. The three reminders share its ticker and its title frame, and the array size
// goes with the upper bound of 2 that GetNotificationInfo clamps to.
struct LanguageReminders {
  GameLanguage language;
  std::string_view ticker;
  std::string_view titleSetting;
  std::string_view titleBefore;
  std::string_view titleAfter;
  std::array<Reminder, 3> reminders;
};

// The spaces around the texts are part of them.
constexpr LanguageReminders kReminders[] = {
    {GameLanguage::English,
     " Come back and have fun!",
     setting::kTitleEnglish,
     " ",
     " ",
     {{{" Daily Reward！ ", " There are many free weapons in the daily sign-in waiting for you! "},
       {" Free Luck Draw！ ",
        " Free luck-draw are refreshed again, there are many big prizes waiting for you! come here now! "},
       {"", " Come back to fight, other comrades are waiting for your support! "}}}},
    {GameLanguage::ChineseSimplified,
     " Come back and have fun!",
     setting::kTitleChineseSimplified,
     "",
     "！",
     {{{" 每日签到！ ", " 每日签到中有许多免费武器在等您哦！ "},
       {" 免费抽奖！ ", " 免费抽奖再次刷新，许多大奖等着您！ 快来吧！ "},
       {"", " 快回来战斗吧，其他战友在等待你的支援！！ "}}}},
    {GameLanguage::ChineseTraditional,
     "Come back and have fun!",
     setting::kTitleChineseTraditional,
     "",
     "！",
     {{{" 每日簽到！ ", " 每日簽到中有許多免費武器在等您哦！ "},
       {" 免費抽獎！ ", " 免費抽獎再次刷新，許多大獎等著您！ 快來吧！ "},
       {"", " 快回來戰鬥吧，其他戰友在等待你的支援！！ "}}}},
    {GameLanguage::Japanese,
     "Come back and have fun!",
     setting::kTitleJapanese,
     "  ",
     "  ",
     {{{" 毎日の報酬！ ", " 毎日のチェックインで多くの無料武器が待っています！ "},
       {" 無料運抽選！", " 無料の懸賞が再び更新され、多くの大きな賞品があなたを待っています！ さあ！"},
       {"", "  他の仲間があなたのサポートを待っています！ ！ "}}}},
    {GameLanguage::Portuguese,
     "Come back and have fun!",
     setting::kTitlePortuguese,
     " ",
     " ",
     {{{" Recompensa diária！ ", " Existem muitas armas gratuitas no logon diário esperando por você! "},
       {" Sorteio grátis！ ",
        " O sorteio gratuito é atualizado novamente, há muitos grandes prêmios esperando por você! venha aqui "
        "agora! "},
       {"", " Volte para a luta, outros camaradas estão esperando pelo seu apoio! ! "}}}},
};

}  // namespace

NotificationInfo* NotificationInfo::GetInstance() { return &engine::Runtime::Current().Singleton<NotificationInfo>(); }

Info NotificationInfo::GetNotificationInfo(GameLanguage language) {
  // Successive calls see 0, 1, 2, 3 and so on. The count moves before the language is looked up,
  // so a language without a row uses up a turn too.
  const int index = messageIndex++;
  const auto it = std::find_if(std::begin(kReminders), std::end(kReminders),
                               [&](const LanguageReminders& r) { return r.language == language; });
  if (it == std::end(kReminders)) {
    // A language without a row gets the default texts of Info, which are in English.
    _littleInfo = Info{};
    return _littleInfo;
  }
  // A fourth call has index 3, which is clamped to 2, the last reminder. The lower bound matters
  // as well: messageIndex is public, and a negative value would turn into a huge index in the
  // cast.
  const Reminder& reminder = it->reminders[static_cast<std::size_t>(std::clamp(index, 0, 2))];
  Info info;
  info.ticker = std::string(it->ticker);
  info.message = std::string(reminder.message);
  // titleSetting is a key, and the game's title is read from the build settings at each call. For
  // the third Simplified Chinese reminder the result is the title followed by "！", with nothing in
  // front.
  info.title = reminder.title.empty() ? std::string(it->titleBefore) + BuildSettings::Current().Get(it->titleSetting) +
                                            std::string(it->titleAfter)
                                      : std::string(reminder.title);
  _littleInfo = info;
  return info;
}

}  // namespace korvadine
