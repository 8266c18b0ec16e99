/*
 * Keeps a list of marked objects with a kind for each and turns it into positions to draw.
 * MinimapMarker components add their object on Awake through the runtime's singleton. Entries hold
 * Refs, so destroyed objects need no notice: adding and removing sweep them out, and Markers skips
 * them.
 */
#include "kits/minimap/minimap.h"

#include <algorithm>

#include "engine/runtime.h"

namespace kits {

Minimap& Minimap::GetInstance() { return engine::Runtime::Current().Singleton<Minimap>(); }

void Minimap::AddMarker(engine::GameObject& target, MinimapMarkerKind kind) {
  Sweep();
  for (auto& e : entries_) {
    if (e.target.get() == &target) {
      e.kind = kind;
      return;
    }
  }
  // The search above found no entry for this object, which keeps it to one marker.
  entries_.push_back(Entry{engine::Ref<engine::GameObject>(&target), kind});
}

bool Minimap::RemoveMarker(const engine::GameObject* target) {
  if (!target) return false;
  Sweep();
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.target == target; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

bool Minimap::HasMarker(const engine::GameObject* target) const {
  // Const, so it cannot sweep; the null check keeps a null target from matching an entry whose
  // object is gone.
  return target && std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.target == target; });
}

std::vector<MinimapMarkerView> Minimap::Markers() const {
  std::vector<MinimapMarkerView> out;
  for (const auto& e : entries_) {
    engine::GameObject* go = e.target.get();
    if (!go || !go->activeInHierarchy()) continue;
    // The position is read at each call, so markers follow moving objects.
    out.push_back(MinimapMarkerView{go, e.kind, go->transform().position()});
  }
  return out;
}

void Minimap::Sweep() {
  std::erase_if(entries_, [](const Entry& e) { return !e.target; });
}

void MinimapMarker::RemoveMarker() { runtime().Singleton<Minimap>().RemoveMarker(&gameObject()); }

void MinimapMarker::Awake() { runtime().Singleton<Minimap>().AddMarker(gameObject(), kind); }

}  // namespace kits
