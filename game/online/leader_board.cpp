/*
 * Shows one leaderboard at a time and moves between three states: waiting for a login or download,
 * an empty notice, or a filled list with the player's own rank. A click on a tab records the board
 * and clears the page, then either waits or shows what the online manager has cached. The
 * manager's events finish a wait: a login repeats the click for the current board, and changed
 * data redraws from the cache. Row objects are created as longer lists need them and are reused
 * afterwards.
 */
#include "game/online/leader_board.h"

#include <string>

#include "engine/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "game/core/resource_manager.h"
#include "game/ui/event_trigger_listener.h"

namespace korvadine {

// Assigned in Awake, so the window that woke last is the one found here.
engine::Ref<LeaderBoard> LeaderBoard::Instance;

namespace {

// Applied once per step of the waiting picture. With the default interval of 0.15 s a full turn
// takes 24 steps, so at least about 3.6 s.
constexpr float kWaitingTurnDegrees = -15.f;
constexpr const char* kNoRank = "--";

// What differs between the boards, side by side.
struct Board {
  LeaderBoardType type;
  const char* title;
  LeaderBoard::Widget tab;
  // Pointers to members of the online manager, so one code path can serve every board; they are
  // applied to the manager at the moment of use.
  bool PlayFabManager::*needsDownload;
  void (PlayFabManager::*download)();
};
constexpr std::array kBoards{
    Board{LeaderBoardType::HeadShot, "Headshots", LeaderBoard::kHeadShotBtn,
          &PlayFabManager::isNeedDownLoadGlobaHeadShotLeaderboard, &PlayFabManager::DownloadGlobalHeadShotLeaderBoard},
    Board{LeaderBoardType::Kill, "Kills", LeaderBoard::kKillBtn, &PlayFabManager::isNeedDownLoadGlobaKillLeaderboard,
          &PlayFabManager::DownloadGlobalKillLeaderBoard},
    Board{LeaderBoardType::Defuse, "Bombs", LeaderBoard::kDefuseBtn,
          &PlayFabManager::isNeedDownLoadGlobalDefuseDeaderboard, &PlayFabManager::DownloadGlobalDefuseLeaderBoard},
};

// Null has no row in the table, so the result is null until a board is chosen, and callers have to
// check it.
const Board* FindBoard(LeaderBoardType type) {
  for (const Board& board : kBoards) {
    if (board.type == type) return &board;
  }
  return nullptr;
}

bool IsLogined() {
  PlayFabManager* online = Online();
  return online && online->IsLoginedPlayFab();
}

// Empty without an online manager or a chosen board, which ShowList then presents as the empty
// notice.
std::vector<PlayFabPlayerInfo> CachedList(LeaderBoardType type) {
  PlayFabManager* online = Online();
  if (!online) return {};
  switch (type) {
    case LeaderBoardType::HeadShot: return online->GetHeadShotLeadboardInfoList();
    case LeaderBoardType::Kill: return online->GetKillLeaderBoardInfoList();
    case LeaderBoardType::Defuse: return online->GetDefuseLeaderBoardInfoList();
    case LeaderBoardType::Null: break;
  }
  return {};
}

// Copies the entry, so the caller keeps no pointer into the manager's data. No manager, no board
// and no entry for the player all give an empty result.
std::optional<PlayFabPlayerInfo> SelfEntry(LeaderBoardType type) {
  PlayFabManager* online = Online();
  if (!online) return std::nullopt;
  auto copy = [](const PlayFabPlayerInfo* info) {
    return info ? std::optional<PlayFabPlayerInfo>(*info) : std::nullopt;
  };
  switch (type) {
    case LeaderBoardType::HeadShot: return copy(online->GetSelfHeadShotRankInfo());
    case LeaderBoardType::Kill: return copy(online->GetSelfKillRankInfo());
    case LeaderBoardType::Defuse: return copy(online->GetSelfDefuseRankInfo());
    case LeaderBoardType::Null: break;
  }
  return std::nullopt;
}

std::string SelfName() {
  PlayFabManager* online = Online();
  return online ? online->GetSelfDisPlayName() : ArchiveData::GetInstance()->GetSelfName();
}

}  // namespace

// ---- lifetime ----

void LeaderBoard::Awake() {
  Instance = this;
  _widgets.Bind(gameObject(), kWidgetNames);
  if (engine::GameObject* tips = _widgets[kDownLoadTips]) {
    if (auto* picture = tips->GetComponentInChildren<engine::ui::Image>(true))
      _downloadLeadboardImg = &picture->gameObject();
  }
  auto bind = [this](Widget button, void (LeaderBoard::*handler)()) {
    EventTriggerListener::OnClickAddListener(
        _widgets.Get<engine::ui::Button>(button), *this, [this, handler] { (this->*handler)(); }, true);
  };
  bind(kHeadShotBtn, &LeaderBoard::OnClickHeadShotBtn);
  bind(kKillBtn, &LeaderBoard::OnClickKillBtn);
  bind(kDefuseBtn, &LeaderBoard::OnClickDefuseBtn);
  bind(kSelfUpdateBtn, &LeaderBoard::OnClickSelfUpdateBtn);
}

// The chosen board is not reset here; the tab click that follows opening sets it. Each listener
// added here is removed in OnDisable with the same event and handler, so the two lists must change
// together.
void LeaderBoard::OnEnable() {
  _widgets.Show(kSelfRankItem, false);
  // All three boards start without a pending refresh, Defuse included.
  isUpdatingHeadshot = false;
  isUpdatingKill = false;
  isUpdatingDefuse = false;
  UpdateSelfInfo();
  EventManager& events = Events();
  events.AddEventListener(EventStringEnum::OnPlayFabLeaderBoardChanged, this, &LeaderBoard::OnLeaderBoardInfosChanged);
  events.AddEventListener(EventStringEnum::OnPlayFabLoginSuccess, this, &LeaderBoard::OnPlayFabLoginSuccess);
  events.AddEventListener(EventStringEnum::OnSelfInfoChanged, this, &LeaderBoard::UpdateSelfInfo);
}

void LeaderBoard::OnDisable() {
  EventManager& events = Events();
  events.RemoveEventListener(EventStringEnum::OnPlayFabLeaderBoardChanged, this,
                             &LeaderBoard::OnLeaderBoardInfosChanged);
  events.RemoveEventListener(EventStringEnum::OnPlayFabLoginSuccess, this, &LeaderBoard::OnPlayFabLoginSuccess);
  events.RemoveEventListener(EventStringEnum::OnSelfInfoChanged, this, &LeaderBoard::UpdateSelfInfo);
}

void LeaderBoard::Update() {
  if (!_isShowLoadingAnimation) return;
  const double now = runtime().time().time();
  if (now <= _middleLoadingImgTime) return;
  // The next step counts from the current time, so a long frame yields one step and not several to
  // catch up.
  _middleLoadingImgTime = now + _loadingImgUpdateTime;
  if (engine::GameObject* picture = _downloadLeadboardImg.get())
    picture->transform().Rotate(engine::Vec3{0, 0, 1}, kWaitingTurnDegrees);
}

// Rows whose object is gone are left out, so the result can be shorter than the stored list and
// its positions need not match.
std::vector<LeaderBoardItem*> LeaderBoard::Rows() const {
  std::vector<LeaderBoardItem*> rows;
  for (const auto& row : _allLeaderBoardItemList) {
    if (LeaderBoardItem* item = row.get()) rows.push_back(item);
  }
  return rows;
}

// ---- tabs ----

void LeaderBoard::OnClickHeadShotBtn() { OnClickBoard(LeaderBoardType::HeadShot); }
void LeaderBoard::OnClickKillBtn() { OnClickBoard(LeaderBoardType::Kill); }
void LeaderBoard::OnClickDefuseBtn() { OnClickBoard(LeaderBoardType::Defuse); }
void LeaderBoard::OnEnableChooseHeadShot() { OnClickHeadShotBtn(); }

// The page is cleared before anything else, so rows of the previous board do not stay visible
// during a wait. Without a login the choice is kept and OnPlayFabLoginSuccess repeats it; with
// one, a board marked for download waits for OnLeaderBoardInfosChanged, and any other is shown
// from the cache at once.
void LeaderBoard::OnClickBoard(LeaderBoardType type) {
  ChangeLeaderBoardState(type);
  if (!IsLogined()) {
    ShowWaiting();
    return;
  }
  PlayFabManager* online = Online();
  const Board* board = FindBoard(type);
  // The manager is known to exist here, because IsLogined is false without one.
  if (board && online->*board->needsDownload) {
    (online->*board->download)();
    ShowWaiting();
    return;
  }
  ShowLeaderBoard(type);
}

// Leaves the waiting tips alone: ShowWaiting turns them on and ShowList turns them off.
void LeaderBoard::ChangeLeaderBoardState(LeaderBoardType type) {
  _widgets.Show(kSelfRankItem, false);
  _widgets.Show(kNullTips, false);
  _currentLeaderBoardType = type;
  UpdateTabLooks();
  HideAllRows();
}

void LeaderBoard::UpdateTabLooks() {
  ShowBoardSprite(_widgets.Get<engine::ui::Image>(kTitleImage),
                  ResourceManager::GetInstance()->GetLeaderBoardTitleImg(_currentLeaderBoardType));
  const Board* current = FindBoard(_currentLeaderBoardType);
  _widgets.SetText(kTitleText, current ? current->title : "");
  for (const Board& board : kBoards) {
    engine::GameObject* tab = _widgets[board.tab];
    if (!tab || tab->transform().childCount() == 0) continue;
    // The first child of a tab is its overlay, enabled on the tabs that are not chosen. While no
    // board is chosen, all three have it and the title is empty.
    if (auto* overlay = tab->transform().GetChild(0)->gameObject().GetComponent<engine::ui::Image>())
      overlay->SetEnabled(board.type != _currentLeaderBoardType);
  }
}

void LeaderBoard::ShowLeaderBoard(LeaderBoardType type) {
  ShowSelfRank(type);
  _leaderBoardInfoList = CachedList(type);
  ShowList();
}

void LeaderBoard::ShowWaiting() {
  _widgets.Show(kDownLoadTips, true);
  _isShowLoadingAnimation = true;
}

// Rows are emptied and deactivated, not destroyed, so that ShowList can fill them again.
void LeaderBoard::HideAllRows() {
  for (LeaderBoardItem* row : Rows()) {
    row->Clear();
    if (row->gameObject().activeSelf()) row->gameObject().SetActive(false);
  }
}

void LeaderBoard::ShowList() {
  // The wait ends before the list is looked at, so an empty answer also replaces the indicator
  // with the notice.
  _isShowLoadingAnimation = false;
  _widgets.Show(kDownLoadTips, false);
  if (_leaderBoardInfoList.empty()) {
    _widgets.Show(kNullTips, true);
    return;
  }
  _widgets.Show(kNullTips, false);
  engine::GameObject* content = _widgets[kItemContent];
  const engine::GameObject* original = _leaderBoardItem.get();
  // Only the shortfall is created: with 3 rows and 5 entries, two copies are added. Without a
  // content parent or a row to copy from, the existing rows have to do.
  while (content && original && _allLeaderBoardItemList.size() < _leaderBoardInfoList.size()) {
    engine::GameObject* copy = runtime().Instantiate(*original, &content->transform());
    copy->transform().SetLocalPosition(engine::Vec3{0, 0, 0});
    copy->transform().SetLocalRotation(engine::Quat{1, 0, 0, 0});
    copy->transform().SetLocalScale(engine::Vec3{1, 1, 1});
    copy->SetActive(true);
    LeaderBoardItem* item = copy->GetComponent<LeaderBoardItem>();
    // A copy without the component adds nothing to the list, so without this exit the loop
    // condition would stay true and copies would pile up forever.
    if (!item) break;
    _allLeaderBoardItemList.emplace_back(item);
  }
  // Clears every row before filling, so a list shorter than the one before leaves no old entries
  // below it.
  HideAllRows();
  const std::vector<LeaderBoardItem*> rows = Rows();
  // Both bounds are needed, since there may be fewer usable rows than entries. Each row also gets
  // its position counted from 1, so the first entry receives 1.
  for (std::size_t i = 0; i < _leaderBoardInfoList.size() && i < rows.size(); ++i) {
    rows[i]->gameObject().SetActive(true);
    rows[i]->Init(_leaderBoardInfoList[i], static_cast<int>(i) + 1);
  }
}

void LeaderBoard::ShowSelfRank(LeaderBoardType type) {
  _widgets.Show(kSelfRankItem, true);
  auto* badge = _widgets.Get<engine::ui::Image>(kSelfRankImage);
  const std::optional<PlayFabPlayerInfo> self = SelfEntry(type);
  if (!self) {
    _widgets.SetText(kSelfRankText, kNoRank);
    _widgets.SetText(kSelfValueText, kNoRank);
    if (badge) badge->SetEnabled(false);
    return;
  }
  ResourceManager* resources = ResourceManager::GetInstance();
  _widgets.SetText(kSelfRankText, std::to_string(self->_rank));
  // Switched off first, so a badge from an earlier board does not remain when this rank is outside
  // 1 to kBadgeRanks.
  if (badge) badge->SetEnabled(false);
  if (self->_rank >= 1 && self->_rank <= kBadgeRanks)
    ShowBoardSprite(badge, resources->GetLeaderBoardRankIMg(self->_rank));
  _widgets.SetText(kSelfNameText, SelfName());
  _widgets.SetText(kSelfValueText, std::to_string(self->_maxRankItemCount));

  const std::string code = ArchiveData::GetInstance()->GetSelfCountryCode();
  const std::vector<std::string>& codes = resources->GetCountryCodeList();
  // The flag picture is requested only for a code in the known list; for another code a null
  // sprite is passed on.
  const bool hasFlag = std::find(codes.begin(), codes.end(), code) != codes.end();
  ShowBoardSprite(_widgets.Get<engine::ui::Image>(kSelfCountryImage),
                  hasFlag ? resources->GetPlayerCountryImg(code) : nullptr);
  PlayFabManager* online = Online();
  ShowBoardSprite(_widgets.Get<engine::ui::Image>(kSelfHeadImage),
                  resources->GetHeadSprite(online ? online->GetHeadIconIndex(false) : 0));
}

// ---- refresh and backend notices ----

bool& LeaderBoard::UpdatingMark(LeaderBoardType type) {
  switch (type) {
    case LeaderBoardType::HeadShot: return isUpdatingHeadshot;
    case LeaderBoardType::Kill: return isUpdatingKill;
    case LeaderBoardType::Defuse: return isUpdatingDefuse;
    case LeaderBoardType::Null: break;
  }
  _noMark = false;
  return _noMark;
}

// The mark keeps repeated clicks from starting another refresh; it is cleared by
// OnLeaderBoardInfosChanged or by enabling the window again.
void LeaderBoard::OnClickSelfUpdateBtn() {
  const LeaderBoardType type = _currentLeaderBoardType;
  bool& mark = UpdatingMark(type);
  const Board* board = FindBoard(type);
  if (!mark && board) {
    if (PlayFabManager* online = Online()) {
      // Has to be set before OnClickBoard, which would otherwise take the cached branch. When
      // logged out, the flag stays set and the download starts once the login notice repeats the
      // click.
      online->*board->needsDownload = true;
      online->ClearLeaderBoardInfo(type);
    }
    OnClickBoard(type);
  }
  mark = true;
}

void LeaderBoard::OnPlayFabLoginSuccess() {
  if (IsLogined()) OnClickBoard(_currentLeaderBoardType);
}

void LeaderBoard::OnLeaderBoardInfosChanged() {
  // The notice does not say which board it concerns, so the mark of the board on show is the one
  // cleared.
  UpdatingMark(_currentLeaderBoardType) = false;
  // A page of another board still ends the wait: what is cached for this one is shown.
  ShowSelfRank(_currentLeaderBoardType);
  _leaderBoardInfoList = CachedList(_currentLeaderBoardType);
  ShowList();
}

void LeaderBoard::UpdateSelfInfo() { _widgets.SetText(kSelfNameText, SelfName()); }

}  // namespace korvadine
