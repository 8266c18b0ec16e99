/*
 * Runs the featured pop-up: decides whether it is due, draws an entry by weight, shows its picture
 * with an endless pulse and opens its store page on a click. CheckIsShowAdHighlyRecommented is the
 * gate, while ShowAdHighlyRecommented skips the interval check. The chosen entry is kept in adhrm,
 * which the click handler reads later.
 */
#include "game/ui/ad_highly_recommented.h"

#include <algorithm>
#include <cstdint>

#include "engine/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/ads/promotion_game_manager.h"
#include "game/boot/loading_onces.h"
#include "game/core/store_links.h"
#include "game/ui/event_trigger_listener.h"

namespace korvadine {

void AdHighlyRecommented::Awake() {
  _widgets.Bind(gameObject(), kWidgetNames);
  auto bind = [this](Widget button, void (AdHighlyRecommented::*handler)()) {
    EventTriggerListener::OnClickAddListener(
        _widgets.Get<engine::ui::Button>(button), *this, [this, handler] { (this->*handler)(); }, true);
  };
  bind(kButtonClose, &AdHighlyRecommented::HideAdHighlyRecommented);
  bind(kButtonDownLoad, &AdHighlyRecommented::OnClickOpenBtn);
  bind(kImageApp, &AdHighlyRecommented::OnClickOpenBtn);
}

void AdHighlyRecommented::OnDisable() {
  // The pulse loops without end, so it has to be stopped explicitly.
  if (_pulse) _pulse.Kill();
}

void AdHighlyRecommented::CheckIsShowAdHighlyRecommented(bool isNoCheckPlayTimes) {
  PromotionGameManager* promotion = PromotionGameManager::instance.get();
  if (!promotion || promotion->HighlyPromotionGameInfoList().empty()) return;
  bool due = false;
  if (LoadingOnces* boot = LoadingOnces::Instance.get()) {
    // With an interval of 3, counts 0 to 2 are not due; 3 is, and sets the count back to 0. A
    // forced showing before that leaves the count alone.
    due = promotion->showInterval <= boot->alreadyPlayTimes_AdHighly;
    if (due) boot->alreadyPlayTimes_AdHighly = 0;
  }
  if (due || isNoCheckPlayTimes) {
    ShowAdHighlyRecommented();
  } else {
    HideAdHighlyRecommented();
  }
}

int AdHighlyRecommented::GetShowIndex(const std::vector<PromotionGameInfo>& list, engine::Random& random) {
  long long total = 0;
  for (const PromotionGameInfo& e : list) total += e.showWeight;
  if (total <= 0) return -1;
  // The upper bound is exclusive, hence the + 1; capping the total first keeps that sum within
  // int. With weights 2 and 3 the draw is 1 to 5: 1 and 2 give index 0, 3 to 5 give index 1.
  const long long r = random.Range(1, static_cast<int>(std::min<long long>(total, INT32_MAX - 1)) + 1);
  long long sum = 0;
  const std::size_t examined = std::min(list.size(), kMaxPickedEntries);
  for (std::size_t i = 0; i < examined; ++i) {
    sum += list[i].showWeight;
    if (sum >= r) return static_cast<int>(i);
  }
  return -1;
}

void AdHighlyRecommented::ShowAdHighlyRecommented() {
  PromotionGameManager* promotion = PromotionGameManager::instance.get();
  if (!promotion) return;
  const std::vector<PromotionGameInfo> list = promotion->HighlyPromotionGameInfoList();
  if (list.empty()) return;
  int i = GetShowIndex(list, runtime().random());
  // A result of -1, as when the weights add up to 0, falls back to the first entry.
  if (i < 0 || i >= static_cast<int>(list.size())) i = 0;
  _widgets.Show(kRecommentedSonTrans, true);
  // Stored as a copy, because the list is local to this call.
  adhrm = list[static_cast<std::size_t>(i)];
  UpdateRecommentedMessage(*adhrm);
  DoAnimations();
}

void AdHighlyRecommented::HideAdHighlyRecommented() { _widgets.Show(kRecommentedSonTrans, false); }

void AdHighlyRecommented::UpdateRecommentedMessage(const PromotionGameInfo& entry) {
  auto* picture = _widgets.Get<engine::ui::RawImage>(kImageApp);
  // An entry without a texture leaves the current picture in place.
  if (picture && entry.gameIconTexture && picture->texture != entry.gameIconTexture.get())
    picture->SetTexture(entry.gameIconTexture.get());
}

void AdHighlyRecommented::OnClickOpenBtn() {
  // Hiding the panel does not clear adhrm, so the entry is still there for the link.
  HideAdHighlyRecommented();
  if (!adhrm) return;
  const std::string& self = runtime().device().facts().packageId;
  StoreLinks::Open(StoreLinks::DetailsWithReferrer(adhrm->gamePackageId, self, "Highly"));
}

void AdHighlyRecommented::DoAnimations() {
  if (_pulse) _pulse.Kill();
  engine::GameObject* layer = _widgets[kAnimationLayerTrans];
  if (!layer) return;
  // Back to full size first, so a restart does not take a half-shrunk scale as its starting point.
  layer->transform().SetLocalScale({1, 1, 1});
  _pulse = engine::ScaleTo(layer->transform(), kPulseScale, kPulseSeconds)
               .SetEase(engine::EaseType::Linear)
               .SetLoops(-1, engine::LoopType::Yoyo);
}

}  // namespace korvadine
