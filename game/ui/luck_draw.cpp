/*
 * Runs a weighted draw whose result is settled before anything moves. A click uses up the day's
 * free spin or plays a rewarded video, then StartLuckDraw picks a slot, has the window grant its
 * prize and starts the spin. Update moves the highlight as the spin steps and tells the slot it
 * stops on that it is the result; that slot then has the prize presented.
 */
#include "game/ui/luck_draw.h"

#include <algorithm>
#include <string>

#include "engine/runtime.h"
#include "engine/ui/selectable.h"
#include "game/ads/ad_iron_sources_manager.h"
#include "game/core/analytics.h"
#include "game/core/archive_data.h"
#include "game/core/audio_manager.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_utility.h"
#include "game/ui/event_trigger_listener.h"
#include "game/ui/luck_draw_item.h"
#include "game/ui/luck_draw_plane.h"

namespace korvadine {

void LuckDraw::Awake() {
  _widgets.Bind(gameObject(), kWidgetNames);
  std::vector<LuckDrawItem*> items;
  if (engine::GameObject* parent = _widgets[kItemParent]) items = parent->GetComponentsInChildren<LuckDrawItem>(true);
  // The spin works with positions in this list, so its order is the order in which the highlight
  // runs. Slots with equal indexes keep their order as children.
  std::stable_sort(items.begin(), items.end(),
                   [](const LuckDrawItem* a, const LuckDrawItem* b) { return a->itemIndex < b->itemIndex; });
  _luckDrawItemList.assign(items.begin(), items.end());
  if (!items.empty()) _lastSelecteditem = items.front();
  _spin.speeds = {_maxContainMaxSpeedTime, _maxRotateSpeed, _minRotateSpeed,
                  _normalRoteSpeed,        _addRotateSpeed, _reduceRotateSpeed};
  EventTriggerListener::OnClickAddListener(
      _widgets.Get<engine::ui::Button>(kButtonLuckDraw), *this, [this] { OnClickStartLuckDrawBtn(); }, true);
}

void LuckDraw::OnEnable() { UpdateFreeLuckDrawBtnState(); }

// Rebuilt on each call so that destroyed slots drop out.
std::vector<LuckDrawItem*> LuckDraw::Items() const {
  std::vector<LuckDrawItem*> live;
  for (const engine::Ref<LuckDrawItem>& item : _luckDrawItemList) {
    if (LuckDrawItem* i = item.get()) live.push_back(i);
  }
  return live;
}

void LuckDraw::UpdateFreeLuckDrawBtnState() {
  const bool isFree = LuckDrawPlane::IsCanFreeLuckDrawToday();
  _widgets.Show(kTextContent, isFree);
  _widgets.Show(kImageWatch, !isFree);
}

void LuckDraw::SetFreeLuckDrawDay() {
  ArchiveData::GetInstance()->SetLastFreeLuckDrawDay(GameUtility::TodayAsDayNumber());
}

// Weights of 5 and 10 beside an owned weapon's 5 give 15. A negative weight counts as 0, so it
// cannot cancel out another slot's weight.
int LuckDraw::GetTotalLuckDrawWeight() const {
  int total = 0;
  for (const LuckDrawItem* item : Items()) total += item->IsEligible() ? std::max(item->drawWeight, 0) : 0;
  return total;
}

int LuckDraw::GetLuckDrawItemIndex() {
  const std::vector<LuckDrawItem*> items = Items();
  std::vector<int> weights;
  weights.reserve(items.size());
  // A slot that cannot be won gets weight 0 instead of being left out, so the picked position
  // still fits the item list.
  for (const LuckDrawItem* item : items) weights.push_back(item->IsEligible() ? item->drawWeight : 0);
  const std::optional<std::size_t> picked = PickByWeight(weights, runtime().random());
  if (!picked) {
    runtime().log().Warning("lucky draw: no slot can be won (every weapon owned or no weight left); no prize");
    return -1;
  }
  return items[*picked]->itemIndex;
}

void LuckDraw::OnClickStartLuckDrawBtn() {
  LuckDrawPlane* window = LuckDrawPlane::instance.get();
  if (window && !window->IsCanChangedOrClosedLuckDrawPlane()) return;
  // Nothing to win: neither the free spin nor a video is spent on it.
  if (GetTotalLuckDrawWeight() <= 0) {
    runtime().log().Warning("lucky draw: no slot can be won (every weapon owned or no weight left); no spin");
    return;
  }
  if (LuckDrawPlane::IsCanFreeLuckDrawToday()) {
    // Stored before the button is refreshed below, which would otherwise still offer a free spin.
    SetFreeLuckDrawDay();
    Events().TriggerEvent(EventStringEnum::OnRecievedGift);
    StartLuckDraw();
    UpdateFreeLuckDrawBtnState();
    return;
  }
  AdIronSourcesManager* ads = AdIronSourcesManager::instance.get();
  if (!ads || !ads->IsRewardVideoLoaded()) {
    if (GameUtility* utility = GameUtility::GetInstance()) utility->CreateDoMoveTips(kNoFillTip);
    return;
  }
  AnalyticsSink::Send(std::string(Analytics::watchRewardVideoAds).append(kVideoPlace));
  // The draw waits for the video's outcome; an unsuccessful one grants nothing and leaves the
  // window unlocked.
  ads->ShowRewardVideo(*this, [this](bool isSuccess) {
    if (!isSuccess) return;
    AnalyticsSink::Send(std::string(Analytics::watchVideoAdsSuccess).append(kVideoPlace));
    StartLuckDraw();
  });
}

bool LuckDraw::StartLuckDraw() {
  const int index = GetLuckDrawItemIndex();
  const std::vector<LuckDrawItem*> items = Items();
  // The itemIndex serves as a position from here on, so slots need to be numbered from 0 without
  // gaps. This check comes before SetBusy because without a spin no prize would be presented, and
  // presenting it is what unlocks the window.
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return false;
  LuckDrawPlane* window = LuckDrawPlane::instance.get();
  if (window) window->SetBusy(true);
  _chooseLuckDrawItemIndex = index;
  // Set before the grant, because the window reads the prize weapon through CurrentResult.
  _currentluckDrawItem = items[static_cast<std::size_t>(index)];
  if (window) window->RecieveDayReward(_currentluckDrawItem->giftType, _currentluckDrawItem->rewardNum, false);
  _spin.Start();
  if (AudioManager* audio = AudioManager::instance.get()) audio->JustMuteGamingMusic(true);
  return true;
}

void LuckDraw::Update() {
  const std::vector<LuckDrawItem*> items = Items();
  if (items.empty()) return;
  const engine::Time& time = runtime().time();
  // The index is -1 until the first draw; converted unclamped, it would become a huge position.
  const auto result = static_cast<std::size_t>(std::max(_chooseLuckDrawItemIndex, 0));
  const LuckDrawSpin::Frame frame = _spin.Update(time.deltaTime(), time.time(), items.size(), result);
  if (!frame.stepped) return;
  // The old slot goes dark before the new one lights up. With a single slot both are the same
  // item, and the reverse order would leave it dark.
  if (LuckDrawItem* last = _lastSelecteditem.get()) last->SetIsSelected(false, false, false);
  LuckDrawItem* next = items[std::min(_spin.currentSelectedIndex(), items.size() - 1)];
  next->SetIsSelected(true, frame.stopped, frame.tick);
  _lastSelecteditem = next;
}

}  // namespace korvadine
