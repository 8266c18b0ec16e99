#pragma once

#include <string>
#include <vector>

#include "engine/resources.h"
#include "engine/runtime.h"
#include "game/combat/weapon_handle_control.h"
#include "game/core/weapon_item.h"
#include "game/core/weapon_manager.h"
#include "game/register_game.h"
#include "kits/fpc/inventory.h"
#include "kits/fpc/item_type.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/weapon.h"
#include "kits/fpc/weapon_handler.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {

// A small catalogue whose file order differs from its weaponIndex order, a player rig with one
// kit weapon per record, and the app-wide weapon manager.
//   index name      owned  gun  units bulletNum
//   0     Knife     yes    no         5    (bulletNum only to show it is not a gun)
//   1     Pistol    yes    yes  40    40   (the default weapon)
//   2     Grenade   yes    no         5    grenade units
//   3     Rifle     no     yes  30    60   (authored not owned, yet among the first four)
//   4     Sniper    no     yes  10    10   sign-in reward
//   5     Launcher  no     yes  4     4    sign-in reward; its kit type has no icon
class WeaponTest : public RuntimeTest {
 protected:
  struct WeaponDef {
    const char* name;
    int index;
    bool owned;
    bool gun;
    int units;
    int bulletNum;
    bool signIn;
  };
  static constexpr WeaponDef kWeaponDefs[] = {
      {"Knife", 0, true, false, 0, 5, false},   {"Pistol", 1, true, true, 40, 40, false},
      {"Grenade", 2, true, false, 0, 5, false}, {"Rifle", 3, false, true, 30, 60, false},
      {"Sniper", 4, false, true, 10, 10, true}, {"Launcher", 5, false, true, 4, 4, true},
  };

  void SetUp() override {
    RegisterGameTypes();
    std::string items = R"({"sprites": {"Icon": {"width": 8, "height": 8}}, "records": {)";
    for (const WeaponDef& s : kWeaponDefs) {
      const std::string name = s.name;
      const bool grenade = name == "Grenade";
      const std::string icon = name == "Launcher" ? "" : R"(, "fields": {"icon": "Data/Items/Icon"})";
      items += "\"" + name + R"(": {"type": "ItemType")" + icon + "},";
      items += "\"" + name + R"(_Ammo": {"type": "UnitType"},)";
      std::string fields = R"("type": "Data/Items/)" + name + R"(", "weaponIndex": )" + std::to_string(s.index) +
                           R"(, "owned": )" + (s.owned ? "true" : "false") + R"(, "isGun": )" +
                           (s.gun ? "true" : "false") + R"(, "unitNum": )" + std::to_string(s.units) +
                           R"(, "bulletNum": )" + std::to_string(s.bulletNum) + R"(, "isCanSignInReward": )" +
                           (s.signIn ? "true" : "false") + R"(, "whiteGunSprite": "Data/Items/Icon")";
      if (s.gun || grenade) fields += R"(, "_bulletType": "Data/Items/)" + name + R"(_Ammo")";
      if (grenade) fields += R"(, "isGrenade": true)";
      content_.Write("resources/Data/" + name + ".record.json",
                     R"({"type": "WeaponItem", "fields": {)" + fields + "}}");
    }
    items.back() = '}';
    content_.Write("resources/Data/Items/manifest.json", items + "}");
    RuntimeTest::SetUp();
  }

  // The app-wide manager, as the persistent object creates it (its Start has not run yet).
  WeaponManager& MakeManager(const std::string& localFirstWeapon = "Pistol") {
    engine::GameObject* o = rt().CreateGameObject("WeaponManager");
    auto* m = o->AddComponent<WeaponManager>();
    m->localFirstWeapon = localFirstWeapon;
    return *m;
  }

  // The player rig with one kit weapon per record (magazine 5), and the match's weapon handling.
  WeaponHandleControl& MakeMatch() {
    player = rt().CreateGameObject("Player");
    hub = player->AddComponent<kits::PlayerEventHub>();
    inventory = player->AddComponent<kits::Inventory>();
    engine::GameObject* camera = rt().CreateGameObject("FPSCamera", &player->transform());
    for (const WeaponDef& s : kWeaponDefs) {
      auto* w = rt().CreateGameObject(s.name, &camera->transform())->AddComponent<kits::Weapon>();
      w->itemType = Item(s.name);
      w->unitType = s.gun ? Units(s.name) : nullptr;
      w->magazineSize = 5;
    }
    handler = camera->AddComponent<kits::WeaponHandler>();
    return *rt().CreateGameObject("GameManager")->AddComponent<WeaponHandleControl>();
  }

  const kits::ItemType* Item(const std::string& name) {
    return rt().resources().Load<kits::ItemType>("Data/Items/" + name);
  }
  const kits::UnitType* Units(const std::string& name) {
    return rt().resources().Load<kits::UnitType>("Data/Items/" + name + "_Ammo");
  }
  int Items(const std::string& name) { return inventory->GetItemCount(*Item(name)); }
  int Spare(const std::string& name) { return inventory->GetUnitCount(*Units(name)); }

  engine::GameObject* player = nullptr;
  kits::PlayerEventHub* hub = nullptr;
  kits::Inventory* inventory = nullptr;
  kits::WeaponHandler* handler = nullptr;
};

}  // namespace korvadine::test
