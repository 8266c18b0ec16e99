/*
 * Fills a window with one row per promoted app and opens an app's store page when its install
 * button is tapped. Enabling the window either fills the rows at once from a list already loaded
 * or starts a load and waits for the changed event, which runs the same UpdateMoreGameItems. Rows
 * are copied from a hidden template, kept between refreshes and reused by position. The
 * advertising banner is switched along with the list and hidden on closing.
 */
#include "game/ui/more_game_plane.h"

#include <algorithm>
#include <string>

#include "engine/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/ads/ad_iron_sources_manager.h"
#include "game/ads/promotion_game_manager.h"
#include "game/boot/loading_onces.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_utility.h"
#include "game/core/store_links.h"
#include "game/ui/event_trigger_listener.h"
#include "game/ui/ui_game_controller.h"
#include "game/ui/ui_main_controller.h"

namespace korvadine {

engine::Ref<MoreGamePlane> MoreGamePlane::Insatance;

// ---- a row ----

void MoreGameItem::Awake() {
  _widgets.Bind(gameObject(), kWidgetNames);
  EventTriggerListener::OnClickAddListener(
      _widgets.Get<engine::ui::Button>(kButtonInstall), *this, [this] { OnClickInstallBtn(); }, true);
}

void MoreGameItem::UpdateMoreGameItem(const PromotionGameInfo& entry) {
  _ami = entry;
  if (entry.gameIconTexture) {
    // The image takes only a bare pointer, so the member has to own the sprite for as long as the
    // icon shows it.
    _iconSprite = GameUtility::TextureToSprite(*entry.gameIconTexture);
    if (auto* icon = _widgets.Get<engine::ui::Image>(kImageIcon)) icon->sprite = _iconSprite.get();
  }
  _widgets.SetText(kTextGameName, entry.gameName);
}

// Only the entry is dropped, which is enough to make the install button do nothing until the next
// update.
void MoreGameItem::Clear() { _ami.reset(); }

void MoreGameItem::OnClickInstallBtn() {
  if (_ami) StoreLinks::Open(StoreLinks::Details(_ami->gamePackageId));
}

// ---- the window ----

void MoreGamePlane::Awake() {
  Insatance = this;
  _widgets.Bind(gameObject(), kWidgetNames);
  // The scene's own row serves purely as a template for the copies, so it stays hidden.
  _widgets.Show(kMoreGameItem, false);
  EventTriggerListener::OnClickAddListener(
      _widgets.Get<engine::ui::Button>(kButtonClose), *this, [this] { OnClickCloseBtn(); }, true);
}

void MoreGamePlane::OnDestroy() {
  // A newer window may already have taken the static reference, and then it must keep it.
  if (Insatance.get() == this) Insatance = nullptr;
}

void MoreGamePlane::OnEnable() {
  // Listening starts before the load below is requested, so a change announced during that call is
  // not missed.
  Events().AddEventListener(EventStringEnum::OnCommonRecommentedIconChanged, this, &MoreGamePlane::UpdateMoreGameItems);
  _widgets.Show(kImageLoading, true);
  if (PromotionGameManager* promotion = PromotionGameManager::instance.get()) {
    if (!promotion->CommonPromotionGameInfoList().empty()) {
      UpdateMoreGameItems();
    } else {
      // The loading image stays up until the changed event arrives and UpdateMoreGameItems hides
      // it.
      promotion->LocalLoadJsonData();
    }
  }
  LoadingOnces* boot = LoadingOnces::Instance.get();
  if (boot && boot->screenWidth != 0) UpdateMoreGameBgSize(boot->screenWidth, boot->screenHeight);
}

void MoreGamePlane::OnDisable() {
  // Undoes the registration in OnEnable, so a closed window is not refreshed and reopening does
  // not add a second listener.
  Events().RemoveEventListener(EventStringEnum::OnCommonRecommentedIconChanged, this,
                               &MoreGamePlane::UpdateMoreGameItems);
}

void MoreGamePlane::UpdateMoreGameItems() {
  _widgets.Show(kImageLoading, false);
  PromotionGameManager* promotion = PromotionGameManager::instance.get();
  std::vector<PromotionGameInfo> list =
      promotion ? promotion->GetMoreGameIconListWithOutSelf() : std::vector<PromotionGameInfo>{};
  // Lowest weight comes first, and equal weights keep the list's order: A, B, C with weights 2, 1,
  // 2 become B, A, C.
  std::stable_sort(list.begin(), list.end(),
                   [](const PromotionGameInfo& a, const PromotionGameInfo& b) { return a.showWeight < b.showWeight; });
  AdIronSourcesManager* ads = AdIronSourcesManager::instance.get();
  if (list.empty()) {
    // With no app to list, a banner that has loaded is shown; a filled list hides it instead.
    if (ads && ads->IsBannerLoaded()) ads->ShowBanner();
    return;
  }
  if (ads) ads->HideBanner();
  // All rows are hidden and emptied first, and the loop below brings back as many as the list
  // needs. With five rows made and three entries, the last two stay hidden without an entry.
  for (const auto& row : _moreGameItemList) {
    if (MoreGameItem* item = row.get()) {
      item->gameObject().SetActive(false);
      item->Clear();
    }
  }
  engine::GameObject* rowTemplate = _widgets[kMoreGameItem];
  engine::GameObject* grid = _widgets[kAdsGridLayOut];
  if (!rowTemplate || !grid) return;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // One new row per pass is enough, because earlier passes have filled every lower index. With
    // two rows and four entries, i = 2 and i = 3 each add one, named with the suffixes _3 and _4.
    if (_moreGameItemList.size() < i + 1) {
      engine::GameObject* copy = runtime().Instantiate(*rowTemplate, &grid->transform());
      // A name per row, so a widget path (a tap, a script) reaches each one.
      copy->SetName(std::string(kWidgetNames[kMoreGameItem]) + "_" + std::to_string(i + 1));
      copy->SetActive(true);
      copy->transform().SetLocalScale({1, 1, 1});
      copy->transform().SetLocalPosition({0, 0, 0});
      _moreGameItemList.emplace_back(copy->GetComponent<MoreGameItem>());
    }
    MoreGameItem* item = _moreGameItemList[i].get();
    // A copy without the component still holds its slot, which keeps row i matched to entry i.
    if (!item) continue;
    item->gameObject().SetActive(true);
    item->UpdateMoreGameItem(list[i]);
  }
}

void MoreGamePlane::UpdateMoreGameBgSize(float width, float height) {
  // The two sides together span the screen: a width of 1334 gives each 667.
  for (Widget side : {kImageBGLeft, kImageBGRight}) {
    if (auto* rect = _widgets.Get<engine::ui::RectTransform>(side)) rect->sizeDelta = {width * 0.5f, height};
  }
}

void MoreGamePlane::OnClickCloseBtn() {
  if (AdIronSourcesManager* ads = AdIronSourcesManager::instance.get()) ads->HideBanner();
  // The window can be open in the menu or in a match, so it is popped from whichever controller
  // exists; with neither, it just hides itself.
  if (UIMainController* menu = UIMainController::GetInstance()) {
    menu->HttpPop();
  } else if (UIGameController* match = UIGameController::GetInstance()) {
    match->Pop();
  } else {
    gameObject().SetActive(false);
  }
}

}  // namespace korvadine
