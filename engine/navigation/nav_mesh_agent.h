#pragma once

#include <cstddef>
#include <limits>
#include <vector>

#include "engine/math.h"
#include "engine/navigation/nav_path.h"
#include "engine/object.h"

namespace engine {

class NavigationSystem;

// Walks its object along paths over the active scene's walkable grid. The navigation system moves
// it once a frame, after Update: paths asked for this frame are found then (pathPending until
// then), the body steps toward its next corner at `speed`, turns toward its heading at
// `angularSpeed` and keeps apart from other agents. Only x and z are driven; the body keeps its
// height. A body moved by someone else is taken where it stands and its path found again.
// Switching the agent off drops its path; switched on again it starts from where the body is.
// One that makes no headway for half a second (a passage too narrow for two) walks through the
// others for a second.
class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;           // metres per second
  float angularSpeed = 120.0f;  // degrees per second
  float acceleration = 8.0f;    // metres per second squared; 0 or less: full speed at once
  float stoppingDistance = 0.0f;
  float radius = 0.5f;  // for keeping apart from other agents
  bool autoBraking = true;
  bool updateRotation = true;
  bool isStopped = false;  // keeps the path but brings the body to rest

  // Asks for a path; false (and nothing asked) while the agent is off or there is no grid.
  bool SetDestination(const Vec3& target);
  // Moves the body to the walkable point nearest `position` (keeping its height) and drops its
  // speed; a destination it had is found again from there. False without a grid or while off.
  bool Warp(const Vec3& position);
  void ResetPath();

  const Vec3& destination() const { return destination_; }
  bool pathPending() const { return pending_; }
  bool hasPath() const { return !path_.corners.empty(); }
  NavPathStatus pathStatus() const { return path_.status; }
  const std::vector<Vec3>& corners() const { return path_.corners; }
  // Along the path from the body to its end; infinite while a path is pending, 0 without one.
  float remainingDistance() const;
  const Vec3& velocity() const { return velocity_; }
  // The corner the body is heading for; its own position without a path.
  Vec3 steeringTarget() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;

  NavigationSystem* system_ = nullptr;  // set while enabled; the system outlives every component
  Vec3 destination_{0, 0, 0};
  bool hasDestination_ = false;
  bool pending_ = false;
  NavPath path_;
  std::size_t corner_ = 0;  // index of the corner being walked to
  Vec3 velocity_{0, 0, 0};
  Vec3 placed_{0, 0, 0};  // where the system last put the body
  bool placedKnown_ = false;
  float remaining_ = 0;
  bool arrived_ = false;  // at rest at the path's end
  // Progress over the last window; a body that made too little pushes through the others for a
  // while, so two meeting in a passage too narrow to pass cannot hold each other up for ever.
  float stuckClock_ = 0;
  float stuckMark_ = std::numeric_limits<float>::infinity();
  float passThrough_ = 0;
};

}  // namespace engine
