/*
 * Keeps one cell of the level grid in step with the selection held in GameConst. A tap that turns
 * the toggle on and a call to SetIsOn both put this cell's index in currentMapLevel, while
 * SetMapNowLevel repaints the cell and decides whether it reacts to taps. Awake has to come first,
 * since it fills the widget table and the toggle reference the other methods work through.
 */
#include "game/ui/map_level_toggle.h"

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/core/game_const.h"
#include "game/core/resource_manager.h"
#include "game/ui/event_trigger_listener.h"

namespace korvadine {

void MapLevelToggle::Awake() {
  _widgets.Bind(gameObject(), kWidgetNames);
  _mapToggle = gameObject().GetComponent<engine::ui::Toggle>();
  EventTriggerListener::OnToggleValueChangedListener(
      _mapToggle.get(), *this, [this](bool on) { OnValueChanged(on); }, false);
}

bool MapLevelToggle::isOn() const { return _mapToggle && _mapToggle->isOn(); }

// The level is stored whatever `value` is and before the toggle is touched, so the selection moves
// even when there is no toggle to turn.
void MapLevelToggle::SetIsOn(bool value) {
  GameConst::GetInstance()->currentMapLevel = _mapLevelIndex;
  if (engine::ui::Toggle* toggle = _mapToggle.get()) toggle->SetIsOn(value);
}

void MapLevelToggle::OnValueChanged(bool on) {
  // Going off writes nothing, so the cell that loses the selection cannot overwrite the level set
  // by the one that gains it.
  if (on) GameConst::GetInstance()->currentMapLevel = _mapLevelIndex;
}

void MapLevelToggle::SetMapNowLevel(int nowMapIndex, int mapLevel, int) {
  // The current level itself counts as reached: with nowMapIndex 5, level 5 is open and level 6 is
  // locked.
  const bool reached = _mapLevelIndex <= nowMapIndex;
  _widgets.SetText(kTextLevel, std::to_string(mapLevel) + "-" + std::to_string(_mapLevelIndex));
  if (auto* text = _widgets.Get<engine::ui::Text>(kTextLevel))
    text->color = reached ? _unlockLevelTxtColor : _lockedLevelTxtColor;
  if (auto* bg = _widgets.Get<engine::ui::Image>(kImageBG)) bg->sprite = reached ? _unlockedBgSprite : _lockedBgSprite;
  if (auto* star = _widgets.Get<engine::ui::Image>(kImageStar)) {
    star->sprite =
        ResourceManager::GetInstance()->GetMapStarSpriteByGameType(GameConst::GetInstance()->currentGameType);
    star->color = reached ? kReachedStarColor : kLockedStarColor;
  }
  if (engine::ui::Toggle* toggle = _mapToggle.get()) toggle->interactable = reached;
}

}  // namespace korvadine
