#pragma once

#include <vector>

namespace engine::ui {

// Runs every listener over a snapshot, so a listener may add or remove listeners safely.
template <class F, class... Args>
void NotifyAll(const std::vector<F>& listeners, const Args&... args) {
  const std::vector<F> snapshot = listeners;
  for (const F& f : snapshot) {
    if (f) f(args...);
  }
}

}  // namespace engine::ui
