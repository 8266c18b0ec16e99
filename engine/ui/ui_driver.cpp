#include "engine/ui/ui_driver.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"

namespace engine::ui {

namespace {

bool UnderDisabledCanvas(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    for (const Canvas* canvas : t->gameObject().GetComponents<Canvas>()) {
      if (!canvas->enabled()) return true;
    }
  }
  return false;
}

bool WidgetsUsable(const GameObject& object) {
  for (const auto& c : object.components()) {
    if (const auto* s = dynamic_cast<const Selectable*>(c.get()); s && (!s->enabled() || !s->interactable)) return false;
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
  return rt ? rt->ScreenRect().center() : Vec2(0, 0);
}

void Send(GameObject& object, EventTriggerType type, Vec2 position, Vec2 delta) {
  PointerEventData data{position, delta, &object};
  SendPointerEvent(object, type, data);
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

GameObject* FindTappable(Runtime& runtime, std::string_view path) {
  GameObject* object = runtime.Find(path);
  if (!object || !object->activeInHierarchy()) return nullptr;
  if (UnderDisabledCanvas(*object) || !WidgetsUsable(*object) || !HasEnabledHandler(*object)) return nullptr;
  return object;
}

bool Tap(Runtime& runtime, std::string_view path) {
  GameObject* object = FindTappable(runtime, path);
  if (!object) return false;
  const Ref<GameObject> keep(object);
  const Vec2 at = CentreOf(*object);
  for (EventTriggerType type : {EventTriggerType::PointerEnter, EventTriggerType::PointerDown, EventTriggerType::PointerUp,
                                EventTriggerType::PointerClick, EventTriggerType::PointerExit}) {
    if (!keep) break;
    Send(*object, type, at, {0, 0});
  }
  return true;
}

bool Drag(Runtime& runtime, std::string_view path, Vec2 from, Vec2 to, int steps) {
  GameObject* object = FindTappable(runtime, path);
  if (!object) return false;
  const Ref<GameObject> keep(object);
  steps = std::max(1, steps);
  Send(*object, EventTriggerType::PointerDown, from, {0, 0});
  if (keep) Send(*object, EventTriggerType::BeginDrag, from, {0, 0});
  Vec2 previous = from;
  for (int i = 1; i <= steps && keep; ++i) {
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
  return keep && toggle->isOn() == isOn;
}

}  // namespace engine::ui
