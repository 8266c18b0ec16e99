#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "game/core/game_types.h"
#include "game/online/leader_board_item.h"
#include "game/online/play_fab_manager.h"
#include "game/ui/ui_base_window.h"
#include "game/ui/widget_table.h"

namespace korvadine {

// The three global boards (head shots, kills, defused bombs), one at a time: a row per cached
// entry, the player's own rank below, a waiting indicator while a page is on its way.
class LeaderBoard : public UIBaseWindow {
 public:
  static engine::Ref<LeaderBoard> Instance;

  enum Widget : std::size_t {
    kTitleImage,
    kTitleText,
    kHeadShotBtn,
    kKillBtn,
    kDefuseBtn,
    kSelfUpdateBtn,
    kSelfRankText,
    kSelfNameText,
    kSelfValueText,
    kSelfCountryImage,
    kSelfHeadImage,
    kSelfRankImage,
    kDownLoadTips,
    kSelfRankItem,
    kNullTips,
    kItemContent,
    kWidgetCount
  };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{
      "Image_TitleImage",        "Text_Title",        "GloabalHeadShotBtn",  "GloabalKillShotBtn",
      "GloabalDefuseBtn",        "UpdateBtn",         "Text_SelfRank",       "Text_SelfName",
      "Text_SelfKillNum",        "Image_SelfCountry", "Image_SelfHead",      "Image_SelfRank",
      "DownLoadLeaderBoardTips", "SelfRankItem",      "NullLeaderboardTips", "LeaderBoardItemContent",
  };

  // The row every shown entry is copied from; part of the window's template.
  engine::Ref<engine::GameObject> _leaderBoardItem;
  bool isUpdatingHeadshot = false;
  bool isUpdatingKill = false;
  bool isUpdatingDefuse = false;
  float _loadingImgUpdateTime = 0.15f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnClickHeadShotBtn();
  void OnClickKillBtn();
  void OnClickDefuseBtn();
  void OnClickSelfUpdateBtn();
  // What the menu calls right after opening the window.
  void OnEnableChooseHeadShot();

  void OnPlayFabLoginSuccess();
  void OnLeaderBoardInfosChanged();
  void UpdateSelfInfo();

  LeaderBoardType CurrentType() const { return _currentLeaderBoardType; }
  engine::GameObject* WidgetObject(Widget widget) const { return _widgets[widget]; }
  // Every row made so far, shown or not, in creation order.
  std::vector<LeaderBoardItem*> Rows() const;

 private:
  void OnClickBoard(LeaderBoardType type);
  void ChangeLeaderBoardState(LeaderBoardType type);
  void UpdateTabLooks();
  void ShowLeaderBoard(LeaderBoardType type);
  void ShowList();
  void ShowSelfRank(LeaderBoardType type);
  void ShowWaiting();
  void HideAllRows();
  bool& UpdatingMark(LeaderBoardType type);

  WidgetTable<kWidgetCount> _widgets;
  engine::Ref<engine::GameObject> _downloadLeadboardImg;
  std::vector<engine::Ref<LeaderBoardItem>> _allLeaderBoardItemList;
  std::vector<PlayFabPlayerInfo> _leaderBoardInfoList;
  LeaderBoardType _currentLeaderBoardType = LeaderBoardType::Null;
  bool _isShowLoadingAnimation = false;
  double _middleLoadingImgTime = 0;
  // Stands in for a board without a mark (Null).
  bool _noMark = false;
};

}  // namespace korvadine
