/*
 * Shows the player's coin balance and animates it towards a new value when the money event
 * arrives. The archive supplies the new balance and the event the old one, so the archive has to
 * be updated before the event is sent. Listening is tied to being enabled, and Start draws the
 * first balance without a count.
 */
#include "game/ui/asset_coin.h"

#include <cstdlib>
#include <string>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_utility.h"
#include "game/ui/event_trigger_listener.h"
#include "game/ui/shop_plane.h"

namespace korvadine {

void AssetCoin::Awake() {
  _coinNumTxt = GameUtility::FindDeepChild<engine::ui::Text>(&gameObject(), kTextName);
  EventTriggerListener::OnClickAddListener(
      GameUtility::FindDeepChild<engine::ui::Button>(&gameObject(), kAddButtonName), *this,
      [] { ShopPlane::OpenFromLobby(); }, true);
}

void AssetCoin::Start() {
  currentDisplay = addTo = ArchiveData::GetInstance()->GetPlayerMoney();
  ShowNum(currentDisplay);
}

void AssetCoin::OnEnable() {
  Events().AddEventListener(EventStringEnum::OnMoneyNumChanged, this, &AssetCoin::OnMoneyNumChanged);
}

void AssetCoin::OnDisable() {
  _counting = {};  // deactivation ended it
  Events().RemoveEventListener(EventStringEnum::OnMoneyNumChanged, this, &AssetCoin::OnMoneyNumChanged);
}

void AssetCoin::OnMoneyNumChanged(int previous) {
  addTo = ArchiveData::GetInstance()->GetPlayerMoney();
  currentDisplay = previous;
  // A count still under way would finish on a balance that is no longer the player's.
  if (_counting.valid()) StopCoroutine(_counting);
  _counting = StartCoroutine(Count(addTo, previous));
}

int AssetCoin::Step(int from, int to, int frames) {
  const int distance = to - from;
  if (frames <= 0) return distance;
  // Integer ceiling for either sign.
  const int step = distance / frames + (distance % frames > 0 ? 1 : 0);
  // Over 50 frames a gain of 120 counts by 3 (2, remainder 20) and a fall of 120 by -2, as
  // division truncates towards zero. A fall of 30 gives 0, which becomes -1 so the count still
  // moves.
  return step == 0 ? -1 : step;
}

engine::Routine AssetCoin::Count(int to, int from) {
  const int step = Step(from, to, addPerTime);
  int shown = from;
  while (shown != to) {
    // A remainder shorter than one step lands exactly on `to`.
    shown = std::abs(to - shown) < std::abs(step) ? to : shown + step;
    ShowNum(shown);
    if (shown != to) co_await engine::NextFrame();
  }
  currentDisplay = to;
  _counting = {};
}

void AssetCoin::ShowNum(int num) {
  if (engine::ui::Text* text = _coinNumTxt.get()) text->text = std::to_string(num);
}

}  // namespace korvadine
