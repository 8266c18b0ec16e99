#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui/text.h"
#include "game/core/game_utility.h"

namespace korvadine {

// The widgets a screen looks up by the names it declares, held so that one gone with its
// scene reads as missing. Every operation on a missing widget does nothing.
template <std::size_t N>
class WidgetTable {
 public:
  // Each name searched among all descendants of `root`.
  void Bind(const engine::GameObject& root, const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i) Bind(i, &root, names[i]);
  }
  // One widget, searched under `parent` (none when the parent is missing).
  void Bind(std::size_t i, const engine::GameObject* parent, std::string_view name) {
    engine::Transform* t = parent ? GameUtility::FindDeepChild(parent, name) : nullptr;
    objects_[i] = t ? &t->gameObject() : nullptr;
  }

  engine::GameObject* operator[](std::size_t i) const { return objects_[i].get(); }
  template <class T>
  T* Get(std::size_t i) const {
    engine::GameObject* o = objects_[i].get();
    return o ? o->GetComponent<T>() : nullptr;
  }
  void Show(std::size_t i, bool isShow) const {
    if (engine::GameObject* o = objects_[i].get(); o && o->activeSelf() != isShow) o->SetActive(isShow);
  }
  void SetText(std::size_t i, const std::string& text) const {
    if (auto* label = Get<engine::ui::Text>(i)) label->text = text;
  }

 private:
  std::array<engine::Ref<engine::GameObject>, N> objects_;
};

}  // namespace korvadine
