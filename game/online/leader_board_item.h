#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/object.h"
#include "game/online/play_fab_manager.h"
#include "game/ui/widget_table.h"

namespace engine {
class Sprite;
namespace ui {
class Image;
}
}  // namespace engine

namespace korvadine {

// Ranks 1 to this many get a badge and their own background colour.
inline constexpr int kBadgeRanks = 3;

// Shows `sprite` on `image`, or hides the image when there is none.
void ShowBoardSprite(engine::ui::Image* image, const engine::Sprite* sprite);

// The head sprite shown for a player other than oneself: picked from the last character of the
// backend id (a digit by its value, anything else by its code), modulo the number of head
// sprites, 0 counting as 1. With no head sprites at all, the unknown head.
const engine::Sprite* HeadSpriteForPlayerId(std::string_view playerId);

// One row of a leaderboard: rank, name, value, badge, flag and head of one entry.
class LeaderBoardItem : public engine::Component {
 public:
  enum Widget : std::size_t {
    kTextRank,
    kTextName,
    kTextKillNum,
    kImageRank,
    kImageHead,
    kImageCountry,
    kImageSelfTips,
    kWidgetCount
  };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{
      "Text_Rank", "Text_Name", "Text_KillNum", "Image_Rank", "Image_Head", "Image_Country", "Image_SelfTips",
  };

  engine::Color _firstColor;
  engine::Color _secondColor;
  engine::Color _thirdColor;
  engine::Color _defaultColor;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void Init(const PlayFabPlayerInfo& info, int rank);
  // Empties the three texts.
  void Clear();
  void UpdatePlayFabInfo();
  // A newer copy of the entry shown (its avatar arrived): taken and drawn again.
  void OnPlayerInfoChanged(PlayFabPlayerInfo* info);
  void UpdateHeadSprite(std::string_view playerId);

  int Rank() const { return _itemRank; }
  const std::optional<PlayFabPlayerInfo>& Info() const { return _playFabPlayerInfo; }
  engine::GameObject* WidgetObject(Widget widget) const { return _widgets[widget]; }

 private:
  int _itemRank = 1;
  // A copy: the board's cache may be emptied (refresh) while the row still shows it.
  std::optional<PlayFabPlayerInfo> _playFabPlayerInfo;
  WidgetTable<kWidgetCount> _widgets;
};

}  // namespace korvadine
