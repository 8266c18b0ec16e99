#pragma once

namespace korvadine {

enum class GameLanguage : int { English = 1, ChineseSimplified = 2, ChineseTraditional = 3, Japanese = 4, Portuguese = 5 };

// The language texts are shown in. The boot component decides it from the phone's language;
// until that component is running, English.
GameLanguage CurrentGameLanguage();

}  // namespace korvadine
