/*
 * Routes pointer events to handler methods, and lets an object react through registered callbacks.
 * Deliver turns an event type into the matching virtual call; EventTrigger's overrides turn that
 * call back into a type and run the callbacks stored under it.
 */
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

namespace {
// The reference points into the vector, so it holds only until the next entry is added; both
// callers use it at once. If a type appears twice, the first entry gets the listener, though
// Invoke runs both.
EventTrigger::Entry& EntryOf(std::vector<EventTrigger::Entry>& triggers, EventTriggerType type) {
  for (EventTrigger::Entry& e : triggers) {
    if (e.type == type) return e;
  }
  triggers.push_back({type, {}});
  return triggers.back();
}
}  // namespace

ListenerId EventTrigger::AddListener(EventTriggerType type, Listeners<PointerEventData&>::Fn callback) {
  return EntryOf(triggers, type).callbacks.Add(std::move(callback));
}

ListenerId EventTrigger::AddListener(EventTriggerType type, const Object& owner,
                                     Listeners<PointerEventData&>::Fn callback) {
  return EntryOf(triggers, type).callbacks.Add(owner, std::move(callback));
}

void EventTrigger::Invoke(EventTriggerType type, PointerEventData& data) {
  // By index over the entries present now: a callback may add entries (and move the vector);
  // each list walks its own snapshot.
  const Ref<EventTrigger> self(this);
  const std::size_t n = triggers.size();
  // self is tested before triggers is read again, so an emptied reference ends the loop without
  // touching members.
  for (std::size_t i = 0; i < n && self && i < triggers.size(); ++i) {
    if (triggers[i].type == type) triggers[i].callbacks.Invoke(data);
  }
}

}  // namespace engine::ui
