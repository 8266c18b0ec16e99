#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/device/device.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace engine {

class PrefsStore;
class Files;
class Resources;
class Template;
struct SceneAsset;
struct TemplateNode;

struct RuntimeConfig {
  std::filesystem::path contentRoot;  // holds scenes/ and resources/
  std::filesystem::path dataFolder;   // persistent data: preferences, saved files
  DeviceFacts device;
  std::uint64_t seed = 1;
  double frameStep = 1.0 / 60.0;  // Step() without an argument
  int prefsBusyTimeoutMs = 2000;
  bool logToConsole = true;
  // Settings of the service stand-ins, read by the layers that own them.
  nlohmann::json settings = nlohmann::json::object();
};

class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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

  // Plain singletons: created on first use, destroyed with the runtime (newest first).
  template <class T>
  T& Singleton() {
    auto it = singletonIndex_.find(std::type_index(typeid(T)));
    if (it != singletonIndex_.end()) return *static_cast<T*>(singletons_[it->second].ptr);
    auto owned = std::make_shared<T>();
    T* raw = owned.get();
    singletons_.push_back({raw, std::move(owned)});
    singletonIndex_.emplace(std::type_index(typeid(T)), singletons_.size() - 1);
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
  void DontDestroyOnLoad(GameObject* object);

  // Global finds see active objects only. `name` may be a path "Root/Child".
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    ForEachLoadedRoot([&](GameObject* root) {
      if (!found) found = root->GetComponentInChildren<T>(includeInactive);
    });
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    ForEachLoadedRoot([&](GameObject* root) {
      for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    });
    return out;
  }
  std::size_t liveObjectCount() const { return liveObjects_; }

  // ---- scenes ----
  Scene& activeScene() { return *activeScene_; }
  Scene& persistentScene() { return *persistentScene_; }
  bool SceneExists(std::string_view name) const;
  // Replaces the active scene at the end of the frame; persistent objects survive.
  void LoadScene(std::string_view name);
  void ReloadActiveScene() { LoadScene(activeScene_->name()); }
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  // Runs after a scene has been switched in (its objects awake), with the scene's name.
  std::vector<std::function<void(const std::string&)>> sceneLoaded;

  // ---- frame loop ----
  void Step(double dt);
  void Step() { Step(config_.frameStep); }
  // Steps whole frames of the configured step until `seconds` of unscaled time have passed.
  void RunFor(double seconds);
  // Steps until pred() holds (checked before each frame) or `limitSeconds` of unscaled time pass.
  bool RunUntil(const std::function<bool()>& pred, double limitSeconds);
  // Engine systems that tick with the frame (tweens, UI) hook in here rather than being
  // components. AfterUpdate runs right after routines and scheduled calls, before LateUpdate.
  enum class FramePhase { AfterUpdate, AfterLateUpdate };
  void AddFrameHook(FramePhase phase, std::function<void()> hook);

  // Delivers OnApplicationPause to every live component.
  void SetApplicationPaused(bool paused);

  // ---- for the template loader ----
  // An object built with its activation held until FinishInstantiate(root).
  GameObject* NewHeldObject(std::string name, Transform* parent, Scene* scene);
  void FinishInstantiate(GameObject* root);
  void PopulateScene(Scene& scene, const SceneAsset& asset);
  // Build the objects and resolve every reference without running any callback, then throw the
  // objects away: the content check's way to prove a template or scene complete.
  void ValidateTemplate(const Template& tmpl);
  void ValidateScene(const SceneAsset& asset);

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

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

  void ForEachLoadedRoot(const std::function<void(GameObject*)>& fn) const;
  void RegisterComponent(Component* c);
  // Awake/OnEnable or OnDisable through a subtree whose activeInHierarchy changed.
  void Activate(GameObject* object);
  void Deactivate(GameObject* object, bool stopRoutines);
  void EnableComponent(Component* c);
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
  std::unique_ptr<Resources> resources_;
  Scheduler scheduler_;
  std::unique_ptr<Scene> persistentScene_;
  std::unique_ptr<Scene> activeScene_;
  struct Slot {
    std::uint64_t order;
    Component* component;  // null once freed; compacted at the end of the frame
  };
  std::vector<Slot> components_;  // updatable components in creation order
  std::vector<Slot> pendingStart_;
  bool componentsDirty_ = false;
  std::uint64_t nextOrder_ = 1;
  std::size_t liveObjects_ = 0;
  std::vector<PendingDestroy> pendingDestroys_;
  std::optional<std::string> pendingScene_;
  std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;
  std::vector<SingletonSlot> singletons_;
  std::map<std::type_index, std::size_t> singletonIndex_;
  double fixedAccumulator_ = 0;
  bool inFrame_ = false;
  bool holdActivation_ = false;  // set while validating
  std::vector<std::function<void()>> afterUpdateHooks_;
  std::vector<std::function<void()>> afterLateUpdateHooks_;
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
