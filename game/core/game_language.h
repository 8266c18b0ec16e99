#pragma once

namespace korvadine {

enum class GameLanguage : int { English = 1, ChineseSimplified = 2, ChineseTraditional = 3, Japanese = 4, Portuguese = 5 };

// The language texts are shown in, held per runtime: English until the boot component sets the
// one it chose from the phone's language. English too when no runtime is running.
GameLanguage CurrentGameLanguage();
void SetCurrentGameLanguage(GameLanguage language);

}  // namespace korvadine
