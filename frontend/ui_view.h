#pragma once

#include <map>

namespace engine {
class GameObject;
class Runtime;
class Texture;
}  // namespace engine

namespace korvadine::frontend {

class Painter;
class TextCache;

// The game's UI tree drawn where its rect transforms put it for the current screen size:
// screen-space canvases in drawing order (sortingOrder, then scene order), each tree depth-first
// in sibling order, later siblings over earlier ones, as the tap driver's hit test sees them.
// Images are coloured rects (the sprite's picture where it has one; a filled image shows its
// share from the left), texts are centred in their rect at their size and colours (rich-text
// runs each in their own), sliders, toggles and input fields draw their state.
class UiView {
 public:
  UiView(Painter& painter, TextCache& texts) : painter_(painter), texts_(texts) {}
  ~UiView();
  UiView(const UiView&) = delete;
  UiView& operator=(const UiView&) = delete;

  // Inside the painter's overlay.
  void Draw(engine::Runtime& runtime);

 private:
  void DrawTree(const engine::GameObject& object, bool root);
  void DrawWidgets(const engine::GameObject& object);
  unsigned TextureOf(const engine::Texture& texture);

  Painter& painter_;
  TextCache& texts_;
  std::map<const engine::Texture*, unsigned> textures_;
};

}  // namespace korvadine::frontend
