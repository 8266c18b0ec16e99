/*
 * Walks the screen-space UI and turns each widget into painter rectangles and cached text. Draw
 * picks and sorts the root canvases, DrawTree descends through the active objects, and DrawWidgets
 * paints one object's components. Nothing is kept between frames but the uploaded textures, which
 * are made on first sight and freed with the view.
 */
#include "frontend/ui_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/asset.h"
#include "engine/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "frontend/painter.h"
#include "frontend/text_cache.h"

namespace korvadine::frontend {

namespace {

using engine::Color;
using engine::Vec2;
using namespace engine::ui;

constexpr Color kTrack{0.15f, 0.15f, 0.18f, 0.8f};
constexpr Color kFill{0.3f, 0.7f, 1.0f, 1};
constexpr Color kFieldBack{1, 1, 1, 0.9f};
constexpr Color kFieldText{0.1f, 0.1f, 0.1f, 1};

// Scales the alpha instead of replacing it: the field background's 0.9 at 0.8 becomes 0.72.
Color Tinted(Color c, float alpha) {
  c.a *= alpha;
  return c;
}

}  // namespace

UiView::~UiView() {
  // The ids are freed through the painter, so it must outlive this view.
  for (auto& [texture, id] : textures_) painter_.FreeTexture(id);
}

unsigned UiView::TextureOf(const engine::Texture& texture) {
  // Keyed by address, with the pixels read on the first request alone; a texture has to stay in
  // place and unchanged while the view lives.
  auto it = textures_.find(&texture);
  if (it != textures_.end()) return it->second;
  const unsigned id = painter_.MakeTexture(texture.width, texture.height, texture.rgba.data());
  textures_.emplace(&texture, id);
  return id;
}

void UiView::Draw(engine::Runtime& runtime) {
  std::vector<Canvas*> canvases;
  for (Canvas* canvas : runtime.FindObjectsOfType<Canvas>()) {
    // Nested canvases are reached through their parent's tree, so taking them here would draw them
    // twice.
    if (canvas->enabled() && canvas->isRootCanvas() && canvas->renderMode != Canvas::RenderMode::WorldSpace) {
      canvases.push_back(canvas);
    }
  }
  // The stable sort leaves canvases of equal sortingOrder in the order they were found.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (const Canvas* canvas : canvases) DrawTree(canvas->gameObject(), true);
}

void UiView::DrawTree(const engine::GameObject& object, bool root) {
  if (!object.activeSelf()) return;
  if (!root) {
    // A nested canvas switched off hides everything in it.
    for (const Canvas* canvas : object.GetComponents<Canvas>()) {
      if (!canvas->enabled()) return;
    }
  }
  // The object's own widgets go first, so its children paint over them. An inactive object has
  // already returned above, taking its whole subtree with it.
  DrawWidgets(object);
  for (const engine::Transform* child : object.transform().children()) DrawTree(child->gameObject(), false);
}

void UiView::DrawWidgets(const engine::GameObject& object) {
  const auto* rt = object.GetComponent<RectTransform>();
  // An object without a rect paints nothing itself, but DrawTree still visits its children.
  if (!rt) return;
  const Rect r = rt->ScreenRect();
  const Vec2 lo = r.min(), hi = r.max();
  for (const auto& c : object.components()) {
    if (!c->enabled()) continue;
    if (const auto* image = dynamic_cast<const Image*>(c.get())) {
      Vec2 top = hi;
      // The right edge moves with the fill: from x 100 to 300 at 0.25, the image ends at 150.
      if (image->type == Image::Type::Filled) top.x = lo.x + (hi.x - lo.x) * image->fillAmount();
      if (image->sprite && image->sprite->texture) {
        painter_.DrawTexture(TextureOf(*image->sprite->texture), lo, top, image->color);
      } else {
        painter_.DrawRect(lo, top, image->color);
      }
    } else if (const auto* raw = dynamic_cast<const RawImage*>(c.get())) {
      if (raw->texture) {
        painter_.DrawTexture(TextureOf(*raw->texture), lo, hi, raw->color);
      } else {
        painter_.DrawRect(lo, hi, raw->color);
      }
    } else if (const auto* text = dynamic_cast<const Text*>(c.get())) {
      if (!texts_.ready()) continue;
      // Turns font sizes into screen pixels: size 20 at a scale of 1.5 asks the cache for 30.
      const float scale = rt->ScreenScale().y;
      struct Piece {
        const TextCache::Entry* entry;
        Color color;
      };
      // Runs are measured first and drawn second, because the starting x needs the total width.
      // The entry pointers stay good throughout, as the cache erases only in EndFrame.
      std::vector<Piece> pieces;
      float width = 0, height = 0;
      for (const RichTextRun& run : text->Runs()) {
        const int size = static_cast<int>(std::lround(static_cast<float>(run.size.value_or(text->fontSize)) * scale));
        const TextCache::Entry& e = texts_.Get(run.text, size);
        pieces.push_back({&e, run.color.value_or(text->color)});
        width += static_cast<float>(e.width);
        height = std::max(height, static_cast<float>(e.height));
      }
      // Runs 40 and 60 pixels wide in a rect centred on x 200 start at 150, the second at 190.
      float x = r.center().x - width / 2;
      for (const Piece& p : pieces) {
        // Each run is centred by its own height, so runs of different sizes share a middle line.
        const float y = r.center().y - static_cast<float>(p.entry->height) / 2;
        const float w = static_cast<float>(p.entry->width);
        if (p.entry->texture) {
          painter_.DrawTexture(p.entry->texture, {x, y}, {x + w, y + static_cast<float>(p.entry->height)}, p.color);
        }
        x += w;
      }
    } else if (const auto* slider = dynamic_cast<const Slider*>(c.get())) {
      // A bar through the middle of the rect, filled to the value.
      const float mid = r.center().y, half = std::max(r.height / 6, 2.0f);
      painter_.DrawRect({lo.x, mid - half}, {hi.x, mid + half}, kTrack);
      painter_.DrawRect({lo.x, mid - half}, {lo.x + r.width * slider->normalizedValue(), mid + half},
                        Tinted(kFill, slider->interactable ? 1 : 0.5f));
    } else if (const auto* toggle = dynamic_cast<const Toggle*>(c.get())) {
      // A box at the rect's left edge, filled when on.
      const float side = std::min(r.height, r.width) * 0.6f;
      const Vec2 boxLo{lo.x + 2, r.center().y - side / 2};
      painter_.DrawRect(boxLo, boxLo + Vec2{side, side}, kTrack);
      if (toggle->isOn()) painter_.DrawRect(boxLo + Vec2{3, 3}, boxLo + Vec2{side - 3, side - 3}, kFill);
    } else if (const auto* field = dynamic_cast<const InputField*>(c.get())) {
      painter_.DrawRect(lo, hi, Tinted(kFieldBack, field->isFocused() ? 1 : 0.8f));
      if (!texts_.ready() || field->text().empty()) continue;
      // The text takes its size from the field's height: 30 pixels high gives size 18.
      const TextCache::Entry& e = texts_.Get(field->text(), static_cast<int>(std::lround(r.height * 0.6f)));
      const float y = r.center().y - static_cast<float>(e.height) / 2;
      painter_.DrawTexture(e.texture, {lo.x + 4, y},
                           {lo.x + 4 + static_cast<float>(e.width), y + static_cast<float>(e.height)}, kFieldText);
    }
  }
}

}  // namespace korvadine::frontend
