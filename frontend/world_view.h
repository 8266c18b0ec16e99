#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/math.h"

namespace engine {
class Runtime;
class GameObject;
}  // namespace engine

namespace korvadine::frontend {

class Painter;

// Where the world is seen from this frame.
struct View {
  glm::mat4 viewProjection{1};
  engine::Vec3 eye{0, 0, 0};
  bool firstPerson = false;  // the player's own body is left out
};

// Who a body fights for, by the colour it is drawn in.
enum class Side { None, Player, Enemy, Teammate, Zombie };

// The side of the body `object` belongs to (itself or a parent), None for the level.
Side SideOf(const engine::GameObject& object);
// The object carrying that body (its brain, creature or player input); null for the level.
const engine::GameObject* BodyOf(const engine::GameObject& object);
engine::Color SideColor(Side side);
// The flat colour of a piece of level geometry, by its tag.
engine::Color TagColor(const std::string& tag);

// The 3D scene as the physics world holds it: every collider of the level shaded by its tag,
// triggers as translucent volumes, each living soldier and zombie as a capsule in its side's
// colour (a fallen one as its hit boxes, darker), tracers as lines and explosions as flashes;
// then, over it, a health bar above each living body.
class WorldView {
 public:
  explicit WorldView(Painter& painter) : painter_(painter) {}

  // The main camera's view, its field of view narrowed four times while the player's scope is up;
  // false without a camera.
  static bool PlayerView(engine::Runtime& runtime, float aspect, View& view);
  // From above the level's middle, `height` metres up, north at the top.
  static View TopDownView(engine::Vec3 centre, float height, float aspect);
  // The middle of the level's static geometry and a height that shows all of it.
  static void LevelExtent(engine::Runtime& runtime, engine::Vec3& centre, float& height);

  void Draw(engine::Runtime& runtime, const View& view);
  // In screen pixels; call inside the painter's overlay.
  void DrawHealthBars(engine::Runtime& runtime, const View& view, int width, int height);

 private:
  Painter& painter_;
  std::vector<const engine::GameObject*> living_;  // scratch of one frame
};

// The screen point (pixels, origin lower left) of a world point; false behind the camera.
bool Project(const View& view, const engine::Vec3& world, int width, int height, engine::Vec2& screen);

}  // namespace korvadine::frontend
