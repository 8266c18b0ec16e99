/*
 * Draws one leaderboard row from a copied player entry and its rank. Init stores both and calls
 * UpdatePlayFabInfo, which redraws the widgets from that stored state; a change event takes the
 * same path after replacing the copy, if its id matches. Awake binds the widgets by name, so it
 * has to run before Init or Clear. The row hears change events only between OnEnable and
 * OnDisable.
 */
#include "game/online/leader_board_item.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "game/core/event_dispatcher.h"
#include "game/core/resource_manager.h"

namespace korvadine {

void ShowBoardSprite(engine::ui::Image* image, const engine::Sprite* sprite) {
  if (!image) return;
  image->sprite = sprite;
  image->SetEnabled(sprite != nullptr);
}

const engine::Sprite* HeadSpriteForPlayerId(std::string_view playerId) {
  ResourceManager* resources = ResourceManager::GetInstance();
  const auto count = static_cast<int>(resources->GetHeadSprites().size());
  if (count == 0 || playerId.empty()) return resources->GetHeadSprite(0);
  const char last = playerId.back();
  // The unsigned cast keeps bytes above 127 positive; a negative value would give a negative
  // index.
  const int value = last >= '0' && last <= '9' ? last - '0' : static_cast<unsigned char>(last);
  const int index = value % count;
  // With 8 sprites, an id ending in '5' takes sprite 5, one ending in 'A' (65) takes 65 % 8 = 1,
  // and one ending in '8' gives 0 and so also takes 1.
  return resources->GetHeadSprite(index == 0 ? 1 : index);
}

void LeaderBoardItem::Awake() { _widgets.Bind(gameObject(), kWidgetNames); }

void LeaderBoardItem::OnEnable() {
  Events().AddEventListener(EventStringEnum::OnLeaderboardPlayerInfoChanged, this,
                            &LeaderBoardItem::OnPlayerInfoChanged);
}

void LeaderBoardItem::OnDisable() {
  Events().RemoveEventListener(EventStringEnum::OnLeaderboardPlayerInfoChanged, this,
                               &LeaderBoardItem::OnPlayerInfoChanged);
}

void LeaderBoardItem::Init(const PlayFabPlayerInfo& info, int rank) {
  _playFabPlayerInfo = info;
  _itemRank = rank;
  UpdatePlayFabInfo();
}

void LeaderBoardItem::Clear() {
  _widgets.SetText(kTextRank, "");
  _widgets.SetText(kTextName, "");
  _widgets.SetText(kTextKillNum, "");
}

void LeaderBoardItem::UpdatePlayFabInfo() {
  if (!_playFabPlayerInfo) return;
  const PlayFabPlayerInfo& info = *_playFabPlayerInfo;
  ResourceManager* resources = ResourceManager::GetInstance();

  _widgets.Show(kImageSelfTips, false);
  auto* badge = _widgets.Get<engine::ui::Image>(kImageRank);
  // Hidden first, because a row redrawn with a rank outside 1 to 3 would otherwise keep its old
  // badge.
  if (badge) badge->SetEnabled(false);
  if (_itemRank >= 1 && _itemRank <= kBadgeRanks) ShowBoardSprite(badge, resources->GetLeaderBoardRankIMg(_itemRank));

  _widgets.SetText(kTextKillNum, std::to_string(info._maxRankItemCount));
  _widgets.SetText(kTextRank, std::to_string(_itemRank));
  _widgets.SetText(kTextName, info.displayName);

  PlayFabManager* online = PlayFabManager::instance.get();
  // True only with a live manager, which is why `online` is used without a test further down.
  const bool isSelf = online && info.playFabId == online->GetSelfPlayFabId();
  if (isSelf) _widgets.Show(kImageSelfTips, true);

  const std::vector<std::string>& codes = resources->GetCountryCodeList();
  // A code missing from the list passes null below, which hides the flag instead of leaving the
  // previous player's.
  const bool hasFlag = std::find(codes.begin(), codes.end(), info.countryCode) != codes.end();
  ShowBoardSprite(_widgets.Get<engine::ui::Image>(kImageCountry),
                  hasFlag ? resources->GetPlayerCountryImg(info.countryCode) : nullptr);

  if (auto* background = GetComponent<engine::ui::Image>()) {
    const engine::Color colors[] = {_firstColor, _secondColor, _thirdColor};
    background->color = _itemRank >= 1 && _itemRank <= kBadgeRanks ? colors[_itemRank - 1] : _defaultColor;
  }

  if (isSelf) {
    ShowBoardSprite(_widgets.Get<engine::ui::Image>(kImageHead),
                    resources->GetHeadSprite(online->GetHeadIconIndex(false)));
  } else {
    UpdateHeadSprite(info.playFabId);
  }
}

void LeaderBoardItem::OnPlayerInfoChanged(PlayFabPlayerInfo* info) {
  // The event reaches each enabled row, so a row showing another player, or nothing yet, ignores
  // it.
  if (!info || !_playFabPlayerInfo || _playFabPlayerInfo->playFabId != info->playFabId) return;
  _playFabPlayerInfo = *info;
  UpdatePlayFabInfo();
}

void LeaderBoardItem::UpdateHeadSprite(std::string_view playerId) {
  ShowBoardSprite(_widgets.Get<engine::ui::Image>(kImageHead), HeadSpriteForPlayerId(playerId));
}

}  // namespace korvadine
