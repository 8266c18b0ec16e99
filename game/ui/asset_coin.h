#pragma once

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace engine::ui {
class Text;
}

namespace korvadine {

// The coin counter: shows the balance and, while enabled, counts it from the old to the new
// balance over addPerTime frames whenever it changes; a change during a count restarts it from
// the balance before that change. Its add button opens the shop from the lobby.
class AssetCoin : public engine::Component {
 public:
  static constexpr const char* kTextName = "Text_Num";
  static constexpr const char* kAddButtonName = "Button_Add";

  int addTo = 0;           // the balance counted to
  int currentDisplay = 0;  // the balance shown
  int addPerTime = 50;     // frames a change is spread over

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  // The step a change from `from` to `to` counts by: rounded up, and -1 for a fall of fewer
  // than `frames` coins.
  static int Step(int from, int to, int frames);
  void OnMoneyNumChanged(int previous);

 private:
  engine::Routine Count(int to, int from);
  void ShowNum(int num);

  engine::Ref<engine::ui::Text> _coinNumTxt;
  engine::RoutineHandle _counting;
};

}  // namespace korvadine
