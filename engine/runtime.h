#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/device/device.h"
#include "engine/device/durability.h"
#include "engine/input.h"
#include "engine/listeners.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/system.h"
#include "engine/time.h"

namespace engine {

class PrefsStore;
class Files;
class Resources;
class Template;
struct SceneAsset;
struct TemplateNode;
namespace detail {
struct LoaderAccess;
}

struct RuntimeConfig {
  std::filesystem::path contentRoot;  // holds scenes/ and resources/
  // A resource store on contentRoot, already loaded, to start from instead of a fresh one: a
  // sweep loads the content once and forks each match from it.
  std::shared_ptr<Resources> resources;
  std::filesystem::path dataFolder;  // persistent data: preferences, saved files
  DeviceFacts device;
  std::uint64_t seed = 1;
  double frameStep = 1.0 / 60.0;  // Step() without an argument; finite and positive
  int prefsBusyTimeoutMs = 2000;
  // Scratch: the data folder is thrown away after the run, so its stores skip the syncs.
  Durability durability = Durability::Synced;
  bool logToConsole = true;
  bool keepLogOn = false;  // the log stays on whatever the game switches (the user asked for it)
  // Settings of the service stand-ins, read by the layers that own them.
  nlohmann::json settings = nlohmann::json::object();
};

// One running copy of the app. The newest live runtime is the current one, which plain
// singletons and the free helpers below use.
class Runtime {
 public:
  explicit Runtime(RuntimeConfig config);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& Current();
  static Runtime* CurrentOrNull();

  const RuntimeConfig& config() const { return config_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  Input& input() { return input_; }
  Device& device() { return device_; }
  Scheduler& scheduler() { return scheduler_; }
  PrefsStore& prefs();
  Files& files();
  Resources& resources();

  // Plain singletons: created on first use, destroyed with the runtime (newest first, together
  // with the systems).
  template <class T>
  T& Singleton() {
    static_assert(!std::is_base_of_v<engine::System, T>, "a system is made by GetOrCreate");
    if (void* found = FindOwned(typeid(T))) return *static_cast<T*>(found);
    auto owned = std::make_shared<T>();
    T* raw = owned.get();
    AddOwned(typeid(T), raw, std::move(owned));
    return *raw;
  }

  // ---- systems ----
  // This runtime's system of type T, or null before the first GetOrCreate<T>().
  template <class T>
  T* System() const {
    static_assert(std::is_base_of_v<engine::System, T>, "T must derive engine::System");
    return static_cast<T*>(FindOwned(typeid(T)));
  }
  // Made on first call (from this runtime when T takes one); it joins the phases T overrides
  // from the next time Step() reaches them.
  template <class T>
  T& GetOrCreate() {
    if (T* found = System<T>()) return *found;
    std::shared_ptr<T> owned;
    if constexpr (std::is_constructible_v<T, Runtime&>) {
      owned = std::make_shared<T>(*this);
    } else {
      owned = std::make_shared<T>();
    }
    T* raw = owned.get();
    AddOwned(typeid(T), raw, std::move(owned));
    AddSystem(raw, detail::SystemPhasesOf<T>());
    return *raw;
  }

  // ---- objects ----
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
  GameObject* Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
  // Deep copy of a live object; references inside the copy point at the copy's own parts.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
  // Deferred to the end of the frame (or `delay` seconds of game time later).
  void Destroy(GameObject* object, double delay = 0);
  void Destroy(Component* component, double delay = 0);
  // True while a Destroy of this object or of one above it waits for the end of the frame or its
  // delay: a pool must not hand such an object out again.
  bool DestroyPending(const GameObject* object) const;
  void DontDestroyOnLoad(GameObject* object);

  // Global finds see active objects of the loaded scenes only and answer with the first match in
  // walk order: the active scene, then the persistent one; roots in order, each depth first.
  // `name` may be a path "Root/Child".
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    WalkLoaded(includeInactive, [&](const GameObject* o) {
      return ForEachComponentOf<T>(o, [&](T* t) {
        found = t;
        return true;
      });
    });
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    WalkLoaded(includeInactive, [&](const GameObject* o) {
      return ForEachComponentOf<T>(o, [&](T* t) {
        out.push_back(t);
        return false;
      });
    });
    return out;
  }
  std::size_t liveObjectCount() const { return liveObjects_; }
  // Moves on whenever what a global find could answer may have changed: an object made or
  // destroyed, renamed, retagged, activated, reparented or reordered, a component added, removed,
  // enabled or disabled. Caches of find results (the main camera) compare it.
  std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
  // Moves on whenever a transform's local position, rotation, scale or parent changes, so a
  // system can tell nothing has moved since it last looked (the physics queries' pose sync).
  std::uint64_t transformVersion() const { return transformVersion_; }

  // ---- scenes ----
  Scene& activeScene() { return *activeScene_; }
  Scene& persistentScene() { return *persistentScene_; }
  bool SceneExists(std::string_view name) const;
  // Replaces the active scene at the end of the frame; persistent objects survive.
  void LoadScene(std::string_view name);
  void ReloadActiveScene() { LoadScene(activeScene_->name()); }
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  // Runs after a scene has been switched in (its objects awake), with the scene's name. A
  // component adds its listener with itself as owner; a system removes its own when it goes.
  Listeners<const std::string&> sceneLoaded;

  // ---- frame loop ----
  // Times are seconds; a negative or non-finite one is refused (std::invalid_argument).
  void Step(double dt);
  void Step() { Step(config_.frameStep); }
  // Steps whole frames of the configured step until `seconds` of unscaled time have passed.
  void RunFor(double seconds);
  // Steps until pred() holds (checked before each frame) or `limitSeconds` of unscaled time pass.
  bool RunUntil(const std::function<bool()>& pred, double limitSeconds);

  // Delivers OnApplicationPause to every awake component whose type handles it.
  void SetApplicationPaused(bool paused);
  // Live components the frame calls in `phase` (those whose type overrides its hook).
  std::size_t ComponentsCalledIn(ComponentPhase phase) const;

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend struct detail::LoaderAccess;  // the template loader and the content check

  // ---- for the template loader (see engine/loader_access.h) ----
  // An object built with its activation held until FinishInstantiate(root).
  GameObject* NewHeldObject(std::string name, Transform* parent, Scene* scene);
  void FinishInstantiate(GameObject* root);
  void PopulateScene(Scene& scene, const SceneAsset& asset);
  // Build the objects and resolve every reference without running any callback, then throw the
  // objects away: the content check's way to prove a template or scene complete.
  void ValidateTemplate(const Template& tmpl);
  void ValidateScene(const SceneAsset& asset);

  struct SingletonSlot {
    void* ptr;
    std::shared_ptr<void> owner;
  };
  struct PendingDestroy {
    Ref<Object> target;
    GameObject* object;
    Component* component;
    double at;
  };

  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Objects by name or tag, each bucket in no particular order.
  using ObjectIndex = std::unordered_map<std::string, std::vector<GameObject*>, StringHash, std::equal_to<>>;

  void* FindOwned(const std::type_info& type) const;
  void AddOwned(std::type_index type, void* ptr, std::shared_ptr<void> owner);
  void AddSystem(engine::System* system, std::uint32_t phases);
  void RunSystems(SystemPhase phase);
  void CallComponents(ComponentPhase phase);

  // Depth first through the loaded scenes until fn(object) returns true; inactive subtrees are
  // skipped unless asked for. Nothing a find calls can change the tree, so nothing is copied.
  template <class Fn>
  bool WalkLoaded(bool includeInactive, Fn&& fn) const {
    const Scene* const scenes[] = {activeScene_.get(), persistentScene_.get()};
    for (const Scene* scene : scenes) {
      for (GameObject* root : scene->roots_) {
        if (WalkTree(root, includeInactive, fn)) return true;
      }
    }
    return false;
  }
  template <class Fn>
  static bool WalkTree(const GameObject* o, bool includeInactive, Fn& fn) {
    if (o->destroying_ || (!includeInactive && !o->activeSelf_)) return false;
    if (fn(o)) return true;
    for (const Transform* child : o->transform_->children_) {
      if (WalkTree(child->owner_, includeInactive, fn)) return true;
    }
    return false;
  }
  // Components of T on one object until fn(component) returns true; the object's transform
  // (always its first component) is skipped unless T could be one.
  template <class T, class Fn>
  static bool ForEachComponentOf(const GameObject* o, Fn&& fn) {
    const auto& cs = o->components_;
    for (std::size_t i = std::is_base_of_v<T, Transform> ? 0 : 1; i < cs.size(); ++i) {
      if (cs[i]->destroying_) continue;
      if (T* t = dynamic_cast<T*>(cs[i].get()); t && fn(t)) return true;
    }
    return false;
  }
  bool FindSees(const GameObject* o) const;
  bool WalkPrecedes(const GameObject* a, const GameObject* b) const;
  GameObject* FirstInWalk(const ObjectIndex& index, std::string_view key, bool byTag) const;
  void IndexName(GameObject* o) { AddToIndex(byName_, o->name_, o, o->nameSlot_); }
  void UnindexName(GameObject* o) { RemoveFromIndex(byName_, o->name_, o->nameSlot_, &GameObject::nameSlot_); }
  void IndexTag(GameObject* o);
  void UnindexTag(GameObject* o);
  void AddToIndex(ObjectIndex& index, const std::string& key, GameObject* o, std::size_t& slot);
  // `slotOf` names the member that holds an object's place in this index.
  void RemoveFromIndex(ObjectIndex& index, const std::string& key, std::size_t slot, std::size_t GameObject::*slotOf);
  void HierarchyChanged() { ++hierarchyVersion_; }

  void RegisterComponent(Component* c);
  // Awake/OnEnable or OnDisable through a subtree whose activeInHierarchy changed.
  void Activate(GameObject* object);
  void Deactivate(GameObject* object, bool stopRoutines);
  // Awake (the first time), then OnEnable if the component is enabled and its object active: the
  // one place that order is written.
  void AwakeAndEnable(Component* c);
  void DisableComponent(Component* c, bool stopRoutines);
  void AttachRoot(GameObject* object, Scene* scene);
  void DetachRoot(GameObject* object);
  void ReorderRoot(GameObject* object, std::size_t index);
  void UnregisterComponent(Component* c);
  void DestroyNow(GameObject* object);
  void DestroyNow(Component* component);
  void FreeTree(GameObject* object);
  void ProcessDestroys();
  void ProcessSceneSwitch();
  void RunStarts();
  void RunFixedSteps();
  void UpdateAsyncLoads();
  void CompactComponents();

  RuntimeConfig config_;
  Runtime* previousCurrent_;
  Log log_;
  Time time_;
  Random random_;
  Input input_;
  Device device_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<Files> files_;
  std::shared_ptr<Resources> resources_;
  Scheduler scheduler_;
  std::unique_ptr<Scene> persistentScene_;
  std::unique_ptr<Scene> activeScene_;
  struct Slot {
    std::uint64_t order;
    Component* component;  // null once freed; compacted at the end of the frame
  };
  // Per ComponentPhase, the components whose type overrides its hook, in creation order.
  std::array<std::vector<Slot>, kComponentPhaseCount> calledIn_;
  std::vector<Slot> pendingStart_;
  bool componentsDirty_ = false;
  std::uint64_t nextOrder_ = 1;
  std::size_t liveObjects_ = 0;
  std::vector<PendingDestroy> pendingDestroys_;
  std::optional<std::string> pendingScene_;
  std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;
  std::vector<SingletonSlot> singletons_;  // plain singletons and systems, in creation order
  std::map<std::type_index, std::size_t> singletonIndex_;
  // In front of the index, whose ordering compares type names: the systems and singletons found
  // lately, by the address of their type_info (a miss there falls back to the index).
  struct OwnedHit {
    const std::type_info* type = nullptr;
    std::size_t slot = 0;
  };
  static constexpr std::size_t kOwnedCacheSize = 16;
  mutable std::array<OwnedHit, kOwnedCacheSize> ownedCache_{};
  std::array<std::vector<engine::System*>, kSystemPhaseCount> systemsIn_;
  ObjectIndex byName_;
  ObjectIndex byTag_;  // the default tag is left out: nearly everything has it
  std::uint64_t hierarchyVersion_ = 0;
  std::uint64_t transformVersion_ = 0;
  double fixedAccumulator_ = 0;
  bool inFrame_ = false;
  bool holdActivation_ = false;  // set while validating
};

// Free helpers on the current runtime, for game code.
inline GameObject* Find(std::string_view name) { return Runtime::Current().Find(name); }
inline void Destroy(GameObject* o, double delay = 0) { Runtime::Current().Destroy(o, delay); }
inline void Destroy(Component* c, double delay = 0) { Runtime::Current().Destroy(c, delay); }
inline void DontDestroyOnLoad(GameObject* o) { Runtime::Current().DontDestroyOnLoad(o); }
GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
GameObject* Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

}  // namespace engine
