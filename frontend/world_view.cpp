/*
 * Draws the physics scene in flat colours through the Painter and puts health bars over it. A View
 * comes first, either from the main camera or from above with a centre and height that LevelExtent
 * can supply, and the drawing methods then read its matrix, eye and first-person flag. Draw sorts
 * colliders by the body they hang under, using the BodyOf and SideOf lookups, so that level
 * geometry takes a colour from its tag and bodies one from their side. DrawHealthBars projects
 * world points to pixels with the same View, so the bars line up with the scene when both get the
 * same one.
 */
#include "frontend/world_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/runtime.h"
#include "engine/ui/camera.h"
#include "engine/ui/graphic.h"
#include "frontend/painter.h"
#include "game/combat/aim_controls.h"
#include "game/combat/bullet_track.h"
#include "game/combat/explosion.h"
#include "kits/creature_ai/creature_registry.h"
#include "kits/creature_ai/zombie_body.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/player_input.h"
#include "kits/tactical_ai/soldier_brain.h"
#include "kits/tactical_ai/soldier_health.h"
#include "kits/tactical_ai/soldier_registry.h"

namespace korvadine::frontend {

namespace {

constexpr float kNear = 0.05f;
constexpr float kFar = 400;
constexpr float kBarHeight = 2.3f;   // metres above a body's pivot
constexpr float kBarRange = 60;      // bars further off are left out
constexpr float kScopeZoom = 4;      // a scope's magnification
constexpr float kBodyRadius = 0.3f;  // a standing body's capsule, from its feet
constexpr float kBodyHeight = 1.8f;

struct TagRow {
  const char* tag;
  engine::Color color;
};
// Level geometry by material; anything else is concrete.
constexpr TagRow kTagColors[] = {
    {"Iron", {0.45f, 0.5f, 0.58f, 1}},  {"Wood", {0.6f, 0.42f, 0.25f, 1}}, {"IceWall", {0.7f, 0.85f, 0.92f, 1}},
    {"Stone", {0.55f, 0.53f, 0.5f, 1}}, {"Sand", {0.8f, 0.72f, 0.5f, 1}},  {"Grass", {0.35f, 0.55f, 0.3f, 1}},
    {"Water", {0.25f, 0.45f, 0.7f, 1}}, {"Glass", {0.6f, 0.8f, 0.85f, 1}}, {"Metal", {0.5f, 0.52f, 0.55f, 1}},
};
// Shared fallback: TagColor returns it for a tag outside the table, and SideColor for Side::None.
constexpr engine::Color kConcrete{0.62f, 0.62f, 0.6f, 1};
constexpr engine::Color kTriggerColor{1.0f, 0.75f, 0.2f, 0.22f};
constexpr engine::Color kTracerColor{1.0f, 0.95f, 0.5f, 1};
constexpr engine::Color kExplosionColor{1.0f, 0.55f, 0.1f, 0.5f};

// The shape's centre is an offset in the collider's own axes, so it is rotated before it is added
// to the position. The matrix carries no scale; DrawShape applies the size afterwards.
glm::mat4 Place(const engine::Transform& t, const engine::ColliderShape& shape) {
  const engine::Quat rotation = t.rotation();
  return glm::translate(glm::mat4(1), t.position() + rotation * shape.center) * glm::mat4_cast(rotation);
}

// Scales a unit solid to the collider's world shape. A box uses its full size on each axis, while
// a sphere keeps its radius in size.x. A capsule has its radius in size.x and its whole height,
// caps included, in size.y.
void DrawShape(Painter& painter, const engine::Collider& collider, const engine::Color& color) {
  const engine::ColliderShape shape = collider.WorldShape();
  const glm::mat4 at = Place(collider.transform(), shape);
  switch (shape.kind) {
    case engine::ColliderShape::Kind::Box:
      painter.DrawSolid(Painter::Solid::Cube, glm::scale(at, shape.size), color);
      break;
    case engine::ColliderShape::Kind::Sphere:
      painter.DrawSolid(Painter::Solid::Sphere, glm::scale(at, glm::vec3(shape.size.x)), color);
      break;
    case engine::ColliderShape::Kind::Capsule: {
      const float r = shape.size.x;
      // The straight part between the caps: radius 0.5 and height 2 leave 1. A capsule shorter
      // than its two caps gets 0 rather than a negative length, and so looks like a sphere.
      const float body = std::max(shape.size.y - 2 * r, 0.0f);
      // The unit cylinder stands along Y; turn it onto the capsule's axis.
      glm::mat4 axis(1);
      // The quarter turn about Z lays Y along the X axis, and the one below about X lays it along
      // Z. Axis 1 needs no turn. The sign of the turn does not matter, as both ends are alike.
      if (shape.axis == 0) axis = glm::rotate(axis, glm::radians(90.0f), glm::vec3(0, 0, 1));
      if (shape.axis == 2) axis = glm::rotate(axis, glm::radians(90.0f), glm::vec3(1, 0, 0));
      const glm::mat4 along = at * axis;
      painter.DrawSolid(Painter::Solid::Cylinder, glm::scale(along, glm::vec3(r, body, r)), color);
      // The caps start from the unscaled matrix, so they stay round and their offset is in world
      // units: with a straight part of 1 they sit at -0.5 and 0.5.
      for (float end : {-0.5f, 0.5f}) {
        painter.DrawSolid(Painter::Solid::Sphere,
                          glm::scale(glm::translate(along, glm::vec3(0, end * body, 0)), glm::vec3(r)), color);
      }
      break;
    }
  }
}

}  // namespace

// Walks from the object up through its parents and stops at the nearest one with a marker
// component, so a hit box deep in a skeleton resolves to the body that owns it.
const engine::GameObject* BodyOf(const engine::GameObject& object) {
  for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
    const engine::GameObject& o = t->gameObject();
    if (o.GetComponent<kits::SoldierBrain>() || o.GetComponent<kits::ZombieBody>() ||
        o.GetComponent<kits::PlayerInput>()) {
      return &o;
    }
  }
  return nullptr;
}

Side SideOf(const engine::GameObject& object) {
  const engine::GameObject* body = BodyOf(object);
  if (!body) return Side::None;
  if (const auto* brain = body->GetComponent<kits::SoldierBrain>()) {
    return brain->side == kits::SoldierSide::Enemy ? Side::Enemy : Side::Teammate;
  }
  // BodyOf stops at just three components, so a body with neither a brain nor a ZombieBody must be
  // the player. A new kind of body has to be added in both functions, or it would be coloured as
  // the player.
  return body->GetComponent<kits::ZombieBody>() ? Side::Zombie : Side::Player;
}

engine::Color SideColor(Side side) {
  switch (side) {
    case Side::Player: return {0.95f, 0.85f, 0.2f, 1};
    case Side::Enemy: return {0.85f, 0.18f, 0.15f, 1};
    case Side::Teammate: return {0.2f, 0.45f, 0.95f, 1};
    case Side::Zombie: return {0.4f, 0.75f, 0.2f, 1};
    case Side::None: break;
  }
  return kConcrete;
}

engine::Color TagColor(const std::string& tag) {
  for (const TagRow& row : kTagColors) {
    if (tag == row.tag) return row.color;
  }
  return kConcrete;
}

// On false the view is left untouched, so the caller must not rely on it having been filled.
bool WorldView::PlayerView(engine::Runtime& runtime, float aspect, View& view) {
  engine::ui::Camera* camera = engine::ui::Camera::Main(runtime);
  if (!camera) return false;
  const engine::Transform& t = camera->transform();
  view.eye = t.position();
  const glm::mat4 look = glm::lookAtLH(view.eye, view.eye + t.forward(), t.up());
  // The kit's zoom narrows the view as a scope does.
  float degrees = camera->fieldOfView;
  const engine::GameObject* player = runtime.Find(kits::PlayerInput::kObjectName);
  const auto* hub = player ? player->GetComponent<kits::PlayerEventHub>() : nullptr;
  // The angle itself is divided: 60 degrees become 15. A missing player or hub just means no zoom.
  if (hub && hub->Zoom.Active()) degrees /= kScopeZoom;
  // Clamped after the zoom, so 2 degrees divided to 0.5 come back up to 1. The projection breaks
  // down at 0 and at 180 degrees.
  const float fov = glm::radians(std::clamp(degrees, 1.0f, 170.0f));
  // Left-handed, with depth running from -1 to 1, which is the range Project tests against.
  // Changing the projection variant means changing that test too.
  view.viewProjection = glm::perspectiveLH_NO(fov, aspect, kNear, kFar) * look;
  view.firstPerson = true;
  return true;
}

View WorldView::TopDownView(engine::Vec3 centre, float height, float aspect) {
  View view;
  view.eye = centre + engine::Vec3{0, height, 0};
  // The camera looks straight down, so Y cannot serve as its up vector; +Z does, which puts +X on
  // the right. The height must be above 0, or eye and centre coincide and there is no direction to
  // look in.
  const glm::mat4 look = glm::lookAtLH(view.eye, centre, engine::Vec3{0, 0, 1});
  // The far plane lies 100 units below the centre, however high the eye is.
  view.viewProjection = glm::perspectiveLH_NO(glm::radians(50.0f), aspect, 0.5f, height + 100) * look;
  return view;
}

void WorldView::LevelExtent(engine::Runtime& runtime, engine::Vec3& centre, float& height) {
  // The box starts inside out, so the first static collider sets both corners. If it is still
  // inside out after the loop, there was none, and a default view over the origin is used.
  engine::Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const engine::Collider* c : engine::PhysicsWorld::Of(runtime).Colliders()) {
    if (!c->gameObject().isStatic()) continue;
    const engine::Bounds b = c->bounds();
    lo = glm::min(lo, b.min());
    hi = glm::max(hi, b.max());
  }
  if (lo.x > hi.x) {
    centre = {0, 0, 0};
    height = 40;
    return;
  }
  centre = {(lo.x + hi.x) / 2, 0, (lo.z + hi.z) / 2};
  // A 50 degree view spans about 0.93 x its height.
  height = std::max(hi.x - lo.x, hi.z - lo.z) / 0.9f + 2;
}

void WorldView::Draw(engine::Runtime& runtime, const View& view) {
  painter_.SetCamera(view.viewProjection);
  const std::vector<engine::Collider*> colliders = engine::PhysicsWorld::Of(runtime).Colliders();
  // The living bodies stand as capsules; their hit boxes are drawn only once they have fallen.
  living_.clear();
  // Draws one standing body and records it in living_, which the collider pass below reads, so the
  // capsules must come first. With the pivot at the feet, the cylinder runs from 0.3 to 1.5 and
  // the caps are centred on those two heights, 1.8 in all.
  const auto capsule = [&](const engine::GameObject& body, Side side) {
    living_.push_back(&body);
    const glm::mat4 at =
        glm::translate(glm::mat4(1), body.transform().position()) * glm::mat4_cast(body.transform().rotation());
    const engine::Color color = SideColor(side);
    painter_.DrawSolid(Painter::Solid::Cylinder,
                       glm::scale(glm::translate(at, {0, kBodyHeight / 2, 0}),
                                  {kBodyRadius, kBodyHeight - 2 * kBodyRadius, kBodyRadius}),
                       color);
    for (float y : {kBodyRadius, kBodyHeight - kBodyRadius}) {
      painter_.DrawSolid(Painter::Solid::Sphere, glm::scale(glm::translate(at, {0, y, 0}), glm::vec3(kBodyRadius)),
                         color);
    }
  };
  for (const kits::SoldierBrain* brain : kits::SoldierRegistry::Of(runtime).brains()) {
    const auto* health = brain->GetComponent<kits::SoldierHealth>();
    // A soldier without a health component counts as living here, though DrawHealthBars gives it
    // no bar.
    if (health && health->dead()) continue;
    capsule(brain->gameObject(), brain->side == kits::SoldierSide::Enemy ? Side::Enemy : Side::Teammate);
  }
  for (const kits::ZombieBody* zombie : kits::CreatureRegistry::Of(runtime).bodies()) {
    if (!zombie->dead()) capsule(zombie->gameObject(), Side::Zombie);
  }
  // Solids first, so the translucent volumes blend over them.
  for (const engine::Collider* c : colliders) {
    if (c->isTrigger) continue;
    const engine::GameObject* body = BodyOf(c->gameObject());
    if (!body) {
      DrawShape(painter_, *c, TagColor(c->gameObject().tag()));
      continue;
    }
    const Side side = SideOf(*body);
    // In first person the camera sits within the player's own colliders, which would block the
    // view. A living body already has its capsule; the pointers match because BodyOf returns the
    // object that carries the brain or ZombieBody.
    if ((side == Side::Player && view.firstPerson) ||
        std::find(living_.begin(), living_.end(), body) != living_.end()) {
      continue;
    }
    const engine::Color c0 = SideColor(side);
    // What remains is the player seen from outside, in full colour, or a fallen body at half
    // brightness: an enemy's red of 0.85 becomes 0.425.
    DrawShape(painter_, *c, side == Side::Player ? c0 : engine::Color{c0.r * 0.5f, c0.g * 0.5f, c0.b * 0.5f, 1});
  }
  // A tracer runs from where the bullet started to where it is now, so it grows as the bullet
  // flies.
  for (const BulletTrack* tracer : runtime.FindObjectsOfType<BulletTrack>()) {
    painter_.DrawLine(tracer->_startPositon, tracer->transform().position(), kTracerColor);
  }
  for (const engine::Collider* c : colliders) {
    // A body's hit boxes are part of the body, not zones.
    if (!c->isTrigger || SideOf(c->gameObject()) != Side::None) continue;
    DrawShape(painter_, *c, kTriggerColor);
  }
  for (const Explosion* blast : runtime.FindObjectsOfType<Explosion>()) {
    painter_.DrawSolid(Painter::Solid::Sphere,
                       glm::scale(glm::translate(glm::mat4(1), blast->transform().position()), glm::vec3(1.5f)),
                       kExplosionColor);
  }
}

bool Project(const View& view, const engine::Vec3& world, int width, int height, engine::Vec2& screen) {
  const glm::vec4 clip = view.viewProjection * glm::vec4(world, 1);
  // For these perspective views w is the distance in front of the eye. Rejecting it near 0 avoids
  // a division by almost nothing, and points behind would otherwise come out mirrored on the
  // screen.
  if (clip.w <= 1e-4f) return false;
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  // Maps -1..1 to pixels: x = 0.5 in a window 800 wide gives 600. A point off to the side still
  // returns true, with coordinates outside the window; the return value tests depth alone.
  screen = {(ndc.x + 1) / 2 * static_cast<float>(width), (ndc.y + 1) / 2 * static_cast<float>(height)};
  return ndc.z >= -1 && ndc.z <= 1;
}

void WorldView::DrawHealthBars(engine::Runtime& runtime, const View& view, int width, int height) {
  const auto bar = [&](const engine::Vec3& at, float share, Side side) {
    // Measured from the eye, so in the view from above the camera's height counts towards the
    // limit as well.
    if (glm::distance(at, view.eye) > kBarRange) return;
    engine::Vec2 p;
    if (!Project(view, at, width, height, p)) return;
    constexpr float kWidth = 40, kHeight = 5;
    share = std::clamp(share, 0.0f, 1.0f);
    // The dark backing reaches one pixel past the bar on each side. The fill then grows from the
    // left edge: a share of 0.25 covers 10 of the 40 pixels.
    painter_.DrawRect({p.x - kWidth / 2 - 1, p.y - 1}, {p.x + kWidth / 2 + 1, p.y + kHeight + 1}, {0, 0, 0, 0.7f});
    engine::Color fill = SideColor(side);
    painter_.DrawRect({p.x - kWidth / 2, p.y}, {p.x - kWidth / 2 + kWidth * share, p.y + kHeight}, fill);
  };
  // A body that carries the game's own bar is drawn as that bar shows: where it hangs, as full as
  // its fill, and not at all while the game hides it. Others (teammates) are read from their health.
  const auto draw = [&](const engine::GameObject& body, float share, Side side) {
    const auto* slider = body.GetComponentInChildren<EnemyBloodSlider>(true);
    if (!slider) {
      bar(body.transform().position() + engine::Vec3{0, kBarHeight, 0}, share, side);
      return;
    }
    const engine::Transform* holder = slider->transform().parent();
    // A hidden holder means no bar at all, not a fall back to the plain one above the body.
    if (holder && !holder->gameObject().activeInHierarchy()) return;
    const engine::ui::Image* fill = slider->_bloodSlideImg.get();  // taken when the slider starts
    bar(slider->transform().position(), fill ? fill->fillAmount() : share, side);
  };
  for (const kits::SoldierBrain* brain : kits::SoldierRegistry::Of(runtime).brains()) {
    const auto* health = brain->GetComponent<kits::SoldierHealth>();
    if (!health || health->dead()) continue;
    // A maximum of 0 or less gives an empty bar instead of a division by zero; the zombies below
    // are guarded the same way.
    draw(brain->gameObject(), health->maxHealth > 0 ? health->health / health->maxHealth : 0,
         brain->side == kits::SoldierSide::Enemy ? Side::Enemy : Side::Teammate);
  }
  for (const kits::ZombieBody* zombie : kits::CreatureRegistry::Of(runtime).bodies()) {
    if (zombie->dead()) continue;
    draw(zombie->gameObject(),
         zombie->startingHealth > 0
             ? static_cast<float>(zombie->currentHealth) / static_cast<float>(zombie->startingHealth)
             : 0,
         Side::Zombie);
  }
}

}  // namespace korvadine::frontend
