/*
 * Moves weapons, ammunition and grenades from the saved archive and the catalogue into the kit's
 * inventory, and translates the kit's wielded weapon name back into catalogue records. Awake
 * publishes Instance and fills the weapon list, which the loadout in Start then depends on. The
 * kit's objects are looked up lazily, so methods that use the inventory call VPEventHandle first
 * and accept that it may still be empty. The last weapon record and sprite are cached by name to
 * keep repeated queries cheap.
 */
#include "game/combat/weapon_handle_control.h"

#include <algorithm>
#include <utility>

#include "engine/runtime.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "game/core/weapon_item.h"
#include "game/core/weapon_manager.h"
#include "kits/fpc/inventory.h"
#include "kits/fpc/item_type.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/weapon_handler.h"

namespace korvadine {

// Empty until Awake has run, so callers test it before use.
engine::Ref<WeaponHandleControl> WeaponHandleControl::Instance;

namespace {
// Names the archive may hold for "no weapon".
bool IsNoWeaponName(const std::string& name) { return name.empty() || name == "null"; }
// Falls back on the built-in name so that the comparison with the last used weapon still works
// without a manager.
std::string GrenadeName() {
  return WeaponManager::Instance ? WeaponManager::Instance->GrenadeName() : WeaponManager::kGrenadeName;
}
}  // namespace

void WeaponHandleControl::Awake() {
  Instance = this;
  if (WeaponManager::Instance) {
    // Copies the list of pointers: entries added to the manager's list later do not appear here.
    weaponItemList = WeaponManager::Instance->weapons;
  } else {
    runtime().log().Warning("weapon handling: no weapon manager, the match has no catalogue");
  }
}

void WeaponHandleControl::Start() { InitWeapon(); }

kits::WeaponHandler* WeaponHandleControl::VPWeaponHandle() {
  // A failed search leaves the reference empty and is repeated on the next call, so a handler that
  // turns up later is still found.
  if (!_vpWeaponHandle) _vpWeaponHandle = runtime().FindObjectOfType<kits::WeaponHandler>(true);
  return _vpWeaponHandle.get();
}

kits::PlayerEventHub* WeaponHandleControl::VPEventHandle() {
  if (!m_Player) {
    kits::WeaponHandler* handler = VPWeaponHandle();
    if (!handler || !handler->hub()) return nullptr;
    m_Player = handler->hub();
    // Attached only when the hub is first resolved. Adding these on every call would raise the
    // zoom event several times for one zoom.
    m_Player->Zoom.onStart.Add(*this, [] { Events().TriggerEvent(EventStringEnum::OnAWMZoomSelected, true); });
    m_Player->Zoom.onStop.Add(*this, [] { Events().TriggerEvent(EventStringEnum::OnAWMZoomSelected, false); });
  }
  // Checked apart from the hub, so an inventory missing at the first resolution is picked up by a
  // later call.
  if (!_PlayerInventory && _vpWeaponHandle) _PlayerInventory = _vpWeaponHandle->inventory();
  return m_Player.get();
}

void WeaponHandleControl::AddItem(const WeaponItem& weapon, int amount) {
  // Called for its side effect of filling _PlayerInventory; the returned hub is not needed.
  VPEventHandle();
  if (_PlayerInventory && weapon.type) _PlayerInventory->TryGiveItem(*weapon.type, amount);
}

// Guns handed out as trial or last used weapon are noted in a list, so that the catalogue pass
// does not give their units again. For example, a trial gun with unitNum 3 gets one item and 3
// units here and is skipped below. Weapons that are not guns, and grenades, are not noted and go
// through the catalogue pass as well.
void WeaponHandleControl::InitWeapon() {
  std::vector<std::string> given;
  // Trial and last used weapon: the item, and for a gun its starting units.
  auto hand = [&](const std::string& name) {
    const WeaponItem* record = GetWeaponItemByName(name);
    if (!record) return;
    AddItem(*record, 1);
    if (record->isGun && !record->isGrenade) {
      AddWeaponUnits(*record, record->unitNum);
      given.push_back(name);
    }
  };

  ArchiveData* archive = ArchiveData::GetInstance();
  const std::string trial = archive->GetPlayerTryWeaponName();
  if (WeaponManager::Instance) WeaponManager::Instance->SetTryWeaponName(trial);
  if (!IsNoWeaponName(trial)) {
    // In hand for this one match only.
    archive->SetPlayerTryWeaponName("");
    hand(trial);
  }

  const std::string lastUsed = archive->GetPlayerLastUsedWeaponName();
  // A grenade as last used weapon counts only while the archive still has some in stock.
  if (!lastUsed.empty() && (lastUsed != GrenadeName() || archive->GetGrenadeNum() > 0)) hand(lastUsed);

  // The default weapon stays off the given list, so an owned one is handed out again below.
  if (WeaponManager::Instance) {
    if (const WeaponItem* first = GetWeaponItemByName(WeaponManager::Instance->LocalFirstWeapon())) {
      AddItem(*first, 1);
      if (first->isGun) AddWeaponUnits(*first, first->unitNum);
    }
  }

  for (const WeaponItem* record : weaponItemList) {
    // A record without a kit type cannot be given; it is logged and skipped so the rest of the
    // catalogue still gets through.
    if (!record->type) {
      runtime().log().Errorf("Add {} weapon Type", record->name);
      continue;
    }
    // Grenades are given by their saved stock instead of the record's owned flag.
    if (record->isGrenade) {
      DealGrenadeState();
    } else if (std::find(given.begin(), given.end(), record->Name()) == given.end()) {
      AddItem(*record, record->owned ? 1 : 0);
      // Units even for a weapon not owned: a pick-up or purchase later finds them waiting.
      if (record->isGun) AddWeaponUnits(*record, record->unitNum);
    }
  }
}

const WeaponItem* WeaponHandleControl::GrenadeWeaponItem() {
  // DealGrenadeState may already have stored the record under the manager's name; the constant is
  // used only while nothing is cached.
  if (!grenadeWeaponItem) grenadeWeaponItem = GetWeaponItemByName(WeaponManager::kGrenadeName);
  return grenadeWeaponItem;
}

// The item stands for one grenade, so the first call with stock gives one unit fewer. With a stock
// of 3 it gives 2 units and the item; with 1 it gives the item alone. _isAddOwned makes this
// deduction happen once, so later calls give the full stock as units. With an empty stock no units
// are given and the item amount is 0.
void WeaponHandleControl::DealGrenadeState() {
  grenadeWeaponItem = GetWeaponItemByName(GrenadeName());
  if (!grenadeWeaponItem) return;
  const int stock = ArchiveData::GetInstance()->GetGrenadeNum();
  int add = stock;
  if (stock > 0 && !_isAddOwned) {
    _isAddOwned = true;
    add = stock - 1;
  }
  if (add > 0) AddWeaponUnits(*grenadeWeaponItem, add);
  AddItem(*grenadeWeaponItem, stock > 0 ? 1 : 0);
}

// Lowers the saved stock only; the kit's units are not touched here. The stock goes down even when
// there is no hub to block the attack on.
void WeaponHandleControl::ReduceGrenadeNum() {
  ArchiveData* archive = ArchiveData::GetInstance();
  archive->SetGrenadeNum(archive->GetGrenadeNum() - 1);
  if (kits::PlayerEventHub* hub = VPEventHandle()) hub->Attack.Stop(kGrenadeAttackBlock);
}

void WeaponHandleControl::UseGrenadeWeaponItem() {
  const WeaponItem* grenade = GrenadeWeaponItem();
  kits::WeaponHandler* handler = VPWeaponHandle();
  if (grenade && handler) handler->SetWeaponByName(grenade->Name());
}

bool WeaponHandleControl::SetWeaponByName(std::string_view name) {
  if (IsPlayerDead()) return false;
  kits::WeaponHandler* handler = VPWeaponHandle();
  return handler && handler->SetWeaponByName(name);
}

void WeaponHandleControl::AddWeaponUnits(const WeaponItem& weapon, int addNum) {
  // Zero or negative amounts and weapons without a bullet type are dropped here, so callers can
  // pass unitNum unchecked.
  if (addNum <= 0 || !weapon._bulletType) return;
  VPEventHandle();
  if (!_PlayerInventory) return;
  // Units that do not fit are logged and not offered again.
  const bool ok = _PlayerInventory->TryGiveUnits(*weapon._bulletType, addNum);
  runtime().log().Infof("{} units of {}: {}", addNum, weapon._bulletType->name, ok ? "given" : "not all fitted");
}

// Gives the item whatever the record's owned flag says, and no units: InitWeapon has already put a
// gun's units in the inventory.
void WeaponHandleControl::UpdateWeaponItemState(const WeaponItem& weapon) { AddItem(weapon, 1); }

int WeaponHandleControl::GetWeaponItemAmmoCount() {
  kits::PlayerEventHub* hub = VPEventHandle();
  return hub ? hub->CurrentWeaponAmmoCount() : 0;
}

int WeaponHandleControl::GetCurrentWeaponItemAmmoClipCount() {
  kits::PlayerEventHub* hub = VPEventHandle();
  return hub ? hub->CurrentWeaponClipCount() : 0;
}

int WeaponHandleControl::GetCurrentWeaponItemAmmoMaxCount() {
  VPEventHandle();
  // Asks the inventory, whereas the two counts before it come from the hub.
  return _PlayerInventory ? _PlayerInventory->CurrentWeaponAmmoCount() : 0;
}

std::string WeaponHandleControl::GetCurrentWeaponName() {
  const std::string* name = KitWeaponName();
  return name ? *name : std::string();
}

bool WeaponHandleControl::GetIsCanReload() {
  VPEventHandle();
  if (!_PlayerInventory) return false;
  const WeaponItem* current = GetCurrentWeaponItem();
  // With a bulletNum of 3, a count of 2 allows a refill and a count of 3 does not.
  return current && current->isGun && !current->isGrenade && GetCurrentWeaponItemAmmoClipCount() < current->bulletNum;
}

// The result points to a string this class does not own, so callers compare or copy it at once
// instead of keeping it.
const std::string* WeaponHandleControl::KitWeaponName() {
  kits::PlayerEventHub* hub = VPEventHandle();
  if (!hub) return nullptr;
  const std::string& name = hub->CurrentWeaponName();
  return name.empty() ? nullptr : &name;
}

bool WeaponHandleControl::IsPlayerDead() {
  kits::PlayerEventHub* hub = VPEventHandle();
  // A missing hub counts as alive, which leaves the decision in SetWeaponByName to the handler.
  return hub && hub->Dead.Active();
}

const WeaponItem* WeaponHandleControl::GetCurrentWeaponItem() {
  const std::string* name = KitWeaponName();
  if (!name) return _currentWeaponItem;
  // An unchanged name skips the catalogue search, which matters for queries made each frame.
  if (_currentWeaponItem && *name == _currentWeaponName) return _currentWeaponItem;
  const WeaponItem* found = GetWeaponItemByName(*name);
  // When this fails the cached name stays old too, so the search is repeated on each call while
  // such a weapon is wielded.
  if (found && found->type->icon) {
    _currentWeaponName = *name;
    _currentWeaponItem = found;
  }
  return _currentWeaponItem;
}

const engine::Sprite* WeaponHandleControl::GetWeaponItemSprite() {
  const std::string* name = KitWeaponName();
  if (!name) return _currentWeaponSprite;
  if (_currentWeaponSprite && *name == _currentWeaponSpriteName) return _currentWeaponSprite;
  const WeaponItem* found = GetWeaponItemByName(*name);
  if (found && found->type->icon) {
    _currentWeaponSpriteName = *name;
    // A record without a sprite stores null, which the cache test treats as a miss, so the next
    // call searches again.
    _currentWeaponSprite = found->whiteGunSprite;
  }
  return _currentWeaponSprite;
}

const WeaponItem* WeaponHandleControl::GetWeaponItemByName(std::string_view name) const {
  return FindWeaponItem(weaponItemList, name);
}

void WeaponHandleControl::OnAWMZoom() {
  kits::PlayerEventHub* hub = VPEventHandle();
  if (!hub) return;
  // Reads the state from the hub instead of keeping a flag, so the button stays in step when
  // something else ends the zoom.
  if (hub->Zoom.Active()) {
    hub->Zoom.TryStop();
  } else {
    hub->Zoom.TryStart();
  }
}

engine::RoutineHandle WeaponHandleControl::DelayTimeCallback(double seconds, std::function<void()> callback) {
  return engine::Delay(*this, seconds, std::move(callback));
}

}  // namespace korvadine
