#include "engine/types.h"
#include "kits/fpc/item_type.h"
#include "kits/fpc/player_damage_handler.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/player_input.h"
#include "kits/fpc/weapon_handler.h"
#include "kits/register_kits.h"

namespace kits {

void RegisterFpcTypes(engine::TypeRegistry& r) {
  r.Record<ItemType>("ItemType").Field("icon", &ItemType::icon);
  r.Record<UnitType>("UnitType").Field("icon", &UnitType::icon).Field("capacity", &UnitType::capacity);
  r.Component<PlayerEventHub>("PlayerEventHub").Field("firstPersonView", &PlayerEventHub::firstPersonView);
  r.Component<PlayerInput>("PlayerInput")
      .Field("allowGameplayInput", &PlayerInput::allowGameplayInput)
      .Field("mouseLookSensitivity", &PlayerInput::mouseLookSensitivity);
  r.Component<PlayerDamageHandler>("PlayerDamageHandler").Field("maxHealth", &PlayerDamageHandler::maxHealth);
  r.Component<WeaponHandler>("WeaponHandler").Field("currentWeaponIndex", &WeaponHandler::currentWeaponIndex);
}

}  // namespace kits
