/*
 * Lets the player pick a head icon and applies the choice only on leaving the panel. The profile
 * window calls InitInfo and then CreateHeadIconSprite each time it opens the chooser, which reuses
 * the icons already made and adds those lacking. A press on an icon goes to the chooser through
 * its static instance, and the chooser then updates the mark on each icon. Icon indices start at
 * 1, while positions in the sprite list start at 0.
 */
#include "game/online/self_profile_head.h"

#include <string>

#include "engine/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/core/resource_manager.h"
#include "game/online/game_play_data.h"
#include "game/online/play_fab_manager.h"
#include "game/online/self_profile.h"
#include "game/ui/event_trigger_listener.h"

namespace korvadine {

engine::Ref<ChangeHeadPlane> ChangeHeadPlane::instacne;

// ---- one icon ----

void HeadIconItem::Awake() {
  _widgets.Bind(gameObject(), kWidgetNames);
  EventTriggerListener::OnClickAddListener(
      _widgets.Get<engine::ui::Button>(kChooseBtn), *this, [this] { OnClickChooseBtn(); }, true);
}

void HeadIconItem::Init(int index, const engine::Sprite* sprite, int selectedIndex) {
  // Stored before SetChooseImgState, which compares the selected index with it.
  _imageIndex = index;
  if (auto* head = _widgets.Get<engine::ui::Image>(kHeadImg)) head->sprite = sprite;
  SetChooseImgState(selectedIndex);
}

void HeadIconItem::SetChooseImgState(int selectedIndex) { _widgets.Show(kChooseImg, selectedIndex == _imageIndex); }

void HeadIconItem::OnClickChooseBtn() {
  // The chooser handles the press because the previously chosen icon must lose its mark too.
  if (ChangeHeadPlane* plane = ChangeHeadPlane::instacne.get()) plane->OnChooseHeadSprite(_imageIndex);
}

// ---- the chooser ----

void ChangeHeadPlane::Awake() {
  instacne = this;
  _widgets.Bind(gameObject(), kWidgetNames);
  EventTriggerListener::OnClickAddListener(
      _widgets.Get<engine::ui::Button>(kBackBtn), *this, [this] { OnClickClose(); }, true);
}

// Skips references whose icon no longer exists, so callers can use the pointers without testing
// them.
std::vector<HeadIconItem*> ChangeHeadPlane::Icons() const {
  std::vector<HeadIconItem*> icons;
  for (const auto& icon : _headIconItemList) {
    if (HeadIconItem* item = icon.get()) icons.push_back(item);
  }
  return icons;
}

void ChangeHeadPlane::InitInfo() {
  PlayFabManager* online = PlayFabManager::instance.get();
  // No icon has index -1, so without the online manager none starts out marked.
  _currentHeadIndex = online ? online->GetHeadIconIndex(false) : -1;
  _targetHeadIndex = _currentHeadIndex;
}

void ChangeHeadPlane::CreateHeadIconSprite() {
  _headSpriteList = ResourceManager::GetInstance()->GetHeadSprites();
  engine::GameObject* container = _widgets[kHeadImageContainer];
  const engine::GameObject* original = _headIconItemPrefab.get();
  // With 8 sprites and 6 icons already made, two copies are added, with 7 and 8 appended to their
  // names.
  while (container && original && _headIconItemList.size() < _headSpriteList.size()) {
    engine::GameObject* copy = runtime().Instantiate(*original, &container->transform());
    // Each icon is named by its index, so it can be told apart (and pressed) by path.
    copy->SetName(original->name() + std::to_string(_headIconItemList.size() + 1));
    copy->transform().SetLocalPosition(engine::Vec3{0, 0, 0});
    copy->transform().SetLocalRotation(engine::Quat{1, 0, 0, 0});
    copy->transform().SetLocalScale(engine::Vec3{1, 1, 1});
    auto* icon = copy->GetComponent<HeadIconItem>();
    // Without this exit the list would not grow and the loop would go on making copies forever.
    if (!icon) break;
    _headIconItemList.emplace_back(icon);
  }
  const std::vector<HeadIconItem*> icons = Icons();
  for (std::size_t i = 0; i < icons.size() && i < _headSpriteList.size(); ++i) {
    if (!icons[i]->gameObject().activeSelf()) icons[i]->gameObject().SetActive(true);
    // The sprite at position 0 becomes icon 1, matching the number in the copy's name.
    icons[i]->Init(static_cast<int>(i) + 1, _headSpriteList[i], _currentHeadIndex);
  }
}

void ChangeHeadPlane::OnChooseHeadSprite(int index) {
  _targetHeadIndex = index;
  for (HeadIconItem* icon : Icons()) icon->SetChooseImgState(_targetHeadIndex);
}

void ChangeHeadPlane::OnClickClose() {
  // Opening with icon 2, pressing 5 and then 2 again leaves the indices equal, so nothing is sent
  // or saved. The new index is handed to the manager before the cloud save is requested.
  if (_targetHeadIndex != _currentHeadIndex) {
    if (PlayFabManager* online = PlayFabManager::instance.get()) online->ChangeHeadIconIndex(_targetHeadIndex);
    GamePlayData::SaveCloudData();
    _currentHeadIndex = _targetHeadIndex;
  }
  if (SelfProfile* profile = SelfProfile::instance.get()) profile->ShowSelfInfoPlane();
}

}  // namespace korvadine
