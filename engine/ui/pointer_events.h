#pragma once

#include <vector>

#include "engine/listeners.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine::ui {

// What a pointer event carries. Positions are screen pixels (origin lower-left).
struct PointerEventData {
  Vec2 position{0, 0};
  Vec2 delta{0, 0};                    // movement since the previous event of this press
  GameObject* pointerPress = nullptr;  // the object the press went down on
};

enum class EventTriggerType {
  PointerEnter,
  PointerExit,
  PointerDown,
  PointerUp,
  PointerClick,
  BeginDrag,
  Drag,
  EndDrag
};

// Implemented by components that react to a finger. Only handlers whose component is active
// and enabled receive events.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerEnter(PointerEventData&) {}
  virtual void OnPointerExit(PointerEventData&) {}
  virtual void OnPointerDown(PointerEventData&) {}
  virtual void OnPointerUp(PointerEventData&) {}
  virtual void OnPointerClick(PointerEventData&) {}
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) {}
  virtual void OnEndDrag(PointerEventData&) {}
};

// Calls the handler method for `type`.
void Deliver(PointerHandler& handler, EventTriggerType type, PointerEventData& data);

// Callbacks per event type, for objects that are not widgets of their own (a cell that reacts
// to a press, a panel that closes on a tap outside).
class EventTrigger : public Component, public PointerHandler {
 public:
  struct Entry {
    EventTriggerType type = EventTriggerType::PointerClick;
    Listeners<PointerEventData&> callbacks;
  };
  std::vector<Entry> triggers;

  // Appends to the entry of that type (made if missing). With an owner, the callback dies with it.
  ListenerId AddListener(EventTriggerType type, Listeners<PointerEventData&>::Fn callback);
  ListenerId AddListener(EventTriggerType type, const Object& owner, Listeners<PointerEventData&>::Fn callback);

  void OnPointerEnter(PointerEventData& d) override { Invoke(EventTriggerType::PointerEnter, d); }
  void OnPointerExit(PointerEventData& d) override { Invoke(EventTriggerType::PointerExit, d); }
  void OnPointerDown(PointerEventData& d) override { Invoke(EventTriggerType::PointerDown, d); }
  void OnPointerUp(PointerEventData& d) override { Invoke(EventTriggerType::PointerUp, d); }
  void OnPointerClick(PointerEventData& d) override { Invoke(EventTriggerType::PointerClick, d); }
  void OnBeginDrag(PointerEventData& d) override { Invoke(EventTriggerType::BeginDrag, d); }
  void OnDrag(PointerEventData& d) override { Invoke(EventTriggerType::Drag, d); }
  void OnEndDrag(PointerEventData& d) override { Invoke(EventTriggerType::EndDrag, d); }

 private:
  void Invoke(EventTriggerType type, PointerEventData& data);
};

}  // namespace engine::ui
