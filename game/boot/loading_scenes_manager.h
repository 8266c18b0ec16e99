#pragma once

#include <string>

namespace korvadine {

// Moves the player between the menu scene and the match scenes, synchronously: each load
// replaces the current scene at the end of the frame.
class LoadingScenesManager {
 public:
  static LoadingScenesManager* GetInstance();

  const std::string s_LoadingScene = "Loading";
  const std::string s_MenuScene = "Menu";
  const std::string s_StartScene = "Start";
  // The game's first scene, the splash.
  const std::string s_SplashScene = "Splash";

  void LoadStartScene();
  // The active scene again, by its name.
  void ReloadNowScene();
  void OnGameMainMenu() { LoadStartScene(); }
  void QuitGame();
};

}  // namespace korvadine
