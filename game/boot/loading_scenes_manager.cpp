/*
 * Forwards scene changes and quitting to the current engine runtime, which also holds the single
 * instance, so a runtime must be current before any call here.
 */
#include "game/boot/loading_scenes_manager.h"

#include "engine/runtime.h"

namespace korvadine {

LoadingScenesManager* LoadingScenesManager::GetInstance() {
  return &engine::Runtime::Current().Singleton<LoadingScenesManager>();
}

void LoadingScenesManager::LoadStartScene() { engine::Runtime::Current().LoadScene(s_StartScene); }

void LoadingScenesManager::ReloadNowScene() { engine::Runtime::Current().ReloadActiveScene(); }

void LoadingScenesManager::QuitGame() { engine::Runtime::Current().device().Quit(); }

}  // namespace korvadine
