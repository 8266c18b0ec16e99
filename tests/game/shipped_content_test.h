#pragma once

#include <string>

#include "engine/runtime.h"
#include "game/core/game_const.h"
#include "game/core/weapon_manager.h"
#include "game/register_game.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {

// A runtime on the repository's own content, with every game type registered.
class ShippedContentTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    RuntimeTest::SetUp();
  }
  engine::RuntimeConfig config() override {
    auto c = RuntimeTest::config();
    c.contentRoot = SourceContentDir();
    return c;
  }
  // Starts the runtime and loads a shipped match scene in `mode` (on `map` at `level` when a map
  // is given), with the app-wide weapon catalogue the boot object carries across scenes; one frame
  // has run.
  void PlayMatchScene(const std::string& scene, GameType mode = GameType::Normal, const std::string& map = {},
                      int level = 1) {
    Start();
    GameConst& selection = *GameConst::GetInstance();
    selection.currentGameType = mode;
    if (!map.empty()) {
      selection.currentMapName = map;
      selection.currentMapLevel = level;
    }
    engine::GameObject* catalogue = rt().CreateGameObject("WeaponManager");
    catalogue->AddComponent<WeaponManager>()->InitWeapon();
    rt().DontDestroyOnLoad(catalogue);
    rt().LoadScene(scene);
    rt().Step();
  }
};

}  // namespace korvadine::test
