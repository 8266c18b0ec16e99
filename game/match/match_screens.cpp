#include "game/match/match_screens.h"

#include <utility>

#include "engine/runtime.h"

namespace korvadine {

namespace {
struct ScreensSlot {
  std::unique_ptr<MatchScreens> screens;
};
}  // namespace

void MatchScreens::Install(std::unique_ptr<MatchScreens> screens) {
  engine::Runtime::Current().Singleton<ScreensSlot>().screens = std::move(screens);
}

MatchScreens* MatchScreens::Installed() {
  engine::Runtime* rt = engine::Runtime::CurrentOrNull();
  return rt ? rt->Singleton<ScreensSlot>().screens.get() : nullptr;
}

}  // namespace korvadine
