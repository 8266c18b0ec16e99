/*
 * Looks up the dispatcher in the current engine runtime and builds its event bus on the first
 * call, reusing it after that.
 */
#include "game/core/event_dispatcher.h"

#include "engine/runtime.h"

namespace korvadine {

EventDispatcher* EventDispatcher::GetInstance() { return &engine::Runtime::Current().Singleton<EventDispatcher>(); }

EventManager* EventDispatcher::GetEventManagerInstance() {
  if (!isInitEventManager) {
    eventManagerInstance = std::make_unique<EventManager>();
    isInitEventManager = true;
  }
  return eventManagerInstance.get();
}

}  // namespace korvadine
