#pragma once

#include <ostream>
#include <string>

#include "engine/runtime.h"
#include "engine/ui/rect_transform.h"
#include "tests/common/test_runtime.h"

namespace engine::ui {
// Readable rects in failure messages.
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "Rect{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
}  // namespace engine::ui

namespace korvadine::test {

// Builds UI in code: every object gets a RectTransform, as a window template would give it.
class UiTest : public RuntimeTest {
 protected:
  engine::GameObject* MakeCanvas(const std::string& name = "Canvas") {
    engine::GameObject* go = Node(name, nullptr);
    go->AddComponent<engine::ui::Canvas>();
    return go;
  }
  engine::GameObject* Node(const std::string& name, engine::GameObject* parent, engine::Vec2 size = {100, 100}) {
    engine::GameObject* go = rt().CreateGameObject(name, parent ? &parent->transform() : nullptr);
    go->AddComponent<engine::ui::RectTransform>()->sizeDelta = size;
    return go;
  }
  static engine::ui::RectTransform& Rt(engine::GameObject* go) {
    return *go->GetComponent<engine::ui::RectTransform>();
  }
};

}  // namespace korvadine::test
