/*
 * Turns a tap on a map button into a broadcast of its map name, which the enabled buttons compare
 * with their own. The matching button writes its scene and mode to the shared GameConst and passes
 * its lock state on through OnChooseMap; the others drop their highlight.
 */
#include "game/ui/map_choose_btn.h"

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_const.h"
#include "game/ui/event_trigger_listener.h"

namespace korvadine {

void MapChooseBtn::Awake() {
  _widgets.Bind(gameObject(), kWidgetNames);
  EventTriggerListener::OnClickAddListener(
      gameObject().GetComponent<engine::ui::Button>(), *this, [this] { OnClickBtn(); }, true);
}

void MapChooseBtn::OnEnable() {
  Events().AddEventListener(EventStringEnum::OnSelectedMapChanged, this, &MapChooseBtn::OnSelectedMapChanged);
}

void MapChooseBtn::OnDisable() {
  Events().RemoveEventListener(EventStringEnum::OnSelectedMapChanged, this, &MapChooseBtn::OnSelectedMapChanged);
}

void MapChooseBtn::OnClickBtn() { Events().TriggerEvent(EventStringEnum::OnSelectedMapChanged, Mapname()); }

void MapChooseBtn::OnSelectedMapChanged(std::string mapName) {
  _isSelected = Mapname() == mapName;
  _widgets.Show(kImageSelected, _isSelected);
  CheckLocked();
  if (!_isSelected) return;
  GameConst& selection = *GameConst::GetInstance();
  selection.currentTargetSceneName = targetSceneName;
  selection.currentGameType = PlayedMode();
}

// Reads _isSelected, so that flag has to be set before this runs. The lock look is refreshed on
// unselected buttons too, but OnChooseMap goes out just for the selected one.
void MapChooseBtn::CheckLocked() {
  _isLocked = GameConst::GetInstance()->CheckIsLocked(mapIndex);
  _widgets.Show(kMapName, !_isLocked);
  if (engine::ui::Image* locked = lockedImg.get()) locked->gameObject().SetActive(_isLocked);
  if (_isSelected) Events().TriggerEvent(EventStringEnum::OnChooseMap, Mapname(), mapIndex, _isLocked);
}

}  // namespace korvadine
