#pragma once

#include <cstddef>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace kits {

enum class MinimapMarkerKind : int { Body = 0, Bomb = 1 };

// What a presenter draws for one marker, valid for the current call.
struct MinimapMarkerView {
  engine::GameObject* target = nullptr;
  MinimapMarkerKind kind = MinimapMarkerKind::Body;
  engine::Vec3 position{0, 0, 0};  // the target's world position now
};

// The markers of one runtime, one per object. A marker whose object is destroyed is never
// reported again; one whose object is inactive is kept but not shown.
class Minimap {
 public:
  static Minimap& GetInstance();

  // Adds a marker for `target`, or changes the kind of the one it has.
  void AddMarker(engine::GameObject& target, MinimapMarkerKind kind);
  // False, and nothing happens, when `target` has no marker (removing twice is harmless).
  bool RemoveMarker(const engine::GameObject* target);
  bool HasMarker(const engine::GameObject* target) const;
  // Shown markers in the order they were added.
  std::vector<MinimapMarkerView> Markers() const;
  std::size_t markerCount() const { return Markers().size(); }

 private:
  struct Entry {
    engine::Ref<engine::GameObject> target;
    MinimapMarkerKind kind;
  };
  // Forgets entries whose object is gone.
  void Sweep();

  std::vector<Entry> entries_;
};

// Authored on a body or bomb template: the object gets its marker when it is created and loses
// it when destroyed (the registry holds it by Ref) or when RemoveMarker is called, for good:
// enabling the object again does not bring it back.
class MinimapMarker : public engine::Component {
 public:
  MinimapMarkerKind kind = MinimapMarkerKind::Body;

  void RemoveMarker();

  void Awake() override;
};

}  // namespace kits
