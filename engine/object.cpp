/*
 * Carries out changes to a tree of game objects: names and tags, switching on and off, attaching
 * components, reparenting and world poses. A change first updates the object's own state, then
 * tells the runtime, which runs the callbacks if the object's activity in the hierarchy really
 * changed. Objects being instantiated or destroyed take the state but skip those callbacks. World
 * poses are lazy: a local write marks the subtree stale, and a read that needs the matrices
 * rebuilds them from the nearest fresh ancestor down.
 */
#include "engine/object.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/routine.h"
#include "engine/runtime.h"

namespace engine {

// The anchor is shared, so its flag can still be read by other holders after the object's memory
// is gone.
Object::~Object() { anchor_->alive = false; }

// ---- Component ----

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
Runtime& Component::runtime() const { return owner_->runtime(); }
const std::string& Component::name() const { return owner_->name(); }

// The flag is stored even on an inactive object, where no callback runs now; the runtime hears of
// the change either way.
void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  owner_->runtime().HierarchyChanged();
  if (destroying_ || owner_->instantiating_ || !owner_->activeInHierarchy()) return;
  if (value) {
    owner_->runtime().AwakeAndEnable(this);
  } else {
    owner_->runtime().DisableComponent(this, false);
  }
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

// Only the object's activity is tested, not enabled_, so a disabled component on an active object
// gets past this check. A refusal logs a warning and returns an empty handle.
RoutineHandle Component::StartCoroutine(Routine routine) {
  if (!owner_->activeInHierarchy()) {
    runtime().log().Warning(fmt::format("routine not started: game object '{}' is inactive", owner_->name()));
    return {};
  }
  return runtime().scheduler().Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) { runtime().scheduler().Stop(handle); }
void Component::StopAllCoroutines() { runtime().scheduler().StopAll(this); }

// ---- GameObject ----

GameObject::GameObject(Runtime& runtime, std::string name) : runtime_(&runtime), name_(std::move(name)) {
  // Built here directly because Attach refuses any Transform. It therefore also skips
  // RegisterComponent and AwakeAndEnable, and is marked awoken by hand.
  auto t = std::make_unique<Transform>();
  t->owner_ = this;
  t->phases_ = 0;  // a transform has no per-frame hooks
  t->awoken_ = true;
  transform_ = t.get();
  components_.push_back(std::move(t));
  ++runtime_->liveObjects_;
  runtime_->IndexName(this);
  runtime_->IndexTag(this);
}

GameObject::~GameObject() {
  runtime_->UnindexName(this);
  runtime_->UnindexTag(this);
  // Every component is marked dead before the first is freed, so a destructor that looks at a
  // sibling's anchor already finds it dead.
  for (auto& c : components_) c->MarkDead();
  components_.clear();
  --runtime_->liveObjects_;
}

void GameObject::SetName(std::string name) {
  if (name == name_) return;
  // The old entry is taken out while name_ still holds the old name; SetTag keeps the same order.
  runtime_->UnindexName(this);
  name_ = std::move(name);
  runtime_->IndexName(this);
}

void GameObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  runtime_->UnindexTag(this);
  tag_ = std::move(tag);
  runtime_->IndexTag(this);
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) throw std::invalid_argument(fmt::format("layer {} is outside 0..31", layer));
  layer_ = layer;
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent_) {
    if (!t->owner_->activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  // Activity is sampled before and after the flag changes, since an inactive ancestor can hide the
  // change: under a switched-off parent both samples are false and no callback runs.
  const bool was = activeInHierarchy();
  activeSelf_ = value;
  runtime_->HierarchyChanged();
  if (instantiating_ || destroying_) return;
  const bool now = activeInHierarchy();
  if (was == now) return;
  if (now) {
    runtime_->Activate(this);
  } else {
    runtime_->Deactivate(this, true);
  }
}

Scene* GameObject::scene() const {
  const Transform* t = transform_;
  while (t->parent_) t = t->parent_;
  return t->owner_->scene_;
}

// Takes ownership. The component has its owner and its place in components_ before AwakeAndEnable,
// so its hooks can already use the object and find it by lookup.
Component* GameObject::Attach(std::unique_ptr<Component> component) {
  if (!component) throw std::invalid_argument("AddComponent: null component");
  if (dynamic_cast<Transform*>(component.get())) throw std::logic_error("an object has exactly one Transform");
  Component* c = component.get();
  c->owner_ = this;
  components_.push_back(std::move(component));
  runtime_->RegisterComponent(c);
  if (!instantiating_ && !destroying_ && activeInHierarchy()) runtime_->AwakeAndEnable(c);
  return c;
}

// Does nothing for a component this object doesn't own. The erase frees it, so unregistering and
// marking dead must come first.
void GameObject::RemoveComponent(Component* component) {
  auto it = std::find_if(components_.begin(), components_.end(), [&](const auto& c) { return c.get() == component; });
  if (it == components_.end()) return;
  runtime_->UnregisterComponent(component);
  component->MarkDead();
  components_.erase(it);
}

// ---- Transform ----

void Transform::LocalChanged() {
  // Counted ahead of the early return, so transformVersion_ moves on every call, while
  // worldChanges_ moves only when a fresh transform goes stale.
  ++gameObject().runtime().transformVersion_;
  if (worldStale_) return;  // the subtree below is stale already
  worldStale_ = true;
  inverseStale_ = true;
  ++worldChanges_;
  for (Transform* child : children_) child->LocalChanged();
}

void Transform::UpdateWorld() const {
  if (!worldStale_) return;
  // Translation * rotation * scale, written out: the rotation's columns scaled, the position last.
  const glm::mat3 r = glm::mat3_cast(localRotation_);
  const glm::mat4 local(glm::vec4(r[0] * localScale_.x, 0), glm::vec4(r[1] * localScale_.y, 0),
                        glm::vec4(r[2] * localScale_.z, 0), glm::vec4(localPosition_, 1));
  if (parent_) {
    // Parents are refreshed first, recursing up until a fresh one is met. This keeps the rule that
    // a fresh transform has only fresh ancestors, on which the early return in LocalChanged
    // relies.
    parent_->UpdateWorld();
    world_ = parent_->world_ * local;
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    // Multiplied per axis without regard to rotation. With a parent scale of (2, 1, 1) and an
    // unscaled child turned 90 degrees about y, this gives (2, 1, 1), though the stretch falls on
    // the child's z axis.
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldStale_ = false;
}

glm::mat4 Transform::localToWorldMatrix() const {
  UpdateWorld();
  return world_;
}

void Transform::UpdateInverse() const {
  UpdateWorld();
  if (!inverseStale_) return;
  worldInverse_ = glm::inverse(world_);
  inverseStale_ = false;
}

glm::mat4 Transform::worldToLocalMatrix() const {
  UpdateInverse();
  return worldInverse_;
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  UpdateWorld();
  return Vec3(world_[3]);
}

void Transform::SetPosition(const Vec3& world) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

Quat Transform::rotation() const {
  if (!parent_) return localRotation_;
  UpdateWorld();
  return worldRotation_;
}

void Transform::SetRotation(const Quat& world) {
  // World rotation is parent * local, so the parent's inverse goes on the left.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

Vec3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  UpdateWorld();
  return worldScale_;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  UpdateWorld();
  return Vec3(world_ * glm::vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  UpdateInverse();
  return Vec3(worldInverse_ * glm::vec4(world, 1.0f));
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
  const Vec3 dir = worldTarget - position();
  // A target at the transform's own position gives no direction; the rotation is then kept.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(LookRotation(dir, worldUp));
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
  const Quat q = AngleAxis(degrees, axis);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
  const Quat q = QuatFromEuler(eulerDegrees);
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Translate(const Vec3& delta, Space space) {
  // TransformDirection applies rotation only, so a Self move keeps its length in world units
  // whatever the scale.
  SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // IsChildOf counts a transform as its own child, so this also refuses parenting to itself. It
  // throws before anything has changed.
  if (newParent && newParent->IsChildOf(*this)) {
    throw std::invalid_argument(
        fmt::format("cannot parent '{}' under its own descendant '{}'", name(), newParent->name()));
  }
  GameObject& go = gameObject();
  const bool wasActive = go.activeInHierarchy();
  // World pose, scene and activity are read before relinking, as all of them depend on the old
  // ancestors.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  Scene* oldScene = go.scene();
  Runtime& rt = runtime();

  if (parent_) {
    std::erase(parent_->children_, this);
  } else {
    rt.DetachRoot(&go);
  }
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(this);
  } else {
    rt.AttachRoot(&go, oldScene ? oldScene : &rt.activeScene());
  }
  LocalChanged();
  rt.HierarchyChanged();
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3(1);
    // Divides by the parent's size and puts its sign back: world 6 under parent -2 gives 6 / 2 *
    // -1 = -3. The floor avoids dividing by zero; a zero parent scale yields 0.
    SetLocalScale(worldScale / glm::max(glm::abs(parentScale), Vec3(1e-6f)) * glm::sign(parentScale));
  }
  if (go.instantiating_ || go.destroying_) return;
  const bool nowActive = go.activeInHierarchy();
  if (wasActive != nowActive) {
    if (nowActive) {
      rt.Activate(&go);
    } else {
      rt.Deactivate(&go, true);
    }
  }
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::GetChild(std::size_t index) const {
  if (index >= children_.size()) {
    throw std::out_of_range(fmt::format("'{}' has no child {} (it has {})", name(), index, children_.size()));
  }
  return children_[index];
}

std::size_t Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<std::size_t>(it - parent_->children_.begin());
  }
  const Scene* s = gameObject().scene_;
  if (!s) return 0;
  auto it = std::find(s->roots().begin(), s->roots().end(), &gameObject());
  return static_cast<std::size_t>(it - s->roots().begin());
}

void Transform::SetSiblingIndex(std::size_t index) {
  runtime().HierarchyChanged();
  if (parent_) {
    auto& list = parent_->children_;
    std::erase(list, this);
    // The index counts places after removal: moving A to 1 in A, B, C gives B, A, C. Larger values
    // are clamped to the end, which SetAsLastSibling uses.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size())), this);
  } else if (gameObject().scene_) {
    runtime().ReorderRoot(&gameObject(), index);
  }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<std::size_t>(-1)); }

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped, so "A//B" equals "A/B" and an empty path returns this transform.
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (const Transform* c : current->children_) {
      if (c->name() == part) {
        // The first child of that name is taken for good: if a later namesake holds the rest of
        // the path, the result is still null.
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);
}

}  // namespace engine
