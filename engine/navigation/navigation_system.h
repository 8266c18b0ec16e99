#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/listeners.h"
#include "engine/navigation/nav_grid.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_path.h"
#include "engine/system.h"

namespace engine {

class Runtime;

// The active scene's walkable grid and the agents walking it, one per runtime. The grid is baked
// again from the scene's static colliders whenever a scene loads (or on Rebuild()); Bake() sets it
// from an explicit input instead. Agents move after Update, in the order they were switched on.
class NavigationSystem final : public System {
 public:
  explicit NavigationSystem(Runtime& runtime);
  ~NavigationSystem() override;

  // Used by the next bake.
  NavBakeSettings settings;
  // Cells the frame's path searches may expand between them; requests past it stay pending to the
  // next frame. The first request of a frame always runs, so every request is served in time.
  std::size_t searchCellsPerFrame = 8000;

  // Throws std::invalid_argument for input NavGrid::Bake refuses; the grid is then left as it was.
  void Bake(const NavBakeInput& input);
  // Bakes from the loaded scenes' static colliders now (static geometry added after a load is
  // seen from the next rebuild). A map the grid cannot hold is logged and leaves no grid.
  void Rebuild();
  // Null while there is no walkable cell.
  const NavGrid* grid();
  // A path found now, for code that wants one without an agent. Invalid without a grid.
  NavPath FindPath(const Vec3& from, const Vec3& to);
  // The walkable point nearest `p` (itself when it stands on an open cell; at floor height), if
  // one lies within `maxDistance` in x and z.
  std::optional<Vec3> SamplePosition(const Vec3& p, float maxDistance);
  // Whether a body could walk the straight line (false without a grid).
  bool LineWalkable(const Vec3& from, const Vec3& to);
  // A walkable point within `radius` of `center` that can be reached from it, drawn from the
  // runtime's random numbers (a bounded number of draws); none when no draw lands on one.
  std::optional<Vec3> RandomPointNear(const Vec3& center, float radius);

  std::size_t agentCount() const;

  void AfterUpdate() override;

 private:
  friend class NavMeshAgent;
  struct Body {
    NavMeshAgent* agent;
    Vec3 pos;      // x and z as they move this frame; y kept
    Vec3 start;    // where the frame began
    Vec3 steer;    // wanted velocity from the path, before keeping apart
    bool arrived;  // within stopping distance of the path's end
  };

  void Add(NavMeshAgent& agent);
  void Remove(NavMeshAgent& agent);
  void GridChanged();
  void SceneLoaded();
  void FindPaths();
  void Steer(float dt);
  struct Near {
    std::uint64_t key;  // bucket row, then column
    std::uint32_t body;
  };
  // Buckets the bodies by where the frame began, for finding those within reach of each other.
  void IndexBodies();
  template <class Fn>
  void ForNear(std::size_t body, Fn&& fn) const;
  std::int32_t Bucket(float v) const;
  static std::uint64_t BucketKey(std::int32_t x, std::int32_t z);
  void Move(Body& body, float dt);
  void KeepApart();
  void Place(Body& body, float dt);
  Vec3 SlideOnGrid(const Vec3& from, const Vec3& to) const;
  static void UpdateRemaining(NavMeshAgent& agent, const Vec3& pos);

  Runtime& runtime_;
  NavGrid grid_;
  bool gridDirty_ = true;  // not baked since the system was made or a scene came in
  NavPathFinder finder_;
  std::vector<NavMeshAgent*> agents_;  // switched on, in that order; null slots compacted each frame
  std::vector<Body> bodies_;           // scratch of one frame
  std::vector<Near> near_;             // bodies_ by bucket, sorted
  float bucketSize_ = 1;
  ListenerId sceneLoaded_;  // removed with this system: the runtime's list outlives it
};

// Registers NavMeshAgent with its fields; the app calls it with the other registrations.
void RegisterNavigationTypes();

}  // namespace engine
