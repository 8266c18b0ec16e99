/*
 * Keeps the language in a per-runtime singleton that the getter and the setter share.
 */
#include "game/core/game_language.h"

#include "engine/runtime.h"

namespace korvadine {

namespace {
struct CurrentLanguage {
  GameLanguage language = GameLanguage::English;
};
}  // namespace

GameLanguage CurrentGameLanguage() {
  engine::Runtime* rt = engine::Runtime::CurrentOrNull();
  return rt ? rt->Singleton<CurrentLanguage>().language : GameLanguage::English;
}

// Goes through Current, not CurrentOrNull, so call it only while a runtime is running.
void SetCurrentGameLanguage(GameLanguage language) {
  engine::Runtime::Current().Singleton<CurrentLanguage>().language = language;
}

}  // namespace korvadine
