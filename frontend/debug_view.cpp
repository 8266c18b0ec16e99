/*
 * Draws the agents' knowledge in one pass over the world, through the painter it was given. The
 * camera is set first because the painter's later line and solid calls use it; then come grid
 * cells, agent paths, soldiers' sight lines and cover, and the level markers. Crosses are gathered
 * as point pairs and sent in batches of one colour, while paths and sight lines go out one by one.
 */
#include "frontend/debug_view.h"

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/navigation/nav_grid.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/navigation_system.h"
#include "engine/runtime.h"
#include "frontend/painter.h"
#include "frontend/world_view.h"
#include "game/match/spawn_markers.h"
#include "kits/fpc/player_input.h"
#include "kits/tactical_ai/soldier_brain.h"
#include "kits/tactical_ai/soldier_registry.h"

namespace korvadine::frontend {

namespace {

constexpr engine::Color kCellColor{0.2f, 0.9f, 0.4f, 0.5f};
constexpr engine::Color kPathColor{0.3f, 0.8f, 1.0f, 1};
constexpr engine::Color kSightColor{1.0f, 0.3f, 0.3f, 1};
constexpr engine::Color kCoverColor{0.9f, 0.3f, 1.0f, 0.8f};
constexpr float kLift = 0.05f;  // drawn just above the floor so it is not hidden in it

// Pairs a tag with its colour, so a new kind of marker needs just a new row in kMarkers.
struct MarkerRow {
  std::string_view tag;
  engine::Color color;
};
constexpr MarkerRow kMarkers[] = {
    {kSpawnTag, {1, 0.2f, 0.2f, 0.8f}},         {kTeamerSpawnTag, {0.2f, 0.4f, 1, 0.8f}},
    {kZombieAreaTag, {0.4f, 0.8f, 0.2f, 0.8f}}, {kZombieBossTag, {1, 0.5f, 0, 0.8f}},
    {kC4DefusePointTag, {1, 0.8f, 0, 0.8f}},    {kPlayerPositionTag, {1, 1, 0.3f, 0.8f}},
};

// Appends two segments, one along x and one along z, as four points. DrawLines reads points in
// pairs, so whatever is added to `lines` must keep the count even.
void GroundCross(std::vector<engine::Vec3>& lines, const engine::Vec3& at, float size) {
  lines.insert(lines.end(), {at - engine::Vec3{size, 0, 0}, at + engine::Vec3{size, 0, 0},
                             at - engine::Vec3{0, 0, size}, at + engine::Vec3{0, 0, size}});
}

}  // namespace

void DebugView::Draw(engine::Runtime& runtime, const View& view) {
  painter_.SetCamera(view.viewProjection);
  auto& navigation = runtime.GetOrCreate<engine::NavigationSystem>();
  if (const engine::NavGrid* grid = navigation.grid()) {
    // The arms reach a fifth of a cell each way: a 0.5 cell gets a cross 0.2 wide, which leaves
    // gaps between neighbours.
    const float mark = grid->cellSize() * 0.2f;
    std::vector<engine::Vec3> lines;
    for (int z = 0; z < grid->height(); ++z) {
      for (int x = 0; x < grid->width(); ++x) {
        const engine::NavCell cell{x, z};
        if (grid->Walkable(cell)) GroundCross(lines, grid->CellCenter(cell) + engine::Vec3{0, kLift, 0}, mark);
      }
    }
    painter_.DrawLines(lines, kCellColor);
  }
  for (const engine::NavMeshAgent* agent : runtime.FindObjectsOfType<engine::NavMeshAgent>()) {
    // The path starts at the agent's present position and runs corner to corner; an agent without
    // corners draws nothing.
    engine::Vec3 from = agent->transform().position();
    for (const engine::Vec3& corner : agent->corners()) {
      painter_.DrawLine(from + engine::Vec3{0, kLift, 0}, corner + engine::Vec3{0, kLift, 0}, kPathColor);
      from = corner;
    }
  }
  const engine::GameObject* player = runtime.Find(kits::PlayerInput::kObjectName);
  for (const kits::SoldierBrain* brain : kits::SoldierRegistry::Of(runtime).brains()) {
    const engine::Vec3 eye = brain->transform().position() + engine::Vec3{0, 1.6f, 0};
    // The sight line needs a player to end on, so it is skipped when none is found.
    if (player && brain->side == kits::SoldierSide::Enemy && brain->mode() == kits::SoldierBrain::Mode::Engage) {
      painter_.DrawLine(eye, player->transform().position(), kSightColor);
    }
    // The scale applies before the move: a cube of side 0.5 centred 0.25 above the cover point
    // rests its base on it.
    if (brain->coverPoint()) {
      painter_.DrawSolid(
          Painter::Solid::Cube,
          glm::scale(glm::translate(glm::mat4(1), *brain->coverPoint() + engine::Vec3{0, 0.25f, 0}), glm::vec3(0.5f)),
          kCoverColor);
    }
  }
  // One batch per tag, since DrawLines takes a single colour; a tag with no markers leaves an
  // empty list, which DrawLines ignores.
  for (const MarkerRow& row : kMarkers) {
    std::vector<engine::Vec3> lines;
    for (const engine::GameObject* marker : runtime.FindGameObjectsWithTag(row.tag)) {
      const engine::Vec3 at = marker->transform().position();
      // A pole 3 high makes the marker visible from afar, with a cross at its foot.
      lines.insert(lines.end(), {at, at + engine::Vec3{0, 3, 0}});
      GroundCross(lines, at + engine::Vec3{0, kLift, 0}, 0.6f);
    }
    painter_.DrawLines(lines, row.color);
  }
}

}  // namespace korvadine::frontend
