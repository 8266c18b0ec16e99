#include "engine/service_reply.h"

#include "engine/routine.h"
#include "engine/runtime.h"

namespace engine::detail {

bool ScheduleReply(const Ref<Component>& owner, double seconds, std::function<void()> fn) {
  Component* c = owner.get();
  if (!c) return false;
  // A scheduled call dies with its owner and keeps running while the owner is inactive: what
  // a reply wants.
  c->runtime().scheduler().Invoke(c, seconds, std::move(fn));
  return true;
}

}  // namespace engine::detail
