// The components the shipped content places for the game to use: the soldiers' awareness
// trigger, the health bars over soldiers and zombies, and each map's ambience.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/content_check.h"
#include "engine/physics/physics.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "game/combat/explosion.h"
#include "game/combat/player_bullet_script.h"
#include "game/core/map_table.h"
#include "game/core/resource_catalogue.h"

namespace korvadine::app {

namespace {

// Every node of the tree that carries `type`, with its path below the root.
void FindNodes(const engine::TemplateNode& node, std::string_view type, const std::string& path,
               std::vector<std::pair<std::string, const engine::TemplateNode*>>& out) {
  // A node is recorded ahead of its descendants. The root goes in under its own name, but the
  // paths below leave that name out: a root "Soldier" with a child "Body" holding "Trigger" gives
  // "Soldier", "Body" and "Body/Trigger".
  if (node.FindComponent(type)) out.emplace_back(path.empty() ? node.name : path, &node);
  for (const engine::TemplateNode& child : node.Children()) {
    FindNodes(child, type, path.empty() ? child.name : path + "/" + child.name, out);
  }
}

// A missing field and a value of another type both count as false, so an authored 1 does not pass
// for true.
bool AuthoredTrue(const engine::ComponentNode& c, const char* field) {
  const auto it = c.fields.find(field);
  return it != c.fields.end() && it->is_boolean() && it->get<bool>();
}

bool IsTriggerCollider(const engine::ComponentNode& c) {
  return (c.type == "SphereCollider" || c.type == "BoxCollider" || c.type == "CapsuleCollider") &&
         AuthoredTrue(c, "isTrigger");
}

// The masks of the rays and blasts that hit bodies: a body's awareness trigger on a layer any of
// them meets would stop shots, hide the body from sight or take the blast for it.
std::vector<std::pair<const char*, engine::LayerMask>> BodyMasks() {
  // The shot masks come from a default-constructed script, so a change to its defaults reaches
  // this check without an edit here. Masks authored on a template are not looked at.
  const PlayerBulletScript shot;
  return {{"sight and cover rays", engine::kDefaultRaycastLayers},
          {"the player's and teammates' shots", shot.ExternalBlockers},
          {"enemy shots", shot.IgnoreWalkThru_EnemyTeam},
          {"blasts", Explosion::kBlastMask}};
}

// Faults are collected rather than thrown, so one pass over a body can report several. Every
// trigger found is judged by itself, and one good trigger does not excuse a bad one.
void CheckAwareness(const engine::Template& body, const std::function<void(const std::string&)>& fault) {
  std::vector<std::pair<std::string, const engine::TemplateNode*>> triggers;
  FindNodes(body.root, "PlayerTrigger", "", triggers);
  if (triggers.empty()) fault("no PlayerTrigger: the body does not notice a player who walks into it");
  for (const auto& [path, node] : triggers) {
    // The tests below judge the child's own collider and layer. On the root they would judge the
    // body's, so they are skipped.
    if (node == &body.root) {
      fault("PlayerTrigger on the root: it needs a trigger child of its own");
      continue;
    }
    bool trigger = false;
    // One trigger collider among the node's own components is enough. A collider on its parent or
    // on a child does not count.
    for (const engine::ComponentNode& c : node->Components()) trigger = trigger || IsTriggerCollider(c);
    if (!trigger) fault(fmt::format("PlayerTrigger '{}' has no trigger collider", path));
    for (const auto& [what, mask] : BodyMasks()) {
      // The range test comes first because shifting by a negative count, or by the mask's width or
      // more, is undefined. For layer 9 the mask is shifted right by 9 and its lowest bit tells
      // whether the ray meets that layer. Each mask that meets it adds its own fault.
      if (node->layer >= 0 && node->layer < 32 && (mask >> node->layer) & 1u)
        fault(fmt::format("PlayerTrigger '{}' is on layer {}, which {} meet", path, node->layer, what));
    }
  }
}

void CheckHealthBar(const engine::Template& body, const std::function<void(const std::string&)>& fault) {
  std::vector<std::pair<std::string, const engine::TemplateNode*>> bars;
  FindNodes(body.root, "EnemyBloodSlider", "", bars);
  // None and two or more are both faults, and the loop below still examines each bar that was
  // found.
  if (bars.size() != 1) fault(fmt::format("{} EnemyBloodSlider components, a body needs one", bars.size()));
  // Only the root is searched for AIPlayer. A body without one there is not asked to name it on
  // its bar.
  const bool combatant = body.root.FindComponent("AIPlayer") != nullptr;
  for (const auto& [path, node] : bars) {
    if (node == &body.root) fault("EnemyBloodSlider on the root: the bar hides its parent");
    const auto& children = node->Children();
    // The order of the children matters: an Image on a later child, or deeper under the first,
    // does not satisfy this.
    if (children.empty() || !children.front().FindComponent("Image"))
      fault(fmt::format("EnemyBloodSlider '{}': its first child has no Image to fill", path));
    const engine::ComponentNode* slider = node->FindComponent("EnemyBloodSlider");
    // The slider cannot be null, since FindNodes listed the node for having this component. Only
    // the field's presence is tested, not what it refers to.
    if (combatant && !slider->fields.contains("_targetAIPlayer"))
      fault(fmt::format("EnemyBloodSlider '{}' does not name the body's AIPlayer", path));
  }
}

}  // namespace

std::vector<std::string> CheckPlacedComponents(engine::Resources& resources) {
  std::vector<std::string> errors;
  const struct {
    const catalogue::Entry* bodies;
    bool awareness;  // soldiers with a tactical sight
  } kBodies[] = {{&catalogue::kEnemies, true}, {&catalogue::kHumanZombies, false}, {&catalogue::kWaveZombies, false}};
  for (const auto& row : kBodies) {
    std::vector<const engine::Template*> templates;
    try {
      // A folder that fails to load skips its own row only; the other rows and the scenes are
      // still checked.
      templates = resources.LoadAll<engine::Template>(row.bodies->path);
    } catch (const std::exception&) {
      continue;  // the templates' own check reports it
    }
    for (const engine::Template* body : templates) {
      const std::string file = body->file.generic_string();
      const auto fault = [&](const std::string& what) { errors.push_back(fmt::format("{}: {}", file, what)); };
      if (row.awareness) CheckAwareness(*body, fault);
      CheckHealthBar(*body, fault);
    }
  }

  // Declared outside the try block so that it can be used after it. If loading fails, the faults
  // already gathered from the bodies are still returned.
  MapTable table;
  try {
    table = MapTable::Load(resources);
  } catch (const std::exception&) {
    return errors;  // the map check reports it
  }
  std::vector<std::string> seen;
  for (const MapTable::Entry& e : table.entries()) {
    // Entries can share a scene, and without this its faults would be repeated for each of them.
    // The name is noted before loading, so a scene that fails is not tried again.
    if (std::find(seen.begin(), seen.end(), e.scene) != seen.end()) continue;
    seen.push_back(e.scene);
    const engine::SceneAsset* asset = nullptr;
    try {
      asset = &resources.LoadScene(e.scene);
    } catch (const std::exception&) {
      continue;  // the scene's own check reports it
    }
    // Both values gather over all roots of the scene. One component with an empty list and another
    // with 3 clips give 3, which is no fault.
    std::size_t clips = 0;
    bool ambience = false;
    for (const engine::TemplateNode& root : asset->roots) {
      std::vector<std::pair<std::string, const engine::TemplateNode*>> found;
      FindNodes(root, "EnvironmentSoundEffect", "", found);
      for (const auto& [path, node] : found) {
        ambience = true;
        const auto& fields = node->FindComponent("EnvironmentSoundEffect")->fields;
        const auto list = fields.find("_effectSoundClipList");
        // A missing list, or one that is not an array, adds nothing, yet the component still
        // counts as ambience. The scene is then reported for having no clips, not for lacking the
        // component.
        if (list != fields.end() && list->is_array()) clips += list->size();
      }
    }
    const std::string file = asset->file.generic_string();
    if (!ambience) {
      errors.push_back(fmt::format("{}: scene '{}' has no EnvironmentSoundEffect", file, e.scene));
    } else if (clips == 0) {
      errors.push_back(fmt::format("{}: scene '{}': its EnvironmentSoundEffect has no clips", file, e.scene));
    }
  }
  return errors;
}

}  // namespace korvadine::app
