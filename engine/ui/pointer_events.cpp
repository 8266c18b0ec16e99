#include "engine/ui/pointer_events.h"

namespace engine::ui {

void Deliver(PointerHandler& handler, EventTriggerType type, PointerEventData& data) {
  switch (type) {
    case EventTriggerType::PointerEnter: handler.OnPointerEnter(data); break;
    case EventTriggerType::PointerExit: handler.OnPointerExit(data); break;
    case EventTriggerType::PointerDown: handler.OnPointerDown(data); break;
    case EventTriggerType::PointerUp: handler.OnPointerUp(data); break;
    case EventTriggerType::PointerClick: handler.OnPointerClick(data); break;
    case EventTriggerType::BeginDrag: handler.OnBeginDrag(data); break;
    case EventTriggerType::Drag: handler.OnDrag(data); break;
    case EventTriggerType::EndDrag: handler.OnEndDrag(data); break;
  }
}

void EventTrigger::AddListener(EventTriggerType type, std::function<void(PointerEventData&)> callback) {
  for (Entry& e : triggers) {
    if (e.type == type) {
      e.callbacks.push_back(std::move(callback));
      return;
    }
  }
  triggers.push_back({type, {std::move(callback)}});
}

void EventTrigger::Invoke(EventTriggerType type, PointerEventData& data) {
  // A callback may add listeners; it runs over the entries as they were.
  const std::vector<Entry> entries = triggers;
  for (const Entry& e : entries) {
    if (e.type != type) continue;
    for (const auto& callback : e.callbacks) {
      if (callback) callback(data);
    }
  }
}

}  // namespace engine::ui
