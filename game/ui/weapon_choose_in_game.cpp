/*
 * Fills the in-match weapon panel and answers presses on its entries. UpdateWeaponListInfos splits
 * the weapon manager's items into owned and unowned, makes entries if none are left, and hands
 * each a weapon through InitInfo. A press on an entry's button reaches OnClickEquipBuy, which
 * wields the weapon and then hides the panel through the static instance that the panel's Awake
 * sets.
 */
#include "game/ui/weapon_choose_in_game.h"

#include <algorithm>

#include "engine/runtime.h"
#include "engine/template.h"
#include "engine/ui/effects.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/combat/weapon_handle_control.h"
#include "game/core/archive_data.h"
#include "game/core/resource_manager.h"
#include "game/core/weapon_item.h"
#include "game/core/weapon_manager.h"
#include "game/ui/event_trigger_listener.h"

namespace korvadine {

engine::Ref<WeaponChooseInGame> WeaponChooseInGame::instance;

// ---- entries ----

void WeaponChooseItemInGame::Awake() { LookUp(); }

// Runs from Awake or from InitInfo, whichever comes first, so an entry can be filled before its
// Awake. The flag keeps the second call from adding the click listener again.
void WeaponChooseItemInGame::LookUp() {
  if (_lookedUp) return;
  _lookedUp = true;
  _widgets.Bind(gameObject(), kWidgetNames);
  EventTriggerListener::OnClickAddListener(
      _widgets.Get<engine::ui::Button>(kButtonBuy), *this, [this] { OnClickEquipBuy(false); }, false);
}

void WeaponChooseItemInGame::InitInfo(const WeaponItem& weapon) {
  LookUp();
  _currentItem = &weapon;
  // A path per weapon, so a finger (or a driver) can name the entry it presses.
  gameObject().SetName(std::string(kEntryPrefix) + weapon.Name());
  // Grenades go by stock instead of the owned flag: a count of 1 makes the entry usable, 0 greys
  // it out.
  _isOwnedWeapon = weapon.isGrenade ? ArchiveData::GetInstance()->GetGrenadeNum() > 0 : weapon.owned;
  // A weapon on trial is in hand for this match whatever the store says.
  const WeaponManager* weapons = WeaponManager::Instance.get();
  if (weapons && !weapons->TryWeaponName().empty() && weapons->TryWeaponName() == weapon.Name()) _isOwnedWeapon = true;

  const engine::Color color = _isOwnedWeapon ? kOwnedColor : _unOwnedColor;
  if (auto* icon = _widgets.Get<engine::ui::Image>(kImageWeapon)) {
    icon->sprite = weapon.whiteGunSprite;
    icon->color = color;
  }
  _widgets.SetText(kTextWeaponName, weapon.Name());
  if (auto* name = _widgets.Get<engine::ui::Text>(kTextWeaponName)) name->color = color;
  if (auto* outline = _widgets.Get<engine::ui::Outline>(kTextWeaponName)) outline->effectColor = color;
}

// The argument is ignored. A press on an entry that is not owned, or not yet filled, returns
// before the hide, so the panel stays open. An item that is not a gun can be wielded but is not
// saved as the last used weapon.
void WeaponChooseItemInGame::OnClickEquipBuy(bool) {
  if (!_isOwnedWeapon || !_currentItem) return;
  if (WeaponHandleControl* handling = WeaponHandleControl::Instance.get())
    handling->SetWeaponByName(_currentItem->Name());
  // A weapon on trial is not the player's to come back to.
  if (_currentItem->owned && _currentItem->isGun)
    ArchiveData::GetInstance()->SetPlayerLastUsedWeaponName(_currentItem->Name());
  if (WeaponChooseInGame* panel = WeaponChooseInGame::instance.get()) panel->HideChoosePlane();
}

// ---- the panel ----

void WeaponChooseInGame::Awake() {
  instance = this;
  _widgets.Bind(gameObject(), kWidgetNames);
}

void WeaponChooseInGame::OnDestroy() {
  // Cleared only while it still points here, so a panel that woke later and took over stays
  // reachable.
  if (instance.get() == this) instance = nullptr;
}

void WeaponChooseInGame::HideChoosePlane() { gameObject().SetActive(false); }

void WeaponChooseInGame::UpdateWeaponListInfos() {
  const WeaponManager* weapons = WeaponManager::Instance.get();
  const engine::Template* entryTemplate = ResourceManager::GetInstance()->GetWeaponChooseItem();
  engine::GameObject* owned = _widgets[kOwnedGrid];
  engine::GameObject* unowned = _widgets[kUnownedGrid];
  // Returning before the lists are cleared keeps their previous contents.
  if (!weapons || !entryTemplate || !owned || !unowned) return;

  _ownedWeaponItemList.clear();
  _unOwnedWeaponItemList.clear();
  const int grenades = ArchiveData::GetInstance()->GetGrenadeNum();
  for (const WeaponItem* w : weapons->weapons) {
    const bool isOwned = w->isGrenade ? grenades >= 1 : w->owned;
    (isOwned ? _ownedWeaponItemList : _unOwnedWeaponItemList).push_back(w);
  }
  // Equal prices keep the manager's order: 100, 300, 200 become 300, 200, 100. The owned list is
  // left unsorted.
  std::stable_sort(_unOwnedWeaponItemList.begin(), _unOwnedWeaponItemList.end(),
                   [](const WeaponItem* a, const WeaponItem* b) { return a->price > b->price; });

  // Entries that went with their scene are made again.
  std::erase_if(_inGameWeaponItemList, [](const engine::Ref<WeaponChooseItemInGame>& e) { return !e; });
  // Entries are made only when none survive, one per weapon and all under the owned grid at first;
  // fill moves them to their proper grid.
  if (_inGameWeaponItemList.empty()) {
    for (std::size_t i = 0; i < weapons->weapons.size(); ++i) {
      engine::GameObject* entry = runtime().Instantiate(*entryTemplate, &owned->transform());
      engine::Transform& t = entry->transform();
      t.SetLocalScale({1, 1, 1});
      t.SetLocalPosition({0, 0, 0});
      t.SetLocalEulerAngles({0, 0, 0});
      WeaponChooseItemInGame* item = entry->GetComponent<WeaponChooseItemInGame>();
      if (!item) item = entry->AddComponent<WeaponChooseItemInGame>();
      _inGameWeaponItemList.emplace_back(item);
    }
  }

  // Shared by both fill calls, so the second carries on where the first stopped: with 3 owned and
  // 5 unowned weapons, entries 0 to 2 go to the owned grid and 3 to 7 to the other.
  std::size_t next = 0;
  auto fill = [&](const std::vector<const WeaponItem*>& list, engine::GameObject& grid) {
    for (const WeaponItem* w : list) {
      if (next >= _inGameWeaponItemList.size()) return;
      WeaponChooseItemInGame* item = _inGameWeaponItemList[next++].get();
      item->gameObject().SetActive(true);
      item->transform().SetParent(&grid.transform(), false);
      item->InitInfo(*w);
    }
  };
  fill(_ownedWeaponItemList, *owned);
  fill(_unOwnedWeaponItemList, *unowned);
}

std::vector<WeaponChooseItemInGame*> WeaponChooseInGame::Entries() const {
  std::vector<WeaponChooseItemInGame*> out;
  for (const auto& e : _inGameWeaponItemList) {
    if (WeaponChooseItemInGame* item = e.get()) out.push_back(item);
  }
  return out;
}

}  // namespace korvadine
