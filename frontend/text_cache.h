#pragma once

#include <map>
#include <string>
#include <tuple>
#include <utility>

struct _TTF_Font;

namespace korvadine::frontend {

class Painter;

// Texts drawn once into textures (white, tinted when drawn) and kept while they are shown: a
// label that does not change costs nothing after its first frame.
class TextCache {
 public:
  static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  struct Entry {
    unsigned texture = 0;
    int width = 0, height = 0;
  };

  explicit TextCache(Painter& painter);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // False when the font cannot be read: texts are then left out.
  bool ready() const { return ready_; }
  // The text at `pixelSize`; a zero-sized entry for an empty text.
  const Entry& Get(const std::string& text, int pixelSize);
  // Frees what was not asked for since the last call.
  void EndFrame();

 private:
  _TTF_Font* Font(int pixelSize);

  Painter& painter_;
  bool ready_ = false;
  std::map<int, _TTF_Font*> fonts_;
  std::map<std::pair<std::string, int>, std::pair<Entry, bool>> entries_;  // entry, used this frame
};

}  // namespace korvadine::frontend
