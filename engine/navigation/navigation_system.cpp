#include "engine/navigation/navigation_system.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/navigation/nav_scene_source.h"
#include "engine/runtime.h"
#include "engine/types.h"

namespace engine {

namespace {

// A body further than this from where the system left it was moved by someone else.
constexpr float kMovedAway = 1e-3f;
// Corners closer than this count as reached.
constexpr float kReach = 1e-3f;
// Agents start keeping apart at this many times the sum of their radii.
constexpr float kSeparationReach = 2.0f;
constexpr float kMinTurnSpeed = 0.05f;
// Headway is judged over this many seconds; less than this share of the distance full speed would
// cover counts as held up, and the body then walks through the others for kPassThrough seconds.
constexpr float kStuckWindow = 0.5f;
constexpr float kStuckProgress = 0.25f;
constexpr float kPassThrough = 1.0f;

float GroundLength(const Vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
Vec3 FlatXZ(const Vec3& v) { return {v.x, 0, v.z}; }

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  if (len <= maxDelta || len < 1e-6f) return target;
  return current + d * (maxDelta / len);
}

Vec3 ClampLength(const Vec3& v, float maxLength) {
  const float len = glm::length(v);
  return len > maxLength && len > 0 ? v * (maxLength / len) : v;
}

float WrapDegrees(float d) {
  d = std::fmod(d + 180.0f, 360.0f);
  if (d < 0) d += 360.0f;
  return d - 180.0f;
}

}  // namespace

NavigationSystem::NavigationSystem(Runtime& runtime)
    : runtime_(runtime), sceneLoaded_(runtime_.sceneLoaded.Add([this](const std::string&) { SceneLoaded(); })) {}

NavigationSystem::~NavigationSystem() {
  runtime_.sceneLoaded.Remove(sceneLoaded_);
  for (NavMeshAgent* a : agents_) {
    if (a) a->system_ = nullptr;
  }
}

void NavigationSystem::Bake(const NavBakeInput& input) {
  grid_ = NavGrid::Bake(input, settings);
  gridDirty_ = false;
  GridChanged();
}

void NavigationSystem::Rebuild() {
  gridDirty_ = false;
  try {
    grid_ = NavGrid::Bake(CollectStaticColliders(runtime_), settings);
  } catch (const std::invalid_argument& e) {
    grid_ = NavGrid();
    runtime_.log().Errorf("Navigation grid of scene '{}' not baked: {}", runtime_.activeScene().name(), e.what());
  }
  GridChanged();
}

const NavGrid* NavigationSystem::grid() {
  if (gridDirty_) Rebuild();
  return grid_.walkableCount() > 0 ? &grid_ : nullptr;
}

NavPath NavigationSystem::FindPath(const Vec3& from, const Vec3& to) {
  const NavGrid* g = grid();
  if (!g) return {};
  return finder_.Find(*g, from, to);
}

std::optional<Vec3> NavigationSystem::SamplePosition(const Vec3& p, float maxDistance) {
  const NavGrid* g = grid();
  if (!g || !std::isfinite(p.x) || !std::isfinite(p.z)) return std::nullopt;
  if (g->Walkable(g->CellAt(p))) return Vec3{p.x, g->floorY(), p.z};
  const std::optional<NavCell> cell = g->NearestWalkable(p);
  if (!cell) return std::nullopt;
  const Vec3 at = g->CellCenter(*cell);
  if (GroundLength(at - p) > maxDistance) return std::nullopt;
  return at;
}

bool NavigationSystem::LineWalkable(const Vec3& from, const Vec3& to) {
  const NavGrid* g = grid();
  return g && g->LineWalkable(from, to);
}

std::optional<Vec3> NavigationSystem::RandomPointNear(const Vec3& center, float radius) {
  constexpr int kDraws = 30;
  const NavGrid* g = grid();
  if (!g || !std::isfinite(center.x) || !std::isfinite(center.z) || !(radius >= 0)) return std::nullopt;
  const std::optional<NavCell> home = g->NearestWalkable(center);
  if (!home) return std::nullopt;
  const std::int32_t region = g->Region(*home);
  Random& random = runtime_.random();
  for (int i = 0; i < kDraws; ++i) {
    // Uniform over the disc: the square root spreads draws evenly by area.
    const float angle = random.Range(0.0f, 6.2831853f);
    const float dist = radius * std::sqrt(random.Range(0.0f, 1.0f));
    const Vec3 p{center.x + dist * std::sin(angle), g->floorY(), center.z + dist * std::cos(angle)};
    if (g->OnMap(p) && g->Region(g->CellAt(p)) == region) return p;
  }
  return std::nullopt;
}

std::size_t NavigationSystem::agentCount() const {
  return static_cast<std::size_t>(std::count_if(agents_.begin(), agents_.end(), [](auto* a) { return a != nullptr; }));
}

void NavigationSystem::Add(NavMeshAgent& agent) {
  agent.system_ = this;
  agents_.push_back(&agent);
}

void NavigationSystem::Remove(NavMeshAgent& agent) {
  // Left null: the list may be walked when this happens; compacted at the next frame.
  for (NavMeshAgent*& a : agents_) {
    if (a == &agent) a = nullptr;
  }
  agent.system_ = nullptr;
}

void NavigationSystem::GridChanged() {
  for (NavMeshAgent* a : agents_) {
    if (!a) continue;
    a->path_ = {};
    a->corner_ = 0;
    a->pending_ = a->hasDestination_;
  }
}

void NavigationSystem::SceneLoaded() { Rebuild(); }

void NavigationSystem::AfterUpdate() {
  std::erase(agents_, nullptr);
  bodies_.clear();
  for (NavMeshAgent* a : agents_) {
    if (!a->isActiveAndEnabled()) continue;
    const Vec3 pos = a->transform().position();
    if (a->placedKnown_ && GroundLength(pos - a->placed_) > kMovedAway) {
      // Put somewhere else: walk on from there.
      a->velocity_ = {0, 0, 0};
      a->path_ = {};
      a->pending_ = a->hasDestination_;
    }
    bodies_.push_back({a, pos, pos, {0, 0, 0}, false});
  }
  FindPaths();
  const float dt = static_cast<float>(runtime_.time().deltaTime());
  if (dt > 0) {
    Steer(dt);
    for (Body& b : bodies_) Move(b, dt);
    KeepApart();
  }
  for (Body& b : bodies_) {
    NavMeshAgent& a = *b.agent;
    if (dt > 0) Place(b, dt);
    UpdateRemaining(a, b.pos);
    a.placed_ = a.transform().position();
    a.placedKnown_ = true;
  }
}

void NavigationSystem::FindPaths() {
  std::size_t spent = 0;
  const NavGrid* g = nullptr;
  bool gridRead = false;
  for (Body& b : bodies_) {
    NavMeshAgent& a = *b.agent;
    if (!a.pending_) continue;
    if (spent >= searchCellsPerFrame) break;
    if (!gridRead) {
      g = grid();
      gridRead = true;
    }
    if (!g) break;  // stays pending until a grid comes
    a.pending_ = false;
    a.path_ = finder_.Find(*g, b.pos, a.destination_);
    a.arrived_ = false;
    a.stuckClock_ = 0;
    a.stuckMark_ = std::numeric_limits<float>::infinity();
    spent += std::max<std::size_t>(finder_.lastExpansions(), 1);
    a.corner_ = 1;
    if (a.path_.status == NavPathStatus::Invalid) a.path_ = {};
  }
}

void NavigationSystem::Steer(float dt) {
  // Wanted velocity along the path.
  for (Body& b : bodies_) {
    NavMeshAgent& a = *b.agent;
    b.steer = {0, 0, 0};
    b.arrived = false;
    a.passThrough_ = std::max(0.0f, a.passThrough_ - dt);
    if (a.path_.corners.empty() || a.isStopped || a.pending_) {
      a.stuckClock_ = 0;
      a.stuckMark_ = std::numeric_limits<float>::infinity();
      continue;
    }
    const auto& corners = a.path_.corners;
    // The last corner is never passed: the body stays bound to the path's end.
    while (a.corner_ + 1 < corners.size() && GroundLength(corners[a.corner_] - b.pos) < kReach) ++a.corner_;
    UpdateRemaining(a, b.pos);
    const float left = a.remaining_ - a.stoppingDistance;
    // Once there it stays at rest until pushed off by more than its radius, so a crowd round one
    // goal settles instead of jostling for the spot.
    if (left <= (a.arrived_ ? a.radius : 0.0f)) {
      a.arrived_ = true;
      b.arrived = true;
      a.stuckClock_ = 0;
      a.stuckMark_ = std::numeric_limits<float>::infinity();
      continue;
    }
    float cap = a.speed;
    if (a.autoBraking && a.acceleration > 0) cap = std::min(cap, std::sqrt(2.0f * a.acceleration * left));
    a.arrived_ = false;
    const Vec3 toCorner = FlatXZ(corners[a.corner_] - b.pos);
    const float d = glm::length(toCorner);
    if (d > 0) b.steer = toCorner * (cap / d);
    a.stuckClock_ += dt;
    if (a.stuckClock_ >= kStuckWindow) {
      if (a.stuckMark_ - a.remaining_ < kStuckProgress * cap * a.stuckClock_) {
        // Held up by others or pushed off its line against a wall: through them, on a fresh path.
        a.passThrough_ = kPassThrough;
        a.pending_ = a.hasDestination_;
      }
      a.stuckMark_ = a.remaining_;
      a.stuckClock_ = 0;
    }
  }
  // Keeping apart: a push away from every agent in reach, and a turn to the right of one ahead so
  // two walking at each other pass instead of pushing head on. Read from where the frame began,
  // so the outcome does not depend on the order agents are moved in.
  IndexBodies();
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    Body& b = bodies_[i];
    NavMeshAgent& a = *b.agent;
    Vec3 push{0, 0, 0};
    const float wantSpeed = GroundLength(b.steer);
    const Vec3 heading = wantSpeed > 0 ? b.steer / wantSpeed : Vec3{0, 0, 0};
    ForNear(i, [&](std::size_t j) {
      const Body& o = bodies_[j];
      if (a.passThrough_ > 0) return;
      const float reach = kSeparationReach * (a.radius + o.agent->radius);
      Vec3 away = FlatXZ(b.start - o.start);
      const float dist = glm::length(away);
      if (dist >= reach) return;
      // Two on one spot part along x, the earlier switched on to the right.
      away = dist > 1e-4f ? away / dist : Vec3{i < j ? 1.0f : -1.0f, 0, 0};
      const float w = (reach - dist) / reach;
      push += away * w;
      if (glm::dot(heading, -away) > 0.5f) push += Vec3{heading.z, 0, -heading.x} * w;
    });
    Vec3 want = b.steer + ClampLength(push, 1.0f) * a.speed;
    want = ClampLength(want, a.speed);
    // Arrived, it stops on the spot rather than coasting past.
    const bool now = b.arrived || a.acceleration <= 0;
    a.velocity_ = now ? want : MoveTowards(a.velocity_, want, a.acceleration * dt);
    a.velocity_.y = 0;
  }
}

void NavigationSystem::Move(Body& b, float dt) {
  NavMeshAgent& a = *b.agent;
  const Vec3 step = a.velocity_ * dt;
  Vec3 next = b.pos + step;
  if (!a.path_.corners.empty() && a.corner_ < a.path_.corners.size() && !a.isStopped) {
    const Vec3& corner = a.path_.corners[a.corner_];
    if (GroundLength(corner - b.pos) <= GroundLength(step)) {  // reached this frame: do not overshoot it
      next = {corner.x, b.pos.y, corner.z};
    }
  }
  b.pos = SlideOnGrid(b.pos, next);
}

void NavigationSystem::KeepApart() {
  // Where steering left two bodies overlapping (a crowded corner, one standing on a goal), each
  // gives way by half, as far as the grid lets it.
  // Pairs are found from where the frame began; a frame's step is far shorter than the buckets.
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    ForNear(i, [&](std::size_t j) {
      if (j < i) return;  // each pair once
      Body& p = bodies_[i];
      Body& q = bodies_[j];
      if (p.agent->passThrough_ > 0 || q.agent->passThrough_ > 0) return;
      const float minDist = p.agent->radius + q.agent->radius;
      Vec3 away = FlatXZ(p.pos - q.pos);
      const float dist = glm::length(away);
      if (dist >= minDist) return;
      away = dist > 1e-4f ? away / dist : Vec3{1, 0, 0};
      const Vec3 half = away * (0.5f * (minDist - dist));
      p.pos = SlideOnGrid(p.pos, p.pos + half);
      q.pos = SlideOnGrid(q.pos, q.pos - half);
    });
  }
}

void NavigationSystem::IndexBodies() {
  float widest = 0;
  for (const Body& b : bodies_) widest = std::max(widest, b.agent->radius);
  // A bucket spans the reach of the widest pair, so every body in reach is in the 3 x 3 around one.
  bucketSize_ = std::max(kSeparationReach * 2.0f * widest, 1e-3f);
  near_.clear();
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    const Vec3& p = bodies_[i].start;
    near_.push_back({BucketKey(Bucket(p.x), Bucket(p.z)), static_cast<std::uint32_t>(i)});
  }
  std::sort(near_.begin(), near_.end(),
            [](const Near& a, const Near& b) { return a.key != b.key ? a.key < b.key : a.body < b.body; });
}

std::int32_t NavigationSystem::Bucket(float v) const {
  const float cell = std::floor(v / bucketSize_);
  // Far-off or non-finite bodies share the outermost buckets rather than overflow.
  return static_cast<std::int32_t>(std::clamp(std::isfinite(cell) ? cell : 0.0f, -1e6f, 1e6f));
}

std::uint64_t NavigationSystem::BucketKey(std::int32_t x, std::int32_t z) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(z) ^ 0x80000000u) << 32 |
         (static_cast<std::uint32_t>(x) ^ 0x80000000u);
}

void NavigationSystem::Place(Body& b, float dt) {
  NavMeshAgent& a = *b.agent;
  Transform& t = a.transform();
  t.SetPosition({b.pos.x, b.start.y, b.pos.z});
  if (a.updateRotation && GroundLength(a.velocity_) > kMinTurnSpeed) {
    const Vec3 f = t.forward();
    const float yaw = glm::degrees(std::atan2(f.x, f.z));
    const float want = glm::degrees(std::atan2(a.velocity_.x, a.velocity_.z));
    const float maxTurn = std::max(0.0f, a.angularSpeed) * dt;
    const float turn = std::clamp(WrapDegrees(want - yaw), -maxTurn, maxTurn);
    t.SetRotation(AngleAxis(yaw + turn, kUp));
  }
}

template <class Fn>
void NavigationSystem::ForNear(std::size_t i, Fn&& fn) const {
  const Vec3& p = bodies_[i].start;
  const std::int32_t bx = Bucket(p.x);
  const std::int32_t bz = Bucket(p.z);
  for (std::int32_t z = bz - 1; z <= bz + 1; ++z) {
    // Keys order rows, then columns: one row's three buckets are one run.
    const Near lo{BucketKey(bx - 1, z), 0};
    auto it =
        std::lower_bound(near_.begin(), near_.end(), lo, [](const Near& a, const Near& b) { return a.key < b.key; });
    const std::uint64_t hi = BucketKey(bx + 1, z);
    for (; it != near_.end() && it->key <= hi; ++it) {
      if (it->body != i) fn(static_cast<std::size_t>(it->body));
    }
  }
}

Vec3 NavigationSystem::SlideOnGrid(const Vec3& from, const Vec3& to) const {
  if (grid_.walkableCount() == 0 || gridDirty_) return to;
  // A step longer than half a cell (a long frame) could jump a thin wall: its whole line must be open.
  const float longStep = 0.5f * grid_.cellSize();
  const auto open = [&](const Vec3& p) {
    if (!grid_.Walkable(grid_.CellAt(p))) return false;
    return GroundLength(p - from) <= longStep || grid_.LineWalkable(from, p);
  };
  // A body standing in an obstacle (warped or spawned there) may walk out of it.
  if (!grid_.Walkable(grid_.CellAt(from)) || open(to)) return to;
  if (const Vec3 x{to.x, to.y, from.z}; open(x)) return x;
  if (const Vec3 z{from.x, to.y, to.z}; open(z)) return z;
  return from;
}

void NavigationSystem::UpdateRemaining(NavMeshAgent& a, const Vec3& pos) {
  const auto& corners = a.path_.corners;
  if (corners.empty() || a.corner_ >= corners.size()) {
    a.remaining_ = corners.empty() ? 0.0f : GroundLength(corners.back() - pos);
    return;
  }
  float total = GroundLength(corners[a.corner_] - pos);
  for (std::size_t i = a.corner_ + 1; i < corners.size(); ++i) total += GroundLength(corners[i] - corners[i - 1]);
  a.remaining_ = total;
}

// ---- NavMeshAgent ----

bool NavMeshAgent::SetDestination(const Vec3& target) {
  if (!system_ || !std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) return false;
  const NavGrid* g = system_->grid();
  if (!g) return false;
  // A goal that moved within sight of the path's last turn (a chaser's target stepping about)
  // moves the path's end instead of costing a new search.
  if (hasDestination_ && !pending_ && path_.status == NavPathStatus::Complete && path_.corners.size() >= 2 &&
      g->Region(g->CellAt(target)) != NavGrid::kNoRegion &&
      g->Region(g->CellAt(target)) == g->Region(g->CellAt(path_.corners.back())) &&
      g->LineWalkable(path_.corners[path_.corners.size() - 2], target)) {
    destination_ = target;
    path_.corners.back() = {target.x, g->floorY(), target.z};
    arrived_ = false;  // walk on to the new end
    return true;
  }
  destination_ = target;
  hasDestination_ = true;
  pending_ = true;
  return true;
}

bool NavMeshAgent::Warp(const Vec3& position) {
  if (!system_) return false;
  const NavGrid* g = system_->grid();
  if (!g) return false;
  const std::optional<NavCell> cell = g->NearestWalkable(position);
  if (!cell) return false;
  Vec3 at = position;
  if (!g->Walkable(g->CellAt(position))) {
    const Vec3 c = g->CellCenter(*cell);
    at = {c.x, position.y, c.z};
  }
  transform().SetPosition(at);
  placed_ = at;
  placedKnown_ = true;
  velocity_ = {0, 0, 0};
  path_ = {};
  corner_ = 0;
  pending_ = hasDestination_;
  return true;
}

void NavMeshAgent::ResetPath() {
  path_ = {};
  corner_ = 0;
  pending_ = false;
  hasDestination_ = false;
  remaining_ = 0;
}

float NavMeshAgent::remainingDistance() const {
  if (pending_) return std::numeric_limits<float>::infinity();
  return remaining_;
}

Vec3 NavMeshAgent::steeringTarget() const {
  if (corner_ < path_.corners.size()) return path_.corners[corner_];
  if (!path_.corners.empty()) return path_.corners.back();
  return transform().position();
}

void NavMeshAgent::OnEnable() { runtime().GetOrCreate<NavigationSystem>().Add(*this); }

void NavMeshAgent::OnDisable() {
  if (system_) system_->Remove(*this);
  // Back on, it starts afresh from wherever the body then stands.
  ResetPath();
  velocity_ = {0, 0, 0};
  placedKnown_ = false;
}

void RegisterNavigationTypes() {
  TypeRegistry::Get()
      .Component<NavMeshAgent>("NavMeshAgent")
      .Field("speed", &NavMeshAgent::speed)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("radius", &NavMeshAgent::radius)
      .Field("autoBraking", &NavMeshAgent::autoBraking)
      .Field("updateRotation", &NavMeshAgent::updateRotation)
      .Field("isStopped", &NavMeshAgent::isStopped);
}

}  // namespace engine
