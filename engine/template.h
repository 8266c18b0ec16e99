#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/asset.h"
#include "engine/math.h"

namespace engine {

class Resources;
class Template;

struct ComponentNode {
  std::string type;
  bool enabled = true;
  nlohmann::json fields = nlohmann::json::object();  // field name -> authored value, checked at parse
  const TypeInfo* info = nullptr;
};

// One object of a template or scene. A node that instances another template (`instanceOf`)
// takes its components and children from that template's root; its own name, tag, layer,
// active flag and transform are the root's values with the authored overrides applied.
struct TemplateNode {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  bool isStatic = false;
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1, 1, 1};
  std::vector<ComponentNode> components;
  std::vector<TemplateNode> children;
  const Template* instanceOf = nullptr;

  // The components and children this node really has (its template's, for an instance).
  const std::vector<ComponentNode>& Components() const;
  const std::vector<TemplateNode>& Children() const;
  // The first of Components() of `type`, or null.
  const ComponentNode* FindComponent(std::string_view type) const;
};

// A parsed object tree ("X.template.json"). Reference paths in its fields start at the root:
// "" is the root itself, "Body/Muzzle" a descendant by names.
class Template : public Asset {
 public:
  std::filesystem::path file;
  TemplateNode root;
  int depth = 1;  // object levels, instanced templates included
};

// A scene file ("<contentRoot>/scenes/<Name>.scene.json"). Reference paths start with a root
// object's name ("Player/Camera").
struct SceneAsset {
  std::string name;
  std::filesystem::path file;
  std::vector<TemplateNode> roots;
};

// Parsers used by the resource store; both check every field and reference and throw
// ContentError naming `file` and the node path.
void ParseTemplate(Template& out, const nlohmann::json& doc, Resources& resources);
SceneAsset ParseScene(std::string name, std::filesystem::path file, const nlohmann::json& doc, Resources& resources);

}  // namespace engine
