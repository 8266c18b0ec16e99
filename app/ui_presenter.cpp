#include "app/ui_presenter.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "engine/types.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace korvadine::app {

namespace {

using namespace engine::ui;

std::string Quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The kind and details of one widget, or empty for components the dump does not show.
std::string Describe(const engine::Component& c) {
  std::string out;
  bool usable = c.enabled();
  if (dynamic_cast<const Canvas*>(&c)) {
    out = "Canvas";
  } else if (const auto* image = dynamic_cast<const Image*>(&c)) {
    out = "Image";
    if (image->type == Image::Type::Filled) out += fmt::format(" fill={:.2f}", image->fillAmount());
  } else if (dynamic_cast<const RawImage*>(&c)) {
    out = "RawImage";
  } else if (const auto* text = dynamic_cast<const Text*>(&c)) {
    out = "Text " + Quoted(text->PlainText());
  } else if (const auto* selectable = dynamic_cast<const Selectable*>(&c)) {
    usable = usable && selectable->interactable;
    if (dynamic_cast<const Button*>(&c)) {
      out = "Button";
    } else if (const auto* toggle = dynamic_cast<const Toggle*>(&c)) {
      out = toggle->isOn() ? "Toggle on" : "Toggle off";
    } else if (const auto* slider = dynamic_cast<const Slider*>(&c)) {
      out = slider->wholeNumbers ? fmt::format("Slider value={}", static_cast<long long>(slider->value()))
                                 : fmt::format("Slider value={:.2f}", slider->value());
    } else if (const auto* field = dynamic_cast<const InputField*>(&c)) {
      out = "InputField " + Quoted(field->text());
    }
  } else if (dynamic_cast<const ScrollRect*>(&c)) {
    out = "ScrollRect";
  } else if (dynamic_cast<const engine::ui::EventTrigger*>(&c)) {
    out = "EventTrigger";
  }
  if (!out.empty() && !usable) out += " disabled";
  return out;
}

void DumpTree(const engine::GameObject& object, int depth, std::string& out) {
  if (!object.activeSelf()) return;
  if (depth > 0) {
    // A nested canvas switched off hides everything in it.
    for (const Canvas* canvas : object.GetComponents<Canvas>()) {
      if (!canvas->enabled()) return;
    }
  }
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += engine::detail::ObjectPath(&object);
  for (const auto& c : object.components()) {
    const std::string kind = Describe(*c);
    if (!kind.empty()) out += " " + kind;
  }
  out += '\n';
  for (const engine::Transform* child : object.transform().children()) DumpTree(child->gameObject(), depth + 1, out);
}

}  // namespace

std::string DumpVisibleUi(engine::Runtime& runtime) {
  std::vector<Canvas*> canvases;
  for (Canvas* canvas : runtime.FindObjectsOfType<Canvas>()) {
    if (canvas->enabled() && canvas->isRootCanvas()) canvases.push_back(canvas);
  }
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::string out;
  for (const Canvas* canvas : canvases) DumpTree(canvas->gameObject(), 0, out);
  return out;
}

}  // namespace korvadine::app
