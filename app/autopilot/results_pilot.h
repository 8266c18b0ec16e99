#pragma once

#include <set>
#include <string>

#include "engine/object.h"
#include "engine/ref.h"
#include "game/ui/settlement.h"

namespace engine {
class Runtime;
}

namespace korvadine {
class RatePlane;
}

namespace korvadine::app {

// A player at the results window, pressing only what is on screen through the tap driver: it
// takes each video bonus while the window offers it (unless told not to), closes a gift pop-up
// once it may be closed, then leaves by "Button_Next" after a win or "Button_Replay" after a loss.
// A rate prompt over the window is put off, or answered as a player who likes the game: five
// stars and the store.
class ResultsPilot : public engine::Component {
 public:
  // Seconds the window is watched for offers before leaving: long enough for the counting
  // label and a gift that follows the result.
  static constexpr double kLookSeconds = 3.5;
  // Seconds between presses, so a video can start and the window can answer.
  static constexpr double kTapGap = 0.5;

  bool takeBonuses = true;
  bool answerRatePrompt = false;

  // Puts a results pilot into the active scene (it ends with that scene).
  static ResultsPilot* Join(engine::Runtime& runtime);

  // What it did, kept by the runtime: the window and the pilot go with the match scene it leaves.
  struct Outcome {
    std::string leftBy;  // the button it left by; empty until then
    int bonusTaps = 0;
    int bonusesGranted = 0;  // bonuses the window paid out (a video closed early pays nothing)
    int ratedStars = 0;      // the rating given to the rate prompt; 0: not asked, or put off
    std::string openedLink;  // what the rating opened on the device
  };
  static const Outcome& OutcomeOf(engine::Runtime& runtime);

  void Update() override;

 private:
  bool Shown(Settlement::Widget widget) const;
  bool Press(Settlement::Widget widget);
  void AnswerRatePrompt(const RatePlane& rate);

  engine::Ref<Settlement> window_;
  double shownAt_ = -1;
  double nextTapAt_ = 0;
  std::set<Settlement::Widget> tried_;
  bool left_ = false;
};

}  // namespace korvadine::app
