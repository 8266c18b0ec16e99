/*
 * Gives match tests two ways in: static functions that read and write the match driver's private
 * counters, and a screen set that logs calls instead of drawing. The log is shared between the
 * installed screens and the test, so the test can read it while the driver owns the screens.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/match/game_manager.h"
#include "game/match/match_screens.h"

namespace korvadine {

// Sets the match driver's private counters, standing in for the work that owns them.
struct GameManagerTestAccess {
  // Overwrites the three counters and nothing else: no body is spawned or removed. With 2, 0, 0
  // the match believes that two enemies are still to come.
  static void SetEnemies(GameManager& gm, int total, int spawned, int dead) {
    gm._enemies._enemiesCount = total;
    gm._enemies._alreadySpawnEnemyCount = spawned;
    gm._enemies._enemyDeathCount = dead;
  }
  static void SetBombs(GameManager& gm, int bombs) { gm._bombs._c4BombNum = bombs; }
  static int EachPerEnemy(const GameManager& gm) { return gm._enemies._eachPerEnemy; }
  static int AlreadySpawned(const GameManager& gm) { return gm._enemies._alreadySpawnEnemyCount; }
  static void SetZombieWave(GameManager& gm, int wave) { gm._waves._currentZombieWave = wave; }
  static std::size_t FreeEnemyPoints(const GameManager& gm) { return gm._enemies.enemiesSpwanPosition.size(); }
  // Refers to the live list, so copy it before running frames if a test compares before and after.
  static const std::vector<engine::Vec3>& EnemyPoints(const GameManager& gm) {
    return gm._enemies.enemiesSpwanPosition;
  }
};

namespace test {

// What the match asked of the screens.
struct ScreenCalls {
  std::vector<std::string> tips;
  std::vector<std::pair<bool, int>> settlements;
  std::vector<bool> defuseBar;  // true: started, false: stopped
  // Starts as true so that a withdrawn offer shows up as a change.
  bool revivalOffered = true;
  std::vector<std::pair<float, bool>> reloadBars;  // (seconds, refill) started; (0, false) stopped
  int hurtFlashes = 0;
  int revivalQuestions = 0;
};
class RecordingScreens : public MatchScreens {
 public:
  // The pointer must not be null, because every override writes through it unchecked.
  explicit RecordingScreens(std::shared_ptr<ScreenCalls> calls) : calls_(std::move(calls)) {}
  void UpdateShowTips(const std::string& text) override { calls_->tips.push_back(text); }
  void PushSettlement(bool isSuccess, int gameTime) override { calls_->settlements.emplace_back(isSuccess, gameTime); }
  void OnPlayerEnterC4Area() override { calls_->defuseBar.push_back(true); }
  void OnPlayerExitC4Area() override { calls_->defuseBar.push_back(false); }
  void SetShowRevival(bool isShow) override { calls_->revivalOffered = isShow; }
  void WeaponReloadUIStart(float seconds, bool isRefill) override {
    calls_->reloadBars.emplace_back(seconds, isRefill);
  }
  // A start of zero seconds without refill would leave the same entry.
  void WeaponReloadUIStop() override { calls_->reloadBars.emplace_back(0.0f, false); }
  void ShowHurtImage() override { ++calls_->hurtFlashes; }
  // Takes no question: the kit's own death follows.
  bool RevivalPlaying(std::function<void(bool)>) override {
    ++calls_->revivalQuestions;
    return false;
  }

 private:
  std::shared_ptr<ScreenCalls> calls_;
};

}  // namespace test
}  // namespace korvadine
