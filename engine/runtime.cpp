#include "engine/runtime.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/device/files.h"
#include "engine/device/prefs_store.h"
#include "engine/resources.h"
#include "engine/template.h"

namespace engine {

namespace {
// Live runtimes, newest last; the newest is the current one.
std::vector<Runtime*>& LiveRuntimes() {
  static std::vector<Runtime*> live;
  return live;
}
constexpr double kTimeEpsilon = 1e-9;


template <class Slots>
void ClearSlot(Slots& slots, std::uint64_t order) {
  auto it = std::lower_bound(slots.begin(), slots.end(), order,
                             [](const auto& slot, std::uint64_t o) { return slot.order < o; });
  if (it != slots.end() && it->order == order) it->component = nullptr;
}
}  // namespace

Runtime::Runtime(RuntimeConfig config)
    : config_(std::move(config)),
      previousCurrent_(nullptr),
      log_(config_.logToConsole),
      random_(config_.seed),
      device_(config_.device),
      scheduler_(*this),
      persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad", true)),
      activeScene_(std::make_unique<Scene>("")) {
  if (config_.dataFolder.empty()) throw std::invalid_argument("a runtime needs a data folder");
  files_ = std::make_unique<Files>(config_.dataFolder);
  prefs_ = std::make_unique<PrefsStore>(config_.dataFolder, config_.prefsBusyTimeoutMs);
  resources_ = std::make_unique<Resources>(config_.contentRoot);
  LiveRuntimes().push_back(this);
}

Runtime::~Runtime() {
  // Teardown callbacks may still reach singletons through the current runtime.
  auto& live = LiveRuntimes();
  std::erase(live, this);
  live.push_back(this);
  for (Scene* scene : {activeScene_.get(), persistentScene_.get()}) {
    while (!scene->roots_.empty()) DestroyNow(scene->roots_.back());
  }
  scheduler_.Clear();
  while (!singletons_.empty()) {
    auto slot = std::move(singletons_.back());
    singletons_.pop_back();
    singletonIndex_.clear();
    slot.owner.reset();
  }
  std::erase(live, this);
}

Runtime& Runtime::Current() {
  auto& live = LiveRuntimes();
  if (live.empty()) throw std::logic_error("no runtime is running");
  return *live.back();
}

Runtime* Runtime::CurrentOrNull() {
  auto& live = LiveRuntimes();
  return live.empty() ? nullptr : live.back();
}

PrefsStore& Runtime::prefs() { return *prefs_; }
Files& Runtime::files() { return *files_; }
Resources& Runtime::resources() { return *resources_; }

// ---- objects ----

GameObject* Runtime::CreateGameObject(std::string name, Transform* parent) {
  auto* go = new GameObject(*this, std::move(name));
  if (parent) {
    go->transform_->parent_ = parent;
    parent->children_.push_back(go->transform_);
  } else {
    AttachRoot(go, activeScene_.get());
  }
  return go;
}

GameObject* Runtime::NewHeldObject(std::string name, Transform* parent, Scene* scene) {
  auto* go = new GameObject(*this, std::move(name));
  go->instantiating_ = true;
  if (parent) {
    go->transform_->parent_ = parent;
    parent->children_.push_back(go->transform_);
  } else {
    AttachRoot(go, scene ? scene : activeScene_.get());
  }
  return go;
}

void Runtime::FinishInstantiate(GameObject* root) {
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->instantiating_ = false;
    for (Transform* c : o->transform_->children_) stack.push_back(&c->gameObject());
  }
  if (root->activeInHierarchy() && !holdActivation_) Activate(root);
}

void Runtime::ValidateTemplate(const Template& tmpl) {
  GameObject* holder = NewHeldObject("ContentCheck", nullptr, activeScene_.get());
  holdActivation_ = true;
  try {
    Instantiate(tmpl, &holder->transform());
  } catch (...) {
    holdActivation_ = false;
    DestroyNow(holder);
    throw;
  }
  holdActivation_ = false;
  DestroyNow(holder);
}

void Runtime::ValidateScene(const SceneAsset& asset) {
  Scene scratch("ContentCheck:" + asset.name);
  holdActivation_ = true;
  auto cleanup = [&] {
    holdActivation_ = false;
    while (!scratch.roots_.empty()) DestroyNow(scratch.roots_.back());
  };
  try {
    PopulateScene(scratch, asset);
  } catch (...) {
    cleanup();
    throw;
  }
  cleanup();
}

void Runtime::AttachRoot(GameObject* object, Scene* scene) {
  object->scene_ = scene;
  scene->roots_.push_back(object);
}

void Runtime::DetachRoot(GameObject* object) {
  if (object->scene_) std::erase(object->scene_->roots_, object);
  object->scene_ = nullptr;
}

void Runtime::ReorderRoot(GameObject* object, std::size_t index) {
  auto& roots = object->scene_->roots_;
  std::erase(roots, object);
  roots.insert(roots.begin() + static_cast<std::ptrdiff_t>(std::min(index, roots.size())), object);
}

void Runtime::RegisterComponent(Component* c) {
  c->order_ = nextOrder_++;
  if (c->updatable_) components_.push_back({c->order_, c});
  pendingStart_.push_back({c->order_, c});
}

void Runtime::UnregisterComponent(Component* c) {
  ClearSlot(components_, c->order_);
  ClearSlot(pendingStart_, c->order_);
  componentsDirty_ = true;
}

void Runtime::Activate(GameObject* object) {
  // Index loops: Awake/OnEnable may add components or children.
  for (std::size_t i = 0; i < object->components_.size(); ++i) {
    if (!object->activeInHierarchy() || object->destroying_) return;
    Component* c = object->components_[i].get();
    if (c->destroying_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    if (c->enabled_ && !c->enabledCalled_ && !c->destroying_ && object->activeInHierarchy()) {
      c->enabledCalled_ = true;
      c->OnEnable();
    }
  }
  const std::vector<Transform*> children = object->transform_->children_;
  for (Transform* child : children) {
    GameObject& go = child->gameObject();
    if (go.activeSelf_ && !go.instantiating_ && !go.destroying_ && object->activeInHierarchy()) Activate(&go);
  }
}

void Runtime::Deactivate(GameObject* object, bool stopRoutines) {
  for (std::size_t i = 0; i < object->components_.size(); ++i) {
    Component* c = object->components_[i].get();
    if (stopRoutines) scheduler_.StopAll(c);
    DisableComponent(c, false);
  }
  const std::vector<Transform*> children = object->transform_->children_;
  for (Transform* child : children) {
    GameObject& go = child->gameObject();
    if (go.activeSelf_) Deactivate(&go, stopRoutines);
  }
}

void Runtime::EnableComponent(Component* c) {
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  if (!c->enabledCalled_ && c->enabled_) {
    c->enabledCalled_ = true;
    c->OnEnable();
  }
}

void Runtime::DisableComponent(Component* c, bool stopRoutines) {
  if (stopRoutines) scheduler_.StopAll(c);
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  c->OnDisable();
}

void Runtime::Destroy(GameObject* object, double delay) {
  if (!object || !object->alive()) return;
  pendingDestroys_.push_back({Ref<Object>(object), object, nullptr, time_.time() + std::max(0.0, delay)});
}

void Runtime::Destroy(Component* component, double delay) {
  if (!component || !component->alive()) return;
  if (dynamic_cast<Transform*>(component)) throw std::logic_error("a Transform cannot be destroyed on its own");
  pendingDestroys_.push_back(
      {Ref<Object>(component), nullptr, component, time_.time() + std::max(0.0, delay)});
}

void Runtime::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = &object->transform_->root().gameObject();
  if (root->scene_ == persistentScene_.get()) return;
  DetachRoot(root);
  AttachRoot(root, persistentScene_.get());
}

void Runtime::DestroyNow(GameObject* object) {
  if (object->destroying_) return;
  if (object->activeInHierarchy() && !object->instantiating_) Deactivate(object, true);
  // Mark the whole tree first so lookups during OnDestroy no longer see it.
  std::vector<GameObject*> tree{object};
  for (std::size_t i = 0; i < tree.size(); ++i) {
    tree[i]->destroying_ = true;
    for (auto& c : tree[i]->components_) c->destroying_ = true;
    for (Transform* child : tree[i]->transform_->children_) tree.push_back(&child->gameObject());
  }
  for (GameObject* o : tree) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      scheduler_.StopAll(c);
      scheduler_.CancelInvokes(c);
      if (c->awoken_ && c != o->transform_) c->OnDestroy();
    }
  }
  if (Transform* parent = object->transform_->parent_) {
    std::erase(parent->children_, object->transform_);
    object->transform_->parent_ = nullptr;
  } else {
    DetachRoot(object);
  }
  FreeTree(object);
}

void Runtime::FreeTree(GameObject* object) {
  for (Transform* child : object->transform_->children_) FreeTree(&child->gameObject());
  object->transform_->children_.clear();
  for (auto& c : object->components_) {
    if (c.get() != object->transform_) UnregisterComponent(c.get());
  }
  object->MarkDead();
  delete object;
}

void Runtime::DestroyNow(Component* component) {
  if (component->destroying_) return;
  GameObject* owner = component->owner_;
  DisableComponent(component, true);
  component->destroying_ = true;
  scheduler_.CancelInvokes(component);
  if (component->awoken_) component->OnDestroy();
  owner->RemoveComponent(component);
}

void Runtime::ProcessDestroys() {
  // New requests made by OnDestroy handlers are served in the same pass.
  for (std::size_t i = 0; i < pendingDestroys_.size(); ++i) {
    if (pendingDestroys_[i].at > time_.time() + kTimeEpsilon) continue;
    PendingDestroy p = pendingDestroys_[i];
    pendingDestroys_[i].object = nullptr;
    pendingDestroys_[i].component = nullptr;
    if (!p.target) continue;
    if (p.object) DestroyNow(p.object);
    if (p.component) DestroyNow(p.component);
  }
  std::erase_if(pendingDestroys_, [](const PendingDestroy& p) { return !p.target || (!p.object && !p.component); });
}

GameObject* Runtime::Find(std::string_view name) const {
  if (name.empty()) return nullptr;
  if (name.find('/') != std::string_view::npos) {
    std::string_view path = name;
    if (path.front() == '/') path.remove_prefix(1);
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    GameObject* found = nullptr;
    ForEachLoadedRoot([&](GameObject* root) {
      if (found || root->name() != rootName) return;
      Transform* t = root->transform().Find(rest);
      if (t && t->gameObject().activeInHierarchy()) found = &t->gameObject();
    });
    return found;
  }
  GameObject* found = nullptr;
  std::function<void(GameObject*)> visit = [&](GameObject* o) {
    if (found || !o->activeSelf_ || o->destroying_) return;
    if (o->name() == name) {
      found = o;
      return;
    }
    for (Transform* c : o->transform_->children_) visit(&c->gameObject());
  };
  ForEachLoadedRoot(visit);
  return found;
}

std::vector<GameObject*> Runtime::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  std::function<void(GameObject*)> visit = [&](GameObject* o) {
    if (!o->activeSelf_ || o->destroying_) return;
    if (o->tag() == tag) out.push_back(o);
    for (Transform* c : o->transform_->children_) visit(&c->gameObject());
  };
  ForEachLoadedRoot(visit);
  return out;
}

GameObject* Runtime::FindWithTag(std::string_view tag) const {
  auto all = FindGameObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

void Runtime::ForEachLoadedRoot(const std::function<void(GameObject*)>& fn) const {
  for (const Scene* scene : {activeScene_.get(), persistentScene_.get()}) {
    const std::vector<GameObject*> roots = scene->roots_;
    for (GameObject* root : roots) fn(root);
  }
}

// ---- scenes ----

bool Runtime::SceneExists(std::string_view name) const { return resources_->HasScene(name); }

void Runtime::LoadScene(std::string_view name) {
  if (!SceneExists(name)) throw SceneError(fmt::format("unknown scene '{}'", name));
  pendingScene_ = std::string(name);
}

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(std::string_view name) {
  if (!SceneExists(name)) throw SceneError(fmt::format("unknown scene '{}'", name));
  auto op = std::make_shared<AsyncOperation>();
  op->scene_ = std::string(name);
  asyncLoads_.push_back(op);
  return op;
}

void Runtime::UpdateAsyncLoads() {
  for (auto& op : asyncLoads_) {
    if (op->switching_) continue;
    if (op->progress_ < 0.9f) {
      // The parse is the real work; it is cached for the switch.
      resources_->LoadScene(op->scene_);
      op->progress_ = std::min(0.9f, op->progress_ + 0.3f);
    } else if (op->allowSceneActivation) {
      op->switching_ = true;
      pendingScene_ = op->scene_;
    }
  }
}

void Runtime::ProcessSceneSwitch() {
  if (!pendingScene_) return;
  const std::string name = *pendingScene_;
  pendingScene_.reset();
  const SceneAsset& asset = resources_->LoadScene(name);
  while (!activeScene_->roots_.empty()) DestroyNow(activeScene_->roots_.back());
  activeScene_ = std::make_unique<Scene>(name);
  PopulateScene(*activeScene_, asset);
  for (auto& op : asyncLoads_) {
    if (op->switching_ && op->scene_ == name) {
      op->progress_ = 1.0f;
      op->done_ = true;
    }
  }
  std::erase_if(asyncLoads_, [](const auto& op) { return op->done_; });
  const auto callbacks = sceneLoaded;
  for (const auto& cb : callbacks) cb(name);
}

// ---- frame loop ----

void Runtime::RunStarts() {
  const std::size_t n = pendingStart_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = pendingStart_[i].component;
    if (!c || !c->enabledCalled_) continue;  // not yet active and enabled: stays pending
    pendingStart_[i].component = nullptr;
    c->started_ = true;
    c->Start();
  }
  std::erase_if(pendingStart_, [](const Slot& s) { return s.component == nullptr; });
}

void Runtime::RunFixedSteps() {
  fixedAccumulator_ += time_.deltaTime_;
  while (fixedAccumulator_ + kTimeEpsilon >= time_.fixedDeltaTime_) {
    fixedAccumulator_ -= time_.fixedDeltaTime_;
    time_.fixedTime_ += time_.fixedDeltaTime_;
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = components_[i].component;
      if (c && c->started_ && c->enabledCalled_) c->FixedUpdate();
    }
  }
}

void Runtime::CompactComponents() {
  if (!componentsDirty_) return;
  std::erase_if(components_, [](const Slot& s) { return s.component == nullptr; });
  componentsDirty_ = false;
}

void Runtime::Step(double dt) {
  if (inFrame_) throw std::logic_error("Step called from inside a frame");
  if (!(dt >= 0)) throw std::invalid_argument("frame step must be zero or positive");
  inFrame_ = true;
  struct FrameGuard {
    bool& flag;
    ~FrameGuard() { flag = false; }
  } guard{inFrame_};

  time_.unscaledDeltaTime_ = dt;
  time_.deltaTime_ = dt * time_.timeScale_;
  time_.time_ += time_.deltaTime_;
  time_.unscaledTime_ += dt;
  ++time_.frameCount_;

  // The order of these phases is part of the engine's contract with game code.
  input_.BeginFrame();
  RunStarts();
  RunFixedSteps();  // physics and contacts join here
  {
    const std::size_t n = components_.size();  // components added during Update start next frame
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = components_[i].component;
      if (c && c->started_ && c->enabledCalled_) c->Update();
    }
  }
  scheduler_.ResumePass();
  scheduler_.InvokePass();
  for (std::size_t i = 0; i < afterUpdateHooks_.size(); ++i) afterUpdateHooks_[i]();
  {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = components_[i].component;
      if (c && c->started_ && c->enabledCalled_) c->LateUpdate();
    }
  }
  for (std::size_t i = 0; i < afterLateUpdateHooks_.size(); ++i) afterLateUpdateHooks_[i]();
  scheduler_.EndOfFramePass();
  ProcessDestroys();
  UpdateAsyncLoads();
  ProcessSceneSwitch();
  CompactComponents();
  // Last, so the frame's preference writes, OnDestroy and scene-switch ones included, become
  // durable together: a crash loses the whole frame or nothing. (The store commits what is
  // still open when the runtime goes.)
  if (!prefs_->Commit()) log_.Error("Could not commit this frame's preference values");
}

void Runtime::RunFor(double seconds) {
  const double end = time_.unscaledTime_ + seconds;
  while (time_.unscaledTime_ + kTimeEpsilon < end) Step();
}

bool Runtime::RunUntil(const std::function<bool()>& pred, double limitSeconds) {
  const double end = time_.unscaledTime_ + limitSeconds;
  while (!pred()) {
    if (time_.unscaledTime_ + kTimeEpsilon >= end) return false;
    Step();
  }
  return true;
}

void Runtime::AddFrameHook(FramePhase phase, std::function<void()> hook) {
  (phase == FramePhase::AfterUpdate ? afterUpdateHooks_ : afterLateUpdateHooks_).push_back(std::move(hook));
}

void Runtime::SetApplicationPaused(bool paused) {
  for (const Slot& s : std::vector<Slot>(components_)) {
    if (s.component && s.component->awoken_) s.component->OnApplicationPause(paused);
  }
  // A paused app may be killed without another frame: what the handlers stored is made durable now.
  if (!prefs_->Commit()) log_.Error("Could not commit the preference values stored on pause");
}

}  // namespace engine
