/*
 * Turns template and scene JSON into trees of nodes, and builds held game objects from those trees
 * or from live objects. Parsing runs in two passes: Parser reads the whole tree, then CheckFields
 * tries each authored field against it, so a bad reference fails at load time. Building mirrors
 * this: objects and components are made first, fields are set or copied next, and only then does
 * FinishInstantiate release the activation. A node that instances another template borrows that
 * template's components and children instead of copying them. When building or setting fields
 * throws, the objects made so far are destroyed before the exception goes on.
 */
#include "engine/template.h"

#include <deque>
#include <functional>
#include <optional>

#include <fmt/format.h>

#include "engine/content_json.h"
#include "engine/loader_access.h"
#include "engine/resources.h"
#include "engine/types.h"

namespace engine {

using nlohmann::json;
namespace fs = std::filesystem;

// An instance node keeps its own lists empty and reads through to the template it points at. The
// call repeats if that template's root is an instance too; the chain ends because Parser refuses a
// template that instances itself.
const std::vector<ComponentNode>& TemplateNode::Components() const {
  return instanceOf ? instanceOf->root.Components() : components;
}

const std::vector<TemplateNode>& TemplateNode::Children() const {
  return instanceOf ? instanceOf->root.Children() : children;
}

// Compares the exact type name and returns the first match in authored order, or null. The pointer
// goes into the node tree, so it lives no longer than the template or scene that holds it.
const ComponentNode* TemplateNode::FindComponent(std::string_view type) const {
  for (const ComponentNode& c : Components()) {
    if (c.type == type) return &c;
  }
  return nullptr;
}

namespace {

// Calls fn(part) for each non-empty part of a "/" path; stops when fn returns false.
template <class Fn>
bool ForEachPart(std::string_view path, Fn&& fn) {
  // Empty parts are skipped, so "A//B/" calls fn with "A" and then "B". An empty path calls
  // nothing and returns true.
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (!part.empty() && !fn(part)) return false;
  }
  return true;
}

// First child by name at each step, as Transform::Find does on the built objects. A step that
// several children match is refused: the built object would depend on their order.
const TemplateNode* FindNode(const TemplateNode& from, std::string_view path) {
  // An empty path returns `from` itself, since no step runs. A step without a match stops the walk
  // and gives null, which the caller reports; only an ambiguous step throws here.
  const TemplateNode* current = &from;
  const bool found = ForEachPart(path, [&](std::string_view part) {
    const TemplateNode* match = nullptr;
    int count = 0;
    for (const TemplateNode& child : current->Children()) {
      if (child.name != part) continue;
      if (!match) match = &child;
      ++count;
    }
    if (count > 1) {
      // The location is left empty because this function knows only the path; CheckFields catches
      // the error and adds the file and the component's place.
      throw FieldError("", fmt::format("path '{}' is ambiguous: {} children of '{}' are named '{}'", path, count,
                                       current->name, part));
    }
    current = match;
    return match != nullptr;
  });
  return found ? current : nullptr;
}

// Splits "Root/rest" for scene paths.
std::pair<std::string_view, std::string_view> SplitFirst(std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const std::size_t slash = path.find('/');
  if (slash == std::string_view::npos) return {path, {}};
  // "/Root/A/B" gives "Root" and "A/B", while "Root" alone takes the return above with an empty
  // rest, which FindNode reads as the root itself.
  return {path.substr(0, slash), path.substr(slash + 1)};
}

constexpr std::string_view kSceneRootHint = "a scene reference path starts with a root object's name";

// ---- parsing ----

// Field values at parse time: assets are loaded, reference paths are checked against the
// authored tree (a template root, or a scene's roots).
class CheckContext : public FieldContext {
 public:
  // Exactly one of `root` and `roots` is set: ResolveObject takes a null `root` to mean a scene
  // and then dereferences `roots`. The pointed-to tree must be fully parsed and stay in place
  // while the context is used.
  CheckContext(Resources& resources, const TemplateNode* root, const std::vector<TemplateNode>* roots)
      : resources_(resources), root_(root), roots_(roots) {}

  const Asset* LoadAsset(AssetKind kind, std::string_view path) override { return resources_.LoadAsset(kind, path); }

  // No object exists at parse time, so success also returns null; a path that leads nowhere is
  // signalled by the exception alone.
  GameObject* ResolveObject(std::string_view path) override {
    const TemplateNode* node = nullptr;
    if (root_) {
      // In a template the path starts below the root, so "Body/Gun" means child Body of the root,
      // then Gun. In a scene the first part names one of the roots instead.
      node = FindNode(*root_, path);
    } else {
      const auto [first, rest] = SplitFirst(path);
      if (first.empty()) throw FieldError("", std::string(kSceneRootHint));
      const TemplateNode* root = nullptr;
      int count = 0;
      for (const TemplateNode& r : *roots_) {
        if (r.name != first) continue;
        if (!root) root = &r;
        ++count;
      }
      if (count > 1) {
        throw FieldError("", fmt::format("path '{}' is ambiguous: {} scene roots are named '{}'", path, count, first));
      }
      if (root) node = FindNode(*root, rest);
    }
    if (!node) throw FieldError("", fmt::format("no object at path '{}'", path));
    return nullptr;
  }

 private:
  Resources& resources_;
  const TemplateNode* root_;
  const std::vector<TemplateNode>* roots_;
};

// Reads the nodes of one file. One parser serves all roots of a scene, so its depth is the deepest
// level reached over all of them.
class Parser {
 public:
  Parser(Resources& resources, fs::path file) : resources_(resources), file_(std::move(file)) {}

  // `parentPath` is empty for a root (at `level` 1); `fallbackName` names a node that gives no name.
  TemplateNode Node(const json& j, const std::string& parentPath, const std::string& fallbackName, int level = 1) {
    // The name is picked out ahead of the normal field reading because the reader needs the node's
    // path for its messages. A node that is not an object, or whose name is not a string, goes by
    // the fallback until the reader looks at it.
    std::string name = fallbackName;
    if (j.is_object()) {
      if (auto it = j.find("name"); it != j.end() && it->is_string()) name = it->get<std::string>();
    }
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    content::ObjectReader r(j, file_, path);
    TemplateNode node;
    // Instance fills the node from the template's root first, and the reads below use those values
    // as defaults. With a base layer of 5, an instance without "layer" keeps 5 and one with
    // "layer": 7 gets 7.
    if (const json* t = r.Raw("template")) {
      Instance(node, *t, r, level);
    } else {
      Reach(level, r, path);
      node.isStatic = r.Get<bool>("static", false);
    }
    // An instance without a name takes the name of the template's root, not the fallback.
    node.name = r.Get<std::string>("name", node.instanceOf ? node.name : name);
    node.tag = r.Get<std::string>("tag", node.tag);
    node.layer = r.GetInt("layer", node.layer, 0, 31);
    node.active = r.Get<bool>("active", node.active);
    if (const json* t = r.Raw("transform")) {
      // Each key overrides by itself: an instance that gives only a position keeps the rotation
      // and scale of the template's root.
      content::ObjectReader tr(*t, file_, content::Join(path, "transform"));
      node.position = tr.Get<Vec3>("position", node.position);
      node.rotation = tr.Get<Quat>("rotation", node.rotation);
      node.scale = tr.Get<Vec3>("scale", node.scale);
      tr.Finish();
    }
    if (node.instanceOf) {
      // The components and children belong to the shared template, so a change to them here would
      // have nowhere to go; such a key is refused with its own message.
      for (const char* key : {"components", "children", "static"}) {
        if (r.Has(key))
          r.Fail(content::Join(path, key), "a template instance overrides only name, tag, layer, active and transform");
      }
      r.Finish();
      return node;
    }
    if (const json* list = r.Raw("components")) {
      if (!list->is_array())
        r.Fail(content::Join(path, "components"), fmt::format("expected an array, got {}", list->type_name()));
      for (std::size_t i = 0; i < list->size(); ++i) node.components.push_back(ParseComponent((*list)[i], path, i));
    }
    if (const json* list = r.Raw("children")) {
      if (!list->is_array())
        r.Fail(content::Join(path, "children"), fmt::format("expected an array, got {}", list->type_name()));
      for (std::size_t i = 0; i < list->size(); ++i) {
        node.children.push_back(Node((*list)[i], path, "GameObject", level + 1));
      }
    }
    r.Finish();
    return node;
  }

  // Checks every field of the nodes authored in this file (instanced templates were checked
  // when they were parsed).
  void CheckFields(const TemplateNode& node, const std::string& path, CheckContext& ctx) {
    // Runs after the whole tree is parsed, because a field may refer to an object that comes later
    // in the file.
    if (node.instanceOf) return;
    for (std::size_t i = 0; i < node.components.size(); ++i) {
      const ComponentNode& c = node.components[i];
      const std::string place = fmt::format("{}/components[{}] ({})", path, i, c.type);
      for (auto it = c.fields.begin(); it != c.fields.end(); ++it) {
        try {
          c.info->CheckField(it.key(), *it, ctx);
        } catch (const FieldError& e) {
          // A FieldError knows only the spot inside the field; the file and component are added
          // here.
          content::Fail(file_, content::Join(place, e.where), e.what());
        }
      }
    }
    for (const TemplateNode& child : node.children) CheckFields(child, path + "/" + child.name, ctx);
  }

  // Object levels of the tree parsed so far, instanced templates included.
  int depth() const { return depth_; }

 private:
  // Built objects are walked recursively (activation, transforms, destruction), so the depth of
  // the whole tree is capped, not only each file's.
  void Reach(int levels, const content::ObjectReader& r, std::string_view place) {
    // `levels` counts from the root of the file being parsed, which is level 1. The recorded depth
    // is what an outer template adds up when it instances this one.
    if (levels > content::Limits::kObjectDepth) {
      r.Fail(place, fmt::format("objects are nested deeper than {} levels (instanced templates included)",
                                content::Limits::kObjectDepth));
    }
    depth_ = std::max(depth_, levels);
  }

  void Instance(TemplateNode& node, const json& ref, content::ObjectReader& r, int level) {
    const std::string place = content::Join(r.place(), "template");
    if (!ref.is_string()) r.Fail(place, fmt::format("expected a template path, got {}", ref.type_name()));
    const std::string target = ref.get<std::string>();
    // Must come before Load: if A instances B and B instances A, A is still loading when B is
    // parsed, and loading it again would never end.
    if (resources_.IsLoading(AssetKind::Template, target)) {
      r.Fail(place, fmt::format("template '{}' instances itself (directly or through other templates)", target));
    }
    const Template* inner = resources_.Load<Template>(target);
    if (!inner) r.Fail(place, fmt::format("no template at '{}'", target));
    // The inner root sits on the instance's own level, hence the minus one: a template 4 levels
    // deep placed at level 3 reaches level 3 - 1 + 4 = 6.
    Reach(level - 1 + inner->depth, r, place);
    const TemplateNode& base = inner->root;
    node.name = base.name;
    node.tag = base.tag;
    node.layer = base.layer;
    node.active = base.active;
    node.isStatic = base.isStatic;
    node.position = base.position;
    node.rotation = base.rotation;
    node.scale = base.scale;
    // Marks the node as an instance: from here on its components and children are read through
    // this pointer, so the inner template must outlive the node.
    node.instanceOf = inner;
  }

  ComponentNode ParseComponent(const json& j, const std::string& nodePath, std::size_t index) {
    const std::string place = fmt::format("{}/components[{}]", nodePath, index);
    content::ObjectReader r(j, file_, place);
    ComponentNode c;
    c.type = r.Require<std::string>("type");
    // Type problems are settled here because Builder later calls newComponent through this pointer
    // without checking either.
    c.info = TypeRegistry::Get().Find(c.type);
    if (!c.info) r.Fail(place, fmt::format("unknown component type '{}'", c.type));
    if (c.info->kind != TypeInfo::Kind::Component)
      r.Fail(place, fmt::format("'{}' is a record type, not a component", c.type));
    if (!c.info->newComponent) r.Fail(place, fmt::format("component type '{}' cannot be created (abstract)", c.type));
    c.enabled = r.Get<bool>("enabled", true);
    if (const json* fields = r.Raw("fields")) {
      if (!fields->is_object()) {
        r.Fail(fmt::format("{} ({}).fields", place, c.type),
               fmt::format("expected an object, got {}", fields->type_name()));
      }
      // Kept as JSON and applied anew on each build. The copy makes the node independent of the
      // parsed document.
      c.fields = *fields;
    }
    r.Finish();
    return c;
  }

  Resources& resources_;
  fs::path file_;
  int depth_ = 0;
};

}  // namespace

// The caller must have set `out.file` and `out.path`, plus `out.name` if there is one, as the
// root's fallback name and the messages come from them. The check comes last since its context
// points at `out.root`.
void ParseTemplate(Template& out, const json& doc, Resources& resources) {
  Parser parser(resources, out.file);
  out.root = parser.Node(doc, "", out.name.empty() ? LastPart(out.path) : out.name);
  out.depth = parser.depth();
  CheckContext ctx(resources, &out.root, nullptr);
  parser.CheckFields(out.root, out.root.name, ctx);
}

SceneAsset ParseScene(std::string name, fs::path file, const json& doc, Resources& resources) {
  SceneAsset scene;
  scene.name = std::move(name);
  scene.file = std::move(file);
  Parser parser(resources, scene.file);
  content::ObjectReader r(doc, scene.file, "");
  const json* objects = r.Raw("objects");
  // A scene without "objects" is valid and has no roots.
  if (objects) {
    if (!objects->is_array()) r.Fail("objects", fmt::format("expected an array, got {}", objects->type_name()));
    for (const json& node : *objects) scene.roots.push_back(parser.Node(node, "", "GameObject"));
  }
  r.Finish();
  // Made only once the list of roots is complete, so a field in the first root may refer to an
  // object under the last one.
  CheckContext ctx(resources, nullptr, &scene.roots);
  for (const TemplateNode& root : scene.roots) parser.CheckFields(root, root.name, ctx);
  return scene;
}

// ---- instantiating ----

namespace {

// Where reference paths start: one template root, or the roots of a scene.
struct Scope {
  GameObject* root = nullptr;
  const std::vector<GameObject*>* roots = nullptr;

  // Takes the first root with the name without looking for a second; the check at parse time has
  // already refused paths that match several.
  GameObject* Resolve(std::string_view path) const {
    if (root) {
      Transform* t = root->transform().Find(path);
      return t ? &t->gameObject() : nullptr;
    }
    const auto [first, rest] = SplitFirst(path);
    for (GameObject* r : *roots) {
      if (r->name() == first) {
        Transform* t = r->transform().Find(rest);
        return t ? &t->gameObject() : nullptr;
      }
    }
    return nullptr;
  }
};

class BuildContext : public FieldContext {
 public:
  // Holds the scope by reference, so the scope must outlive the context; ApplyFields makes one
  // context per component.
  BuildContext(Resources& resources, const Scope& scope) : resources_(resources), scope_(scope) {}
  const Asset* LoadAsset(AssetKind kind, std::string_view path) override { return resources_.LoadAsset(kind, path); }
  GameObject* ResolveObject(std::string_view path) override {
    GameObject* go = scope_.Resolve(path);
    if (!go) throw FieldError("", fmt::format("no object at path '{}'", path));
    return go;
  }

 private:
  Resources& resources_;
  const Scope& scope_;
};

// Builds held objects from nodes, then sets component fields once every object exists.
class Builder {
 public:
  // Call BuildTop for each root first and ApplyFields once afterwards. The nodes and file paths
  // passed in are kept by pointer until then.
  explicit Builder(Runtime& runtime) : runtime_(runtime) {}

  // A root of the build: a template root (its own scope) or a scene root (sceneScope).
  GameObject* BuildTop(const TemplateNode& node, Transform* parent, Scene* scene, const Scope* sceneScope,
                       const fs::path& file) {
    return Build(node, parent, scene, sceneScope, file, node.name, true);
  }

  void ApplyFields() {
    // Waits for the whole build because a reference may point at an object made after the
    // component that holds it.
    for (const Pending& p : pending_) {
      BuildContext ctx(runtime_.resources(), *p.scope);
      const TypeInfo& info = *p.node->info;
      for (auto it = p.node->fields.begin(); it != p.node->fields.end(); ++it) {
        try {
          info.LoadField(info.Self(*p.component), it.key(), *it, ctx);
        } catch (const FieldError& e) {
          content::Fail(*p.file, content::Join(p.place, e.where), e.what());
        }
      }
    }
  }

  const std::vector<GameObject*>& tops() const { return tops_; }
  std::vector<GameObject*>& sceneRoots() { return sceneRoots_; }

 private:
  // What is needed to set one component's fields later. The component belongs to its object and
  // the node to its template or scene; only the place text is owned here.
  struct Pending {
    Component* component;
    const ComponentNode* node;
    const Scope* scope;
    const fs::path* file;
    std::string place;
  };

  GameObject* Build(const TemplateNode& node, Transform* parent, Scene* scene, const Scope* scope, const fs::path& file,
                    const std::string& path, bool top) {
    GameObject* go = detail::LoaderAccess::NewHeldObject(runtime_, node.name, parent, scene);
    // Recorded before anything below can throw, so the caller can destroy a root whose subtree is
    // only half built.
    if (top) tops_.push_back(go);
    go->SetTag(node.tag);
    go->SetLayer(node.layer);
    go->SetStatic(node.isStatic);
    go->SetActive(node.active);
    Transform& t = go->transform();
    t.SetLocalPosition(node.position);
    t.SetLocalRotation(node.rotation);
    t.SetLocalScale(node.scale);

    // An instanced template keeps its own reference paths and its own file in messages.
    const fs::path* ownFile = &file;
    std::string ownPath = path;
    // References resolve from the nearest enclosing template. In a scene that instances a gun, the
    // gun's path "Muzzle" starts at that gun's object, not at the scene's roots, so two guns each
    // find their own.
    if (!scope || node.instanceOf) {
      scopes_.push_back(Scope{go, nullptr});
      scope = &scopes_.back();
    }
    if (node.instanceOf) {
      ownFile = &node.instanceOf->file;
      ownPath = node.instanceOf->root.name;
    }
    const auto& components = node.Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
      const ComponentNode& cn = components[i];
      Component* c = go->AddComponent(cn.info->newComponent());
      c->SetEnabled(cn.enabled);
      // Takes the address of the node in the shared tree, not of a copy, so it stays valid while
      // the template does.
      pending_.push_back({c, &cn, scope, ownFile, fmt::format("{}/components[{}] ({})", ownPath, i, cn.type)});
    }
    for (const TemplateNode& child : node.Children()) {
      // Children get their place from the parent, so no scene is passed, and they share the scope
      // and file chosen above.
      Build(child, &t, nullptr, scope, *ownFile, ownPath + "/" + child.name, false);
    }
    return go;
  }

  Runtime& runtime_;
  std::deque<Scope> scopes_;  // stable addresses: pending entries point at them
  std::vector<Pending> pending_;
  std::vector<GameObject*> tops_;
  // Gains a root only after its whole subtree is built, so after a failure `tops_` is the list to
  // clean up from. Scene scopes point at this vector and see it complete by the time fields are
  // set.
  std::vector<GameObject*> sceneRoots_;
};

// The registered type of every component to copy, checked before anything is built.
void CheckCopyable(const GameObject& object, const std::string& rootName) {
  // Looks up the dynamic type of each component in the subtree. Doing so ahead of the copy lets
  // CopyTree use the type info without a null check. Transforms are skipped because a new object
  // already has its own.
  for (const Component* c : object.GetComponents<Component>()) {
    if (dynamic_cast<const Transform*>(c)) continue;
    const TypeInfo* info = TypeRegistry::Get().Find(std::type_index(typeid(*c)));
    if (!info || info->kind != TypeInfo::Kind::Component || !info->newComponent) {
      throw std::logic_error(fmt::format("cannot copy '{}': component type {} on '{}' is not registered", rootName,
                                         detail::TypeNameOf(typeid(*c)), object.name()));
    }
  }
  for (const Transform* child : object.transform().children()) CheckCopyable(child->gameObject(), rootName);
}

// One component pair whose fields are copied after the whole tree exists.
struct CopyJob {
  const Component* source;
  Component* copy;
  const TypeInfo* info;
};

GameObject* CopyTree(Runtime& runtime, const GameObject& src, Transform* parent, Scene* scene, ObjectRemap& remap,
                     std::vector<CopyJob>& jobs, GameObject** top) {
  GameObject* go = detail::LoaderAccess::NewHeldObject(runtime, src.name(), parent, scene);
  // Handed out at once so FromLive can destroy the partial copy if a later step throws. Only the
  // outermost call passes `top`.
  if (top && !*top) *top = go;
  go->SetTag(src.tag());
  go->SetLayer(src.layer());
  go->SetStatic(src.isStatic());
  // Copies the object's own flag, not whether it is active in its hierarchy, so a copy of an
  // object under an inactive parent can still become active elsewhere.
  go->SetActive(src.activeSelf());
  const Transform& st = src.transform();
  go->transform().SetLocalPosition(st.localPosition());
  go->transform().SetLocalRotation(st.localRotation());
  go->transform().SetLocalScale(st.localScale());
  // Objects, transforms and components are each entered, since a field may refer to any of the
  // three; CopyFields uses the map to point references within the original at the copy's own
  // parts.
  remap[&src] = go;
  remap[&st] = &go->transform();
  for (const Component* c : src.GetComponents<Component>()) {
    if (dynamic_cast<const Transform*>(c)) continue;
    const TypeInfo* info = TypeRegistry::Get().Find(std::type_index(typeid(*c)));
    Component* copy = go->AddComponent(info->newComponent());
    copy->SetEnabled(c->enabled());
    remap[c] = copy;
    jobs.push_back({c, copy, info});
  }
  for (const Transform* child : st.children()) {
    CopyTree(runtime, child->gameObject(), &go->transform(), nullptr, remap, jobs, nullptr);
  }
  return go;
}

// A pose in world space, also when the new object has a parent.
struct Pose {
  Vec3 position;
  Quat rotation;
};
using DestroyFn = std::function<void(GameObject*)>;

// Set while the objects are still held, the pose is already final when the first callbacks run.
// `destroyNow` is passed in because Runtime's immediate destroy is private.
GameObject* FromTemplate(Runtime& runtime, const Template& tmpl, Transform* parent, Scene* scene,
                         const std::optional<Pose>& pose, const DestroyFn& destroyNow) {
  Builder builder(runtime);
  try {
    GameObject* root = builder.BuildTop(tmpl.root, parent, scene, nullptr, tmpl.file);
    if (pose) {
      root->transform().SetPosition(pose->position);
      root->transform().SetRotation(pose->rotation);
    }
    builder.ApplyFields();
  } catch (...) {
    for (GameObject* top : builder.tops()) destroyNow(top);
    throw;
  }
  GameObject* root = builder.tops().front();
  // Outside the try block: the cleanup above covers only failures before activation begins.
  detail::LoaderAccess::FinishInstantiate(runtime, root);
  return root;
}

GameObject* FromLive(Runtime& runtime, const GameObject& original, Transform* parent, Scene* scene,
                     const std::optional<Pose>& pose, const DestroyFn& destroyNow) {
  CheckCopyable(original, original.name());
  ObjectRemap remap;
  std::vector<CopyJob> jobs;
  GameObject* root = nullptr;
  try {
    CopyTree(runtime, original, parent, scene, remap, jobs, &root);
    // Take an original at local (1,0,0) under an unrotated, unscaled parent at (10,0,0). Without a
    // parent or pose the copy lands at world (11,0,0); with a parent it keeps local (1,0,0). The
    // scale stays the original's local scale in each case.
    if (pose) {
      root->transform().SetPosition(pose->position);
      root->transform().SetRotation(pose->rotation);
    } else if (!parent) {
      // A copy without a parent stands where the original stands in the world; with a parent
      // it keeps the original's local pose under that parent.
      root->transform().SetPosition(original.transform().position());
      root->transform().SetRotation(original.transform().rotation());
    }
    // Runs when the map is complete, so a reference to a part copied later is translated as well.
    for (const CopyJob& job : jobs) job.info->CopyFields(job.info->Self(*job.copy), job.info->Self(*job.source), remap);
  } catch (...) {
    // Null if the first object could not be made, and then there is nothing to undo.
    if (root) destroyNow(root);
    throw;
  }
  detail::LoaderAccess::FinishInstantiate(runtime, root);
  return root;
}

}  // namespace

GameObject* Runtime::Instantiate(const Template& tmpl, Transform* parent) {
  // The active scene is passed only for an object without a parent; a child goes where its parent
  // is.
  return FromTemplate(*this, tmpl, parent, parent ? nullptr : activeScene_.get(), std::nullopt,
                      [this](GameObject* o) { DestroyNow(o); });
}

GameObject* Runtime::Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation, Transform* parent) {
  return FromTemplate(*this, tmpl, parent, parent ? nullptr : activeScene_.get(), Pose{position, rotation},
                      [this](GameObject* o) { DestroyNow(o); });
}

GameObject* Runtime::Instantiate(const GameObject& original, Transform* parent) {
  return FromLive(*this, original, parent, parent ? nullptr : activeScene_.get(), std::nullopt,
                  [this](GameObject* o) { DestroyNow(o); });
}

GameObject* Runtime::Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                                 Transform* parent) {
  return FromLive(*this, original, parent, parent ? nullptr : activeScene_.get(), Pose{position, rotation},
                  [this](GameObject* o) { DestroyNow(o); });
}

void Runtime::PopulateScene(Scene& scene, const SceneAsset& asset) {
  Builder builder(*this);
  try {
    std::vector<GameObject*>& roots = builder.sceneRoots();
    // Points at the list while it is still empty; the roots are looked up only in ApplyFields,
    // after the loop has filled it.
    const Scope scope{nullptr, &roots};
    for (const TemplateNode& node : asset.roots)
      roots.push_back(builder.BuildTop(node, nullptr, &scene, &scope, asset.file));
    builder.ApplyFields();
  } catch (...) {
    for (GameObject* top : builder.tops()) DestroyNow(top);
    throw;
  }
  // Activation waits until the whole scene is built and its fields are set, so the first callback
  // of one root can already use objects of the others. Roots are activated in authored order.
  for (GameObject* root : builder.sceneRoots()) FinishInstantiate(root);
}

// These forward to the current runtime, so one must be live when they are called.
GameObject* Instantiate(const Template& tmpl, Transform* parent) {
  return Runtime::Current().Instantiate(tmpl, parent);
}
GameObject* Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation, Transform* parent) {
  return Runtime::Current().Instantiate(tmpl, position, rotation, parent);
}
GameObject* Instantiate(const GameObject& original, Transform* parent) {
  return Runtime::Current().Instantiate(original, parent);
}

}  // namespace engine
