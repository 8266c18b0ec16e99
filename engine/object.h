#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"
#include "engine/system.h"

namespace engine {

class Runtime;
class Scene;
class GameObject;
class Transform;
class Component;
class Collider;
struct Collision;
struct RoutineHandle;
class Routine;

// Base of everything a Ref can point at.
class Object {
 public:
  Object() : anchor_(std::make_shared<detail::Anchor>()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  const std::shared_ptr<detail::Anchor>& anchor() const { return anchor_; }
  // False once destruction has been carried out (Refs then read empty).
  bool alive() const { return anchor_->alive; }

 protected:
  void MarkDead() { anchor_->alive = false; }

 private:
  std::shared_ptr<detail::Anchor> anchor_;
};

// The per-frame hooks of a component. The runtime calls a component in a phase only when its type
// overrides that hook (known when it was made by NewComponent or AddComponent<T>).
enum class ComponentPhase : std::uint8_t { FixedUpdate, Update, LateUpdate, ApplicationPause };
inline constexpr std::size_t kComponentPhaseCount = 4;

template <class T, class... Args>
std::unique_ptr<T> NewComponent(Args&&... args);

// A behaviour attached to a GameObject. The engine calls the virtual hooks in a fixed order:
// Awake then OnEnable when the object first becomes active in the hierarchy; Start once before
// the first Update; OnDisable when it stops being active (and before OnDestroy).
class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Runtime& runtime() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Routines belong to this component: they stop when it is destroyed or its object deactivated.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Runtime;
  friend class Scheduler;
  template <class T, class... Args>
  friend std::unique_ptr<T> NewComponent(Args&&... args);
  static constexpr std::uint8_t kAllPhases = (1u << kComponentPhaseCount) - 1;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  // Set once a routine or scheduled call was ever owned, so teardown skips the scheduler's scan
  // for the many components that never start one.
  bool everScheduled_ = false;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
  bool destroying_ = false;
  std::uint8_t phases_ = kAllPhases;  // bit per ComponentPhase; all unless the type is known
  std::uint64_t order_ = 0;           // creation order, for stable update order
};

class Transform final : public Component {
 public:
  Transform() = default;

  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    LocalChanged();
  }
  void SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    LocalChanged();
  }
  void SetLocalScale(const Vec3& s) {
    localScale_ = s;
    LocalChanged();
  }
  Vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

  Vec3 position() const;
  void SetPosition(const Vec3& world);
  Quat rotation() const;
  void SetRotation(const Quat& world);
  Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
  Vec3 lossyScale() const;
  // Bumped each time the world values go stale (a move here or above): while it reads the same,
  // the pose, rotation and scale a reader took from this transform still hold.
  std::uint64_t worldChanges() const { return worldChanges_; }

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }
  void LookAt(const Vec3& worldTarget, const Vec3& worldUp = kUp);
  void LookAt(const Transform& target, const Vec3& worldUp = kUp) { LookAt(target.position(), worldUp); }
  enum class Space { Self, World };
  void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void Translate(const Vec3& delta, Space space = Space::Self);

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

  Transform* parent() const { return parent_; }
  // Keeps the local position, rotation and scale unless worldPositionStays.
  void SetParent(Transform* parent, bool worldPositionStays = false);
  Transform& root();
  std::size_t childCount() const { return children_.size(); }
  Transform* GetChild(std::size_t index) const;
  const std::vector<Transform*>& children() const { return children_; }
  std::size_t GetSiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Path of child names ("A/B"); inactive children included.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;

 private:
  friend class GameObject;
  friend class Runtime;
  // Marks the world values of this transform and everything below it stale.
  void LocalChanged();
  void UpdateWorld() const;
  void UpdateInverse() const;

  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  // World values kept until a local value here or above changes. A stale mark always covers the
  // whole subtree below the change, so a fresh transform has fresh ancestors and a read checks
  // its own mark only.
  mutable glm::mat4 world_{1.0f};
  mutable glm::mat4 worldInverse_{1.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1, 1, 1};
  mutable bool worldStale_ = true;
  mutable bool inverseStale_ = true;
  std::uint64_t worldChanges_ = 0;
};

class GameObject final : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);  // 0..31
  bool isStatic() const { return static_; }
  void SetStatic(bool value) { static_ = value; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool value);

  Transform& transform() const { return *transform_; }
  Runtime& runtime() const { return *runtime_; }
  // The scene this object's root belongs to.
  Scene* scene() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Adds a component; on an object active in the hierarchy its Awake and OnEnable run before
  // this returns. It gets Start and Update from the next frame on.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = NewComponent<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Runtime;
  friend class Transform;
  friend class Component;
  GameObject(Runtime& runtime, std::string name);
  Component* Attach(std::unique_ptr<Component> component);
  void RemoveComponent(Component* component);  // frees it; used by deferred destroy

  Runtime* runtime_;
  Scene* scene_ = nullptr;  // set on roots only
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool static_ = false;
  bool activeSelf_ = true;
  bool destroying_ = false;
  bool instantiating_ = false;  // activation callbacks held until the whole tree is built
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  // Places in the runtime's name and tag indexes.
  std::size_t nameSlot_ = 0;
  std::size_t tagSlot_ = 0;
};

// ---- template members ----

namespace detail {
template <class T>
constexpr std::uint8_t ComponentPhasesOf() {
  using Hook = void (Component::*)();
  const bool overrides[kComponentPhaseCount] = {
      // in ComponentPhase order
      Overrides<Hook, T>([]<class U>() -> decltype(&U::FixedUpdate) { return {}; }),
      Overrides<Hook, T>([]<class U>() -> decltype(&U::Update) { return {}; }),
      Overrides<Hook, T>([]<class U>() -> decltype(&U::LateUpdate) { return {}; }),
      Overrides<void (Component::*)(bool), T>([]<class U>() -> decltype(&U::OnApplicationPause) { return {}; }),
  };
  std::uint8_t bits = 0;
  for (std::size_t i = 0; i < kComponentPhaseCount; ++i) {
    if (overrides[i]) bits = static_cast<std::uint8_t>(bits | 1u << i);
  }
  return bits;
}
}  // namespace detail

// A component of type T whose per-frame hooks are known from its type. The type registry and
// AddComponent<T> make components this way; one made otherwise is called in every phase.
template <class T, class... Args>
std::unique_ptr<T> NewComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "T must derive engine::Component");
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  static_cast<Component&>(*c).phases_ = detail::ComponentPhasesOf<T>();
  return c;
}

namespace detail {
// Whether a component is a T, remembered per dynamic type (and thread): a failed dynamic_cast
// compares type names up the hierarchy, and most of a lookup's casts fail.
template <class T>
bool MayBe(const Component* c) {
  struct Known {
    const std::type_info* type = nullptr;
    bool is = false;
  };
  thread_local std::array<Known, 32> known{};
  const std::type_info* type = &typeid(*c);
  Known& k = known[(reinterpret_cast<std::uintptr_t>(type) >> 4) % known.size()];
  if (k.type != type) k = {type, dynamic_cast<const T*>(c) != nullptr};
  return k.is;
}
}  // namespace detail

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (!detail::MayBe<T>(c.get())) continue;
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (!detail::MayBe<T>(c.get())) continue;
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_->children_) {
    if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* child : transform_->children_) {
    for (T* t : child->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    if (T* found = t->gameObject().GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return owner_->GetComponentInParent<T>();
}

}  // namespace engine
