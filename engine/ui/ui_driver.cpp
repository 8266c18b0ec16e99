/*
 * Finds what a finger would reach on screen and sends it the events of a tap, drag or edit.
 * Raycasting picks the topmost graphic at a point, and the press goes to the nearest object from
 * there upwards with an enabled handler. The path-based drivers first look the object up, check
 * that it is usable, and make sure nothing over it takes the press. Handlers may destroy objects
 * while events are being sent, so the senders hold a Ref and test it between events.
 */
#include "engine/ui/ui_driver.h"

#include <algorithm>
#include <compare>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "engine/runtime.h"
#include "engine/ui/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"

namespace engine::ui {

namespace {

// Looks at the canvases on the object and on each ancestor, so one disabled outer canvas hides
// what sits under an enabled nested one.
bool UnderDisabledCanvas(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    for (const Canvas* canvas : t->gameObject().GetComponents<Canvas>()) {
      if (!canvas->enabled()) return true;
    }
  }
  return false;
}

// Tests the components' own flags; whether the object is active in the hierarchy is checked
// separately in Pressable.
bool WidgetsUsable(const GameObject& object) {
  for (const auto& c : object.components()) {
    if (const auto* s = dynamic_cast<const Selectable*>(c.get()); s && (!s->enabled() || !s->interactable))
      return false;
    if (const auto* g = dynamic_cast<const Graphic*>(c.get()); g && !g->enabled()) return false;
  }
  return true;
}

bool HasEnabledHandler(const GameObject& object) {
  for (const auto& c : object.components()) {
    if (dynamic_cast<const PointerHandler*>(c.get()) && c->enabled()) return true;
  }
  return false;
}

Vec2 CentreOf(const GameObject& object) {
  const auto* rt = object.GetComponent<RectTransform>();
  // An object without a RectTransform is pressed at the screen origin.
  return rt ? rt->ScreenRect().center() : Vec2(0, 0);
}

void Send(GameObject& object, EventTriggerType type, Vec2 position, Vec2 delta) {
  PointerEventData data{position, delta, &object};
  SendPointerEvent(object, type, data);
}

// Where an object draws among everything on screen; greater draws later, on top.
struct DrawOrder {
  // The defaulted comparison goes through the fields in declaration order, so reordering them
  // changes what counts as on top.
  int pass = 0;         // 0 camera canvases, 1 overlays
  int cameraDepth = 0;  // camera canvases only
  int sortingOrder = 0;
  std::size_t sequence = 0;  // pre-order position over the loaded hierarchy
  auto operator<=>(const DrawOrder&) const = default;
};

const Canvas* RootCanvasOf(const GameObject& object) {
  const Canvas* nearest = object.GetComponentInParent<Canvas>();
  return nearest ? nearest->rootCanvas() : nullptr;
}

// Nullopt for what a screen tap cannot reach: no canvas, or a world-space one.
std::optional<DrawOrder> OrderOf(const GameObject& object, std::size_t sequence) {
  const Canvas* root = RootCanvasOf(object);
  if (!root || root->renderMode == Canvas::RenderMode::WorldSpace) return std::nullopt;
  // Starts out as an overlay. A camera canvas with no camera assigned keeps pass 1 and depth 0,
  // and so sorts among the overlays.
  DrawOrder order{1, 0, root->sortingOrder, sequence};
  if (root->renderMode == Canvas::RenderMode::ScreenSpaceCamera && root->worldCamera) {
    order.pass = 0;
    order.cameraDepth = root->worldCamera->depth;
  }
  return order;
}

struct Hit {
  Graphic* graphic = nullptr;
  DrawOrder order;
};

// The topmost raycast target at `screen`, and where `probe` (if given and reachable) draws.
Hit RaycastWithProbe(Runtime& runtime, Vec2 screen, const GameObject* probe, std::optional<DrawOrder>* probeOrder) {
  Hit top;
  std::size_t sequence = 0;
  // Pre-order over active objects: a later rect is a later sibling, a child, or a later root.
  for (RectTransform* rect : runtime.FindObjectsOfType<RectTransform>()) {
    // Counted for each rect, even one with no graphic, so the probe and the hits are numbered on
    // the same scale.
    const std::size_t at = sequence++;
    const GameObject& object = rect->gameObject();
    // Noted ahead of the graphic checks, so a probe without a raycast target still gets its place
    // in the order.
    if (probe && &object == probe && probeOrder) *probeOrder = OrderOf(object, at);
    std::optional<DrawOrder> order;
    for (Graphic* g : object.GetComponents<Graphic>()) {
      if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
      if (!order) order = OrderOf(object, at);
      // Graphics on one object share its order, so once that is unreachable or not above the
      // current top, the rest of the object can be skipped. This also spares the canvas walk and
      // the rect test below.
      if (!order || (top.graphic && *order <= top.order)) break;
      if (UnderDisabledCanvas(object) || !rect->ScreenRect().Contains(screen)) break;
      top = {g, *order};
      break;
    }
  }
  return top;
}

// True when a finger at `at` would not reach `object`: something drawn over it holds the
// point and takes the press elsewhere (or blocks it).
bool Covered(Runtime& runtime, const GameObject& object, Vec2 at) {
  std::optional<DrawOrder> own;
  const Hit top = RaycastWithProbe(runtime, at, &object, &own);
  // Nothing hit, a probe with no screen order, or a top graphic drawn beneath the object all leave
  // it uncovered.
  if (!top.graphic || !own || top.order < *own) return false;
  // A label drawn over its button is hit first, but the press climbs to the button, so it does not
  // cover it. A mask without a handler gives null or some other object, and does.
  return PressReceiver(*top.graphic) != &object;
}

GameObject* Pressable(Runtime& runtime, std::string_view path) {
  GameObject* object = runtime.Find(path);
  if (!object || !object->activeInHierarchy()) return nullptr;
  if (UnderDisabledCanvas(*object) || !WidgetsUsable(*object) || !HasEnabledHandler(*object)) return nullptr;
  return object;
}

void SendTap(GameObject& object, Vec2 at) {
  // A handler may destroy the object, for instance on PointerDown; the remaining events are then
  // dropped.
  const Ref<GameObject> keep(&object);
  for (EventTriggerType type :
       {EventTriggerType::PointerEnter, EventTriggerType::PointerDown, EventTriggerType::PointerUp,
        EventTriggerType::PointerClick, EventTriggerType::PointerExit}) {
    if (!keep) break;
    Send(object, type, at, {0, 0});
  }
}

}  // namespace

int SendPointerEvent(GameObject& object, EventTriggerType type, PointerEventData& data) {
  // Handlers are fixed before delivery; one that a callback disables or destroys is skipped.
  std::vector<std::pair<Ref<Component>, PointerHandler*>> handlers;
  for (const auto& c : object.components()) {
    if (auto* h = dynamic_cast<PointerHandler*>(c.get())) handlers.emplace_back(c.get(), h);
  }
  int received = 0;
  for (auto& [component, handler] : handlers) {
    if (!component || !component->isActiveAndEnabled()) continue;
    Deliver(*handler, type, data);
    ++received;
  }
  return received;
}

Graphic* RaycastAt(Runtime& runtime, Vec2 screen) {
  return RaycastWithProbe(runtime, screen, nullptr, nullptr).graphic;
}

GameObject* PressReceiver(const Graphic& hit) {
  for (const Transform* t = &hit.transform(); t; t = t->parent()) {
    if (HasEnabledHandler(t->gameObject())) return &t->gameObject();
  }
  // Reached when neither the graphic's object nor any ancestor has an enabled handler.
  return nullptr;
}

GameObject* FindTappable(Runtime& runtime, std::string_view path) {
  GameObject* object = Pressable(runtime, path);
  return object && !Covered(runtime, *object, CentreOf(*object)) ? object : nullptr;
}

bool Tap(Runtime& runtime, std::string_view path) {
  GameObject* object = FindTappable(runtime, path);
  if (!object) return false;
  SendTap(*object, CentreOf(*object));
  return true;
}

GameObject* TapAt(Runtime& runtime, Vec2 screen) {
  // Unlike Tap, this does not require the widget to be interactable: a greyed-out Button still
  // gets the events and is returned, but ignores the click itself.
  Graphic* hit = RaycastAt(runtime, screen);
  GameObject* receiver = hit ? PressReceiver(*hit) : nullptr;
  if (receiver) SendTap(*receiver, screen);
  return receiver;
}

bool Drag(Runtime& runtime, std::string_view path, Vec2 from, Vec2 to, int steps) {
  GameObject* object = Pressable(runtime, path);
  // Cover is tested at the starting point only; the later events go to the same object whatever
  // lies under the finger.
  if (!object || Covered(runtime, *object, from)) return false;
  const Ref<GameObject> keep(object);
  // Zero or negative counts become one step, which also keeps the division below from dividing by
  // zero.
  steps = std::max(1, steps);
  Send(*object, EventTriggerType::PointerDown, from, {0, 0});
  if (keep) Send(*object, EventTriggerType::BeginDrag, from, {0, 0});
  Vec2 previous = from;
  for (int i = 1; i <= steps && keep; ++i) {
    // The last step uses the end point itself, so rounding cannot miss it. From x 0 to 100 in 4
    // steps the drags land on 25, 50, 75 and 100, each with a delta of 25.
    const Vec2 at = i == steps ? to : from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
    Send(*object, EventTriggerType::Drag, at, at - previous);
    previous = at;
  }
  if (keep) Send(*object, EventTriggerType::EndDrag, to, {0, 0});
  if (keep) Send(*object, EventTriggerType::PointerUp, to, {0, 0});
  return true;
}

bool TypeText(Runtime& runtime, std::string_view path, std::string_view text) {
  GameObject* object = FindTappable(runtime, path);
  InputField* field = object ? object->GetComponent<InputField>() : nullptr;
  if (!field) return false;
  // The tap's own handlers may destroy the field, so it is tested again before typing.
  const Ref<InputField> keep(field);
  Tap(runtime, path);
  if (!keep) return false;
  field->Type(text);
  field->DeactivateInputField();
  return true;
}

bool SetToggle(Runtime& runtime, std::string_view path, bool isOn) {
  GameObject* object = FindTappable(runtime, path);
  Toggle* toggle = object ? object->GetComponent<Toggle>() : nullptr;
  if (!toggle) return false;
  const Ref<Toggle> keep(toggle);
  if (toggle->isOn() != isOn) Tap(runtime, path);
  // One tap may not be enough: a group that forbids switching off keeps its only lit toggle on,
  // and the result is then false. The Ref is tested first because the tap may have destroyed the
  // toggle.
  return keep && toggle->isOn() == isOn;
}

}  // namespace engine::ui
