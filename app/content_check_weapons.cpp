// The weapon catalogue against the rest of the content: the one grenade, the default weapon, a
// weapon on the player's rig for every record, and a pick-up for every weapon a body drops.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/content_check.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "game/combat/ai_player.h"
#include "game/core/map_table.h"
#include "game/core/resource_catalogue.h"
#include "game/core/weapon_item.h"
#include "game/core/weapon_manager.h"
#include "kits/fpc/item_type.h"
#include "kits/fpc/player_input.h"

namespace korvadine::app {

namespace {

void Walk(const engine::TemplateNode& node, const std::function<void(const engine::ComponentNode&)>& fn) {
  for (const engine::ComponentNode& c : node.Components()) fn(c);
  for (const engine::TemplateNode& child : node.Children()) Walk(child, fn);
}

std::string StringField(const engine::ComponentNode& c, const char* field) {
  const auto it = c.fields.find(field);
  return it != c.fields.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::vector<std::string> CheckWeapons(engine::Resources& resources) {
  std::vector<std::string> errors;
  std::vector<const WeaponItem*> weapons;
  try {
    weapons = resources.LoadAll<WeaponItem>(WeaponManager::kCatalogueFolder);
  } catch (const std::exception&) {
    return errors;  // the records' own check reports it
  }
  const std::string folder = std::string(WeaponManager::kCatalogueFolder) + "/";
  std::set<std::string> names;
  int grenades = 0;
  for (const WeaponItem* w : weapons) {
    const std::string file = resources.FileOf(engine::AssetKind::Record, w->path).generic_string();
    if (!w->type) continue;  // skipped at match start with its own message
    if (!names.insert(w->Name()).second)
      errors.push_back(fmt::format("{}: weapon name '{}' used twice", file, w->Name()));
    if (w->isGrenade) {
      ++grenades;
      if (w->Name() != WeaponManager::kGrenadeName) {
        errors.push_back(fmt::format("{}: the grenade record must be named '{}'", file, WeaponManager::kGrenadeName));
      }
    }
  }
  if (!weapons.empty() && grenades != 1) {
    errors.push_back(fmt::format("{}: {} grenade records, the game expects exactly one", folder, grenades));
  }

  // The default weapon named on the persistent objects.
  if (const auto* once = resources.Load<engine::Template>(catalogue::kPersistentObjects.path)) {
    Walk(once->root, [&](const engine::ComponentNode& c) {
      if (c.type != "WeaponManager") return;
      const std::string first = StringField(c, "localFirstWeapon");
      if (!names.contains(first)) {
        errors.push_back(
            fmt::format("{}: the default weapon '{}' is not in {}", once->file.generic_string(), first, folder));
      }
    });
  }

  // Every match scene's player carries a weapon for each record, or the loadout has nowhere to go.
  std::set<std::string> projectiles;
  try {
    const MapTable table = MapTable::Load(resources);
    std::set<std::string> scenes;
    for (const MapTable::Entry& e : table.entries()) scenes.insert(e.scene);
    for (const std::string& scene : scenes) {
      const engine::SceneAsset& asset = resources.LoadScene(scene);
      const auto player = std::find_if(asset.roots.begin(), asset.roots.end(), [](const engine::TemplateNode& n) {
        return n.name == kits::PlayerInput::kObjectName;
      });
      if (player == asset.roots.end()) continue;  // the scene check names a missing player
      std::set<std::string> carried;
      Walk(*player, [&](const engine::ComponentNode& c) {
        if (c.type == "Weapon") carried.insert(StringField(c, "itemType"));
        if (c.type == "WeaponShooter" && !StringField(c, "projectile").empty())
          projectiles.insert(StringField(c, "projectile"));
      });
      for (const WeaponItem* w : weapons) {
        if (w->type && !carried.contains(w->type->path)) {
          errors.push_back(
              fmt::format("{}: the player carries no weapon for '{}'", asset.file.generic_string(), w->Name()));
        }
      }
    }
  } catch (const std::exception&) {
    // The map table and scene checks report these.
  }

  // The kit throws a grenade by giving its body a speed: without a moving body it drops at the hand.
  for (const std::string& path : projectiles) {
    const auto* projectile =
        resources.Contains(engine::AssetKind::Template, path) ? resources.Load<engine::Template>(path) : nullptr;
    if (!projectile) continue;  // the reference check names a missing template
    bool grenade = false, moving = false;
    for (const engine::ComponentNode& c : projectile->root.Components()) {
      grenade = grenade || c.type == "Grenade";
      if (c.type == "Rigidbody") {
        const auto kinematic = c.fields.find("isKinematic");
        moving = kinematic == c.fields.end() || !kinematic->is_boolean() || !kinematic->get<bool>();
      }
    }
    if (grenade && !moving) {
      errors.push_back(fmt::format("{}: a thrown grenade needs a Rigidbody that is not kinematic",
                                   projectile->file.generic_string()));
    }
  }

  // A dead soldier drops the pick-up of its weapon.
  for (const catalogue::Entry* bodies : {&catalogue::kEnemies, &catalogue::kHumanZombies}) {
    for (const engine::Template* body : resources.LoadAll<engine::Template>(bodies->path)) {
      Walk(body->root, [&](const engine::ComponentNode& c) {
        if (c.type != "AIPlayer") return;
        std::string weapon = StringField(c, "usedWeaponName");
        if (weapon.empty()) weapon = AIPlayer::kDefaultUsedWeaponName;
        if (!names.contains(weapon)) {
          errors.push_back(
              fmt::format("{}: usedWeaponName '{}' is not in {}", body->file.generic_string(), weapon, folder));
        } else if (!resources.Contains(engine::AssetKind::Template,
                                       std::string(catalogue::kPickUpWeapons.path) + weapon)) {
          errors.push_back(fmt::format("{}: no pick-up \"{}{}\" for its weapon", body->file.generic_string(),
                                       catalogue::kPickUpWeapons.path, weapon));
        }
      });
    }
  }
  return errors;
}

}  // namespace korvadine::app
