/*
 * Owns the objects, scenes, singletons and clock of one running engine and drives them a frame at
 * a time. Step advances time, then runs systems, component callbacks, routines and scheduled calls
 * in a fixed order, leaving destruction and scene switches to the end of the frame. Components are
 * called through per-phase slot lists sorted by registration order; a removed one leaves a null
 * slot until the frame's end, so loops over the lists keep their indices. Name and tag lookups use
 * indexes whose results are put into hierarchy order, or walk the scenes when a bucket is large.
 * The live runtimes form a stack whose last entry is the current one.
 */
#include "engine/runtime.h"

#include <algorithm>
#include <cmath>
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
// A name or tag shared by more objects than this is found by walking the scenes rather than by
// sorting its bucket into walk order.
constexpr std::size_t kIndexedCandidates = 16;
// Objects carrying this tag are not entered in byTag_, so every lookup of it has to walk the
// scenes instead.
constexpr std::string_view kDefaultTag = "Untagged";

void RequireTime(double seconds, const char* what) {
  if (!std::isfinite(seconds) || seconds < 0) {
    throw std::invalid_argument(fmt::format("{} must be finite and zero or positive (got {})", what, seconds));
  }
}

void RequireFinite(double seconds, const char* what) {
  if (!std::isfinite(seconds)) throw std::invalid_argument(fmt::format("{} must be finite (got {})", what, seconds));
}

// Blanks the slot of one component by binary search. This relies on the list being sorted by
// order, which holds because RegisterComponent appends ever larger numbers. The entry is nulled
// rather than erased, so a loop that is indexing the same list neither skips nor repeats a
// neighbour.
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
      scheduler_(time_),
      persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad", true)),
      activeScene_(std::make_unique<Scene>("")) {
  if (config_.dataFolder.empty()) throw std::invalid_argument("a runtime needs a data folder");
  if (config_.keepLogOn) log_.KeepOn();
  if (!std::isfinite(config_.frameStep) || config_.frameStep <= 0) {
    throw std::invalid_argument(fmt::format("the frame step must be finite and positive (got {})", config_.frameStep));
  }
  files_ = std::make_unique<Files>(config_.dataFolder, config_.durability);
  prefs_ = std::make_unique<PrefsStore>(config_.dataFolder, PrefsAccess::ReadWrite, config_.prefsBusyTimeoutMs,
                                        config_.durability);
  resources_ = config_.resources ? config_.resources : std::make_shared<Resources>(config_.contentRoot);
  // Comes last, so a constructor that throws on a bad config or a failed store never leaves a
  // dangling pointer in the list.
  LiveRuntimes().push_back(this);
}

Runtime::~Runtime() {
  // Teardown callbacks may still reach singletons through the current runtime.
  auto& live = LiveRuntimes();
  // Moves this runtime to the back so that Current() returns it during teardown, even when a newer
  // runtime is alive.
  std::erase(live, this);
  live.push_back(this);
  for (Scene* scene : {activeScene_.get(), persistentScene_.get()}) {
    while (!scene->roots_.empty()) DestroyNow(scene->roots_.back());
  }
  scheduler_.Clear();
  // These lists hold raw System pointers, so they are emptied before the singleton owners are
  // released below.
  for (auto& systems : systemsIn_) systems.clear();
  while (!singletons_.empty()) {
    // Singletons are released newest first. The slot leaves the vector and both lookups are
    // emptied before the owner is reset, so a FindOwned made from a destructor gets null instead
    // of an index past the end.
    auto slot = std::move(singletons_.back());
    singletons_.pop_back();
    singletonIndex_.clear();
    ownedCache_ = {};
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

// A small cache in front of singletonIndex_, with one entry per hash of the type_info address. A
// colliding type simply overwrites the entry. Failed lookups are not cached, so a singleton added
// later is still found. The cache and the index store positions, not addresses into singletons_,
// because that vector may reallocate.
void* Runtime::FindOwned(const std::type_info& type) const {
  OwnedHit& hit = ownedCache_[(reinterpret_cast<std::uintptr_t>(&type) >> 4) % kOwnedCacheSize];
  if (hit.type == &type) return singletons_[hit.slot].ptr;
  auto it = singletonIndex_.find(type);
  if (it == singletonIndex_.end()) return nullptr;
  hit = {&type, it->second};
  return singletons_[it->second].ptr;
}

void Runtime::AddOwned(std::type_index type, void* ptr, std::shared_ptr<void> owner) {
  singletons_.push_back({ptr, std::move(owner)});
  singletonIndex_.emplace(type, singletons_.size() - 1);
}

// Bit i of `phases` subscribes the system to phase i: a mask of 5 (bits 0 and 2) puts it in the
// AfterInput and AfterUpdate lists. Systems of one phase run in the order they were added.
void Runtime::AddSystem(engine::System* system, std::uint32_t phases) {
  for (std::size_t i = 0; i < kSystemPhaseCount; ++i) {
    if (phases & (1u << i)) systemsIn_[i].push_back(system);
  }
}

void Runtime::RunSystems(SystemPhase phase) {
  // The entries must stay in the order of the SystemPhase values, since the same number picks the
  // hook, the list and the bit tested in AddSystem.
  static constexpr void (engine::System::*kHooks[kSystemPhaseCount])() = {
      &engine::System::AfterInput, &engine::System::FixedStep, &engine::System::AfterUpdate,
      &engine::System::AfterLateUpdate, &engine::System::EndOfFrame};
  const auto i = static_cast<std::size_t>(phase);
  auto& systems = systemsIn_[i];
  const std::size_t n = systems.size();  // one made during the phase joins it next time
  for (std::size_t k = 0; k < n; ++k) (systems[k]->*kHooks[i])();
}

PrefsStore& Runtime::prefs() { return *prefs_; }
Files& Runtime::files() { return *files_; }
Resources& Runtime::resources() { return *resources_; }

// ---- objects ----

GameObject* Runtime::CreateGameObject(std::string name, Transform* parent) {
  auto* go = new GameObject(*this, std::move(name));
  if (parent) {
    // A child is given no scene of its own here. Only roots are attached to one, which is why
    // FindSees climbs to the root to learn the scene.
    go->transform_->parent_ = parent;
    parent->children_.push_back(go->transform_);
  } else {
    AttachRoot(go, activeScene_.get());
  }
  return go;
}

// Creates an object marked as under construction. Activate passes over such children, so a
// half-built tree gets no Awake until FinishInstantiate clears the marks.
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

// Clears the mark on the whole tree before activating anything, because Activate skips children
// that still carry it. With holdActivation_ set the tree stays dormant, which the Validate methods
// depend on.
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

// Builds the template under a temporary held parent so that any construction error reaches the
// caller, then throws the result away. The hold keeps FinishInstantiate from activating it, and
// DestroyNow calls OnDestroy only on components that were awoken. The hold is released on both
// paths, before the holder is destroyed.
void Runtime::ValidateTemplate(const Template& tmpl) {
  holdActivation_ = true;
  GameObject* holder = NewHeldObject("ContentCheck", nullptr, activeScene_.get());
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
  // The scratch scene is neither the active nor the persistent one, so FindSees rejects its
  // objects. Its roots must be destroyed before this local goes out of scope, hence the cleanup on
  // both paths.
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
  HierarchyChanged();
}

void Runtime::DetachRoot(GameObject* object) {
  if (object->scene_) std::erase(object->scene_->roots_, object);
  object->scene_ = nullptr;
  HierarchyChanged();
}

// `index` counts positions after the object has been taken out, and is clamped to the shortened
// list. Moving A to 5 in [A, B, C] leaves [B, C], clamps to 2 and gives [B, C, A].
void Runtime::ReorderRoot(GameObject* object, std::size_t index) {
  auto& roots = object->scene_->roots_;
  std::erase(roots, object);
  roots.insert(roots.begin() + static_cast<std::ptrdiff_t>(std::min(index, roots.size())), object);
}

// Gives the component its place in the call order. The growing number keeps each list sorted, as
// ClearSlot requires. Every registered component also waits in pendingStart_, whichever phases it
// takes part in.
void Runtime::RegisterComponent(Component* c) {
  c->order_ = nextOrder_++;
  for (std::size_t i = 0; i < kComponentPhaseCount; ++i) {
    if (c->phases_ & (1u << i)) calledIn_[i].push_back({c->order_, c});
  }
  pendingStart_.push_back({c->order_, c});
  HierarchyChanged();
}

void Runtime::UnregisterComponent(Component* c) {
  for (std::size_t i = 0; i < kComponentPhaseCount; ++i) {
    if (c->phases_ & (1u << i)) ClearSlot(calledIn_[i], c->order_);
  }
  ClearSlot(pendingStart_, c->order_);
  // The null slots in the phase lists are removed later by CompactComponents; those in
  // pendingStart_ go at the end of RunStarts.
  componentsDirty_ = true;
  HierarchyChanged();
}

std::size_t Runtime::ComponentsCalledIn(ComponentPhase phase) const {
  const auto& slots = calledIn_[static_cast<std::size_t>(phase)];
  return static_cast<std::size_t>(
      std::count_if(slots.begin(), slots.end(), [](const Slot& s) { return s.component != nullptr; }));
}

void Runtime::CallComponents(ComponentPhase phase) {
  // The update phases; ApplicationPause is delivered by SetApplicationPaused.
  static constexpr void (Component::*kHooks[])() = {&Component::FixedUpdate, &Component::Update,
                                                    &Component::LateUpdate};
  const auto i = static_cast<std::size_t>(phase);
  auto& slots = calledIn_[i];
  const std::size_t n = slots.size();  // components added during the phase are called next frame
  for (std::size_t k = 0; k < n; ++k) {
    // Read afresh on each turn, as an earlier callback may have destroyed this component and
    // nulled its slot. The started_ test ensures that no update callback comes before Start.
    Component* c = slots[k].component;
    if (c && c->started_ && c->enabledCalled_) (c->*kHooks[i])();
  }
}

void Runtime::Activate(GameObject* object) {
  // Index loops: Awake/OnEnable may add components or children.
  for (std::size_t i = 0; i < object->components_.size(); ++i) {
    // Checked before each component, since the previous Awake or OnEnable may have deactivated or
    // doomed the object; the remaining components then stay untouched.
    if (!object->activeInHierarchy() || object->destroying_) return;
    AwakeAndEnable(object->components_[i].get());
  }
  // Iterates over a copy because callbacks may reparent or add children. Children that are already
  // enabled are harmless to visit, as AwakeAndEnable does nothing for them.
  const std::vector<Transform*> children = object->transform_->children_;
  for (Transform* child : children) {
    GameObject& go = child->gameObject();
    if (go.activeSelf_ && !go.instantiating_ && !go.destroying_ && object->activeInHierarchy()) Activate(&go);
  }
}

// Disables the object's components, then descends into children that are themselves switched on; a
// child with activeSelf_ off was already inactive along with its subtree. Routines are stopped
// even on disabled components, so DisableComponent is told not to do it again. Scheduled invokes
// are left running.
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

void Runtime::AwakeAndEnable(Component* c) {
  if (c->destroying_) return;
  if (!c->awoken_) {
    // Set before the callback, so a nested activation from inside Awake cannot run it twice.
    // enabledCalled_ is handled the same way, and it pairs each OnEnable with at most one
    // OnDisable.
    c->awoken_ = true;
    c->Awake();
  }
  // Awake may have disabled, destroyed or deactivated it.
  if (c->enabled_ && !c->enabledCalled_ && !c->destroying_ && c->owner_->activeInHierarchy()) {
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

// Only queues a request; ProcessDestroys carries it out at the end of a frame. The delay is in
// scaled time, so it stands still at time scale 0, and a negative delay counts as zero. A
// non-finite delay throws even for a null object.
void Runtime::Destroy(GameObject* object, double delay) {
  RequireFinite(delay, "a destroy delay");
  if (!object || !object->alive()) return;
  // The Ref is stored beside the raw pointer so that ProcessDestroys can tell whether the target
  // still lives before it touches the pointer.
  pendingDestroys_.push_back({Ref<Object>(object), object, nullptr, time_.time() + std::max(0.0, delay)});
}

void Runtime::Destroy(Component* component, double delay) {
  RequireFinite(delay, "a destroy delay");
  if (!component || !component->alive()) return;
  if (dynamic_cast<Transform*>(component)) throw std::logic_error("a Transform cannot be destroyed on its own");
  pendingDestroys_.push_back({Ref<Object>(component), nullptr, component, time_.time() + std::max(0.0, delay)});
}

// True if the object or one of its ancestors has a queued request, even one whose delay has not
// run out. Requests for single components do not count.
bool Runtime::DestroyPending(const GameObject* object) const {
  if (!object) return false;
  for (const PendingDestroy& p : pendingDestroys_) {
    if (!p.object || !p.target) continue;
    for (const Transform* t = &object->transform(); t; t = t->parent()) {
      if (&t->gameObject() == p.object) return true;
    }
  }
  return false;
}

void Runtime::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // Moves the entire tree, even when called on a nested child, because scenes hold only roots. A
  // scene switch empties just the active scene, so this tree outlives it.
  GameObject* root = &object->transform_->root().gameObject();
  if (root->scene_ == persistentScene_.get()) return;
  DetachRoot(root);
  AttachRoot(root, persistentScene_.get());
}

// Tears a tree down at once: disable, mark, OnDestroy, unlink, free. OnDisable thus runs before
// any OnDestroy, and no memory is released until all the callbacks have returned.
void Runtime::DestroyNow(GameObject* object) {
  if (object->destroying_) return;
  HierarchyChanged();
  if (object->activeInHierarchy() && !object->instantiating_) Deactivate(object, true);
  // Mark the whole tree first so lookups during OnDestroy no longer see it.
  std::vector<GameObject*> tree{object};
  // The list grows while it is scanned, giving parents before children; OnDestroy below follows
  // that same order.
  for (std::size_t i = 0; i < tree.size(); ++i) {
    tree[i]->destroying_ = true;
    for (auto& c : tree[i]->components_) c->destroying_ = true;
    for (Transform* child : tree[i]->transform_->children_) tree.push_back(&child->gameObject());
  }
  for (GameObject* o : tree) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      // Repeated for every component because Deactivate skips inactive branches and is not called
      // at all for an inactive or held object.
      scheduler_.StopAll(c);
      scheduler_.CancelInvokes(c);
      if (c->awoken_ && c != o->transform_) c->OnDestroy();
    }
  }
  // The object is unlinked before it is freed, so neither the parent's child list nor the scene's
  // root list is left with a dangling pointer.
  if (Transform* parent = object->transform_->parent_) {
    std::erase(parent->children_, object->transform_);
    object->transform_->parent_ = nullptr;
  } else {
    DetachRoot(object);
  }
  FreeTree(object);
}

// Frees the children first, then the object. Components are unregistered while they still exist,
// since UnregisterComponent reads their phases and order.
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
  HierarchyChanged();
  GameObject* owner = component->owner_;
  // Runs before destroying_ is set, so OnDisable comes ahead of OnDestroy just as it does when a
  // whole object goes.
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
    // Copied because an OnDestroy handler may queue more requests and reallocate the vector. The
    // stored entry is blanked before the call, so the request counts as served and the final erase
    // drops it.
    PendingDestroy p = pendingDestroys_[i];
    pendingDestroys_[i].object = nullptr;
    pendingDestroys_[i].component = nullptr;
    // The target may already have died in another way, for example along with its parent earlier
    // in this pass.
    if (!p.target) continue;
    if (p.object) DestroyNow(p.object);
    if (p.component) DestroyNow(p.component);
  }
  std::erase_if(pendingDestroys_, [](const PendingDestroy& p) { return !p.target || (!p.object && !p.component); });
}

// ---- finds ----

void Runtime::AddToIndex(ObjectIndex& index, const std::string& key, GameObject* o, std::size_t& slot) {
  auto it = index.find(key);
  if (it == index.end()) it = index.emplace(key, std::vector<GameObject*>{}).first;
  // The object remembers its position in the bucket, so RemoveFromIndex can take it out without a
  // search.
  slot = it->second.size();
  it->second.push_back(o);
  HierarchyChanged();
}

void Runtime::RemoveFromIndex(ObjectIndex& index, const std::string& key, std::size_t slot,
                              std::size_t GameObject::*slotOf) {
  auto it = index.find(key);
  if (it == index.end()) return;
  auto& bucket = it->second;
  // Swap the last one into the freed place.
  bucket[slot] = bucket.back();
  bucket[slot]->*slotOf = slot;
  bucket.pop_back();
  if (bucket.empty()) index.erase(it);
  HierarchyChanged();
}

void Runtime::IndexTag(GameObject* o) {
  if (o->tag_ != kDefaultTag) AddToIndex(byTag_, o->tag_, o, o->tagSlot_);
}

// Must run while tag_ still holds the old tag, because the bucket is looked up by it.
void Runtime::UnindexTag(GameObject* o) {
  if (o->tag_ != kDefaultTag) RemoveFromIndex(byTag_, o->tag_, o->tagSlot_, &GameObject::tagSlot_);
}

// An object is visible to finds when it and all its ancestors are switched on and not being
// destroyed, and its root sits in the active or the persistent scene.
bool Runtime::FindSees(const GameObject* o) const {
  const Transform* t = o->transform_;
  for (;;) {
    if (!t->owner_->activeSelf_ || t->owner_->destroying_) return false;
    if (!t->parent_) break;
    t = t->parent_;
  }
  const Scene* scene = t->owner_->scene_;
  return scene && (scene == activeScene_.get() || scene == persistentScene_.get());
}

// Tells whether a comes before b in a depth-first walk, parents first and siblings in list order.
// It is a strict order, as std::sort needs: equal objects give false. Both are lifted to the same
// depth, then together until they are siblings, and the sibling order decides.
bool Runtime::WalkPrecedes(const GameObject* a, const GameObject* b) const {
  if (a == b) return false;
  const Transform* ta = a->transform_;
  const Transform* tb = b->transform_;
  auto depth = [](const Transform* t) {
    std::size_t d = 0;
    for (; t->parent_; t = t->parent_) ++d;
    return d;
  };
  std::size_t da = depth(ta), db = depth(tb);
  // An ancestor comes before its descendants.
  for (; da > db; --da) {
    ta = ta->parent_;
    if (ta == tb) return false;
  }
  for (; db > da; --db) {
    tb = tb->parent_;
    if (tb == ta) return true;
  }
  // Also ends when both have reached roots of different trees, since both parents are then null;
  // the scenes and their root lists decide below.
  while (ta->parent_ != tb->parent_) {
    ta = ta->parent_;
    tb = tb->parent_;
  }
  if (const Transform* parent = ta->parent_) {
    for (const Transform* c : parent->children_) {
      if (c == ta || c == tb) return c == ta;
    }
    return false;
  }
  const Scene* sa = ta->owner_->scene_;
  const Scene* sb = tb->owner_->scene_;
  // The active scene is walked before the persistent one. Callers pass only objects that FindSees
  // accepted, so these are the two scenes possible here.
  if (sa != sb) return sa == activeScene_.get();
  for (const GameObject* root : sa->roots_) {
    if (root == ta->owner_ || root == tb->owner_) return root == ta->owner_;
  }
  return false;
}

GameObject* Runtime::FirstInWalk(const ObjectIndex& index, std::string_view key, bool byTag) const {
  auto it = index.find(key);
  if (it == index.end()) return nullptr;
  const auto& bucket = it->second;
  // With 16 candidates or fewer, one pass keeps the earliest visible one. From 17 on, a walk that
  // stops at its first match replaces the pairwise comparisons, each of which may scan long
  // sibling lists.
  if (bucket.size() > kIndexedCandidates) {
    GameObject* found = nullptr;
    WalkLoaded(false, [&](const GameObject* o) {
      if ((byTag ? o->tag_ : o->name_) != key) return false;
      found = const_cast<GameObject*>(o);
      return true;
    });
    return found;
  }
  GameObject* best = nullptr;
  for (GameObject* o : bucket) {
    if (FindSees(o) && (!best || WalkPrecedes(o, best))) best = o;
  }
  return best;
}

// A plain name goes through the index; one containing a slash is a path from a root.
// "/Rig/Arm/Hand" and "Rig/Arm/Hand" both split into root "Rig" and rest "Arm/Hand". Roots sharing
// a name are tried in turn until one leads to an active object, and an empty name finds nothing.
GameObject* Runtime::Find(std::string_view name) const {
  if (name.empty()) return nullptr;
  if (name.find('/') == std::string_view::npos) return FirstInWalk(byName_, name, false);
  std::string_view path = name;
  if (path.front() == '/') path.remove_prefix(1);
  const std::size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  const Scene* const scenes[] = {activeScene_.get(), persistentScene_.get()};
  for (const Scene* scene : scenes) {
    for (GameObject* root : scene->roots_) {
      if (root->name_ != rootName) continue;
      Transform* t = root->transform_->Find(rest);
      if (t && !t->owner_->destroying_ && t->owner_->activeInHierarchy()) return t->owner_;
    }
  }
  return nullptr;
}

GameObject* Runtime::FindWithTag(std::string_view tag) const {
  if (tag == kDefaultTag) {
    GameObject* found = nullptr;
    WalkLoaded(false, [&](const GameObject* o) {
      if (o->tag_ != tag) return false;
      found = const_cast<GameObject*>(o);
      return true;
    });
    return found;
  }
  return FirstInWalk(byTag_, tag, true);
}

std::vector<GameObject*> Runtime::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  // For the default tag, end() here means "not indexed" rather than "no such objects", so it falls
  // through to the walk; any other tag missing from the index returns empty.
  auto it = tag == kDefaultTag ? byTag_.end() : byTag_.find(tag);
  if (tag != kDefaultTag && it == byTag_.end()) return out;
  if (it != byTag_.end() && it->second.size() <= kIndexedCandidates) {
    for (GameObject* o : it->second) {
      if (FindSees(o)) out.push_back(o);
    }
    std::sort(out.begin(), out.end(), [this](const GameObject* a, const GameObject* b) { return WalkPrecedes(a, b); });
    return out;
  }
  WalkLoaded(false, [&](const GameObject* o) {
    if (o->tag_ == tag) out.push_back(const_cast<GameObject*>(o));
    // Returning false keeps the walk going so that every match is collected, already in walk
    // order.
    return false;
  });
  return out;
}

// ---- scenes ----

bool Runtime::SceneExists(std::string_view name) const { return resources_->HasScene(name); }

// Only notes the name; the switch happens in ProcessSceneSwitch near the end of a frame. A later
// request replaces an earlier one, while an unknown name throws and leaves the noted one alone.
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
      // Starting from 0, progress reads 0.3, 0.6 and 0.9 after three frames. It then holds at 0.9
      // until allowSceneActivation is set, and the switch follows in that same frame.
      op->progress_ = std::min(0.9f, op->progress_ + 0.3f);
    } else if (op->allowSceneActivation) {
      op->switching_ = true;
      pendingScene_ = op->scene_;
    }
  }
}

void Runtime::ProcessSceneSwitch() {
  if (!pendingScene_) return;
  // Taken and cleared before any callback runs, so a LoadScene made from OnDestroy or Awake during
  // the switch is kept for the next frame.
  const std::string name = *pendingScene_;
  pendingScene_.reset();
  // Loaded before the old scene is torn down, so a load that throws leaves the current scene
  // standing.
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
  sceneLoaded.Invoke(name);
}

// ---- frame loop ----

void Runtime::RunStarts() {
  // Components registered by a Start handler lie beyond n and wait for the next frame.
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
  // Saves up scaled time and spends it in whole fixed steps. With a fixed step of 0.02, a frame of
  // 0.05 runs two steps and carries 0.01 over. A short frame may run none, and a long one runs as
  // many as fit.
  fixedAccumulator_ += time_.deltaTime_;
  while (fixedAccumulator_ + kTimeEpsilon >= time_.fixedDeltaTime_) {
    fixedAccumulator_ -= time_.fixedDeltaTime_;
    time_.fixedTime_ += time_.fixedDeltaTime_;
    CallComponents(ComponentPhase::FixedUpdate);
    RunSystems(SystemPhase::FixedStep);  // physics simulates, then reports contacts
  }
}

// Must run between phases only, as CallComponents relies on slot positions and a count taken at
// its start.
void Runtime::CompactComponents() {
  if (!componentsDirty_) return;
  for (auto& slots : calledIn_) std::erase_if(slots, [](const Slot& s) { return s.component == nullptr; });
  componentsDirty_ = false;
}

void Runtime::Step(double dt) {
  if (inFrame_) throw std::logic_error("Step called from inside a frame");
  RequireTime(dt, "a frame step");
  // A huge time scale can still overflow the scaled step.
  if (!std::isfinite(dt * time_.timeScale_)) {
    throw std::invalid_argument(
        fmt::format("a frame step of {} s at time scale {} is not finite", dt, time_.timeScale_));
  }
  inFrame_ = true;
  // Clears the flag on every way out, so an exception thrown by game code does not make later Step
  // calls fail as nested.
  struct FrameGuard {
    bool& flag;
    ~FrameGuard() { flag = false; }
  } guard{inFrame_};

  time_.unscaledDeltaTime_ = dt;
  time_.deltaTime_ = dt * time_.timeScale_;
  time_.time_ += time_.deltaTime_;
  time_.unscaledTime_ += dt;
  ++time_.frameCount_;
  device_.AdvanceClock(dt);  // a pinned wall clock runs with the frames, pause or not

  // The order of these phases is the engine's contract with game code; a new system joins at
  // one of the RunSystems points, never through a call hidden elsewhere.
  input_.BeginFrame();
  RunSystems(SystemPhase::AfterInput);
  RunStarts();
  RunFixedSteps();  // each fixed step: FixedUpdate, then the FixedStep systems (physics, contacts)
  CallComponents(ComponentPhase::Update);
  scheduler_.ResumePass();
  scheduler_.InvokePass();
  RunSystems(SystemPhase::AfterUpdate);  // tweens: they see this frame's Update and routines
  CallComponents(ComponentPhase::LateUpdate);
  RunSystems(SystemPhase::AfterLateUpdate);
  scheduler_.EndOfFramePass();
  ProcessDestroys();
  UpdateAsyncLoads();
  ProcessSceneSwitch();
  CompactComponents();
  RunSystems(SystemPhase::EndOfFrame);
  // Last, so the frame's preference writes, OnDestroy and scene-switch ones included, become
  // durable together: a crash loses the whole frame or nothing. (The store commits what is
  // still open when the runtime goes.)
  if (!prefs_->Commit()) log_.Error("Could not commit this frame's preference values");
}

// Runs whole frames until the unscaled clock has covered the span, so it also ends at time scale
// 0. Frames of 0.02 cover 0.05 in three. The epsilon absorbs rounding: ten steps of 0.1 add up to
// slightly less than 1.0 and should not cost an eleventh.
void Runtime::RunFor(double seconds) {
  RequireTime(seconds, "a run length");
  const double end = time_.unscaledTime_ + seconds;
  while (time_.unscaledTime_ + kTimeEpsilon < end) Step();
}

// The predicate is tested before the first frame and again after each one, so a limit of 0 tests
// it once without stepping. False means that the limit ran out while it still did not hold.
bool Runtime::RunUntil(const std::function<bool()>& pred, double limitSeconds) {
  RequireTime(limitSeconds, "a run limit");
  const double end = time_.unscaledTime_ + limitSeconds;
  while (!pred()) {
    if (time_.unscaledTime_ + kTimeEpsilon >= end) return false;
    Step();
  }
  return true;
}

// Reaches every awoken component that takes this phase, including disabled ones and those not yet
// started, unlike the update phases in CallComponents.
void Runtime::SetApplicationPaused(bool paused) {
  // A copy: handlers may add or destroy components.
  for (const Slot& s : std::vector<Slot>(calledIn_[static_cast<std::size_t>(ComponentPhase::ApplicationPause)])) {
    if (s.component && s.component->awoken_) s.component->OnApplicationPause(paused);
  }
  // A paused app may be killed without another frame: what the handlers stored is made durable now.
  if (!prefs_->Commit()) log_.Error("Could not commit the preference values stored on pause");
}

}  // namespace engine
