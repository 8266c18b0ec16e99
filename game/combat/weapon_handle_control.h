#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace engine {
class Sprite;
}
namespace kits {
class Inventory;
class PlayerEventHub;
class WeaponHandler;
}  // namespace kits

namespace korvadine {

class WeaponItem;

// The match's bridge between the weapon catalogue and the controller kit: one per match scene,
// on the match driver's object. Hands out the loadout when the match starts, feeds grenades and
// ammunition to the kit and reads back what it holds. Every query is cheap enough for each frame.
class WeaponHandleControl : public engine::Component {
 public:
  static engine::Ref<WeaponHandleControl> Instance;

  // Seconds the attack stays blocked after a grenade has left the hand.
  static constexpr double kGrenadeAttackBlock = 2.0;

  void Awake() override;
  void Start() override;

  // The scene's weapon handler, found on first use.
  kits::WeaponHandler* VPWeaponHandle();
  // The player's hub beside it; its first resolution also takes the inventory and relays the
  // zoom activity as On_AWM_ZOOM_SELECTED.
  kits::PlayerEventHub* VPEventHandle();

  // The match-start loadout: trial weapon, last used weapon, default weapon, then the catalogue.
  void InitWeapon();
  const WeaponItem* GrenadeWeaponItem();
  // The grenade stock into the kit: the weapon itself carries the first grenade.
  void DealGrenadeState();
  void ReduceGrenadeNum();
  void UseGrenadeWeaponItem();
  // False while the player is dead, else the kit's answer.
  bool SetWeaponByName(std::string_view name);
  void AddWeaponUnits(const WeaponItem& weapon, int addNum);
  void UpdateWeaponItemState(const WeaponItem& weapon);

  int GetWeaponItemAmmoCount();
  int GetCurrentWeaponItemAmmoClipCount();
  int GetCurrentWeaponItemAmmoMaxCount();
  std::string GetCurrentWeaponName();
  // A refill is possible: a gun that is not the grenade, with fewer spare units than its bulletNum.
  bool GetIsCanReload();
  // The record of the wielded weapon. Only a weapon whose kit type has an icon becomes current;
  // otherwise (and without the kit) the last current one is kept.
  const WeaponItem* GetCurrentWeaponItem();
  const engine::Sprite* GetWeaponItemSprite();
  const WeaponItem* GetWeaponItemByName(std::string_view name) const;

  // The scope button: toggles the kit's zoom activity.
  void OnAWMZoom();
  engine::RoutineHandle DelayTimeCallback(double seconds, std::function<void()> callback);

  std::vector<const WeaponItem*> weaponItemList;

 private:
  // Gives one item (0: none) of the record's type to the kit.
  void AddItem(const WeaponItem& weapon, int amount);
  // The kit's name of the wielded weapon, or nullptr when the hub is missing or nothing is wielded.
  const std::string* KitWeaponName();
  bool IsPlayerDead();

  engine::Ref<kits::WeaponHandler> _vpWeaponHandle;
  engine::Ref<kits::PlayerEventHub> m_Player;
  engine::Ref<kits::Inventory> _PlayerInventory;
  std::string _currentWeaponName;
  const WeaponItem* _currentWeaponItem = nullptr;
  // The sprite keeps its own name: the record's cache may move on before the sprite is asked.
  std::string _currentWeaponSpriteName;
  const engine::Sprite* _currentWeaponSprite = nullptr;
  const WeaponItem* grenadeWeaponItem = nullptr;
  bool _isAddOwned = false;
};

}  // namespace korvadine
