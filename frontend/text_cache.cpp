/*
 * Renders each pair of text and size once with SDL_ttf and keeps the texture while it is in use.
 * Get marks an entry as used; EndFrame frees the unmarked ones and clears the marks on the rest,
 * so an entry goes after a full frame without a request.
 */
#include "frontend/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "frontend/painter.h"

namespace korvadine::frontend {

TextCache::TextCache(Painter& painter) : painter_(painter) {
  ready_ = TTF_Init() == 0;
  if (ready_) {
    TTF_Font* probe = Font(14);
    ready_ = probe != nullptr;
  }
}

TextCache::~TextCache() {
  for (auto& [key, value] : entries_) painter_.FreeTexture(value.first.texture);
  for (auto& [size, font] : fonts_) {
    if (font) TTF_CloseFont(font);
  }
  TTF_Quit();
}

_TTF_Font* TextCache::Font(int pixelSize) {
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(kFontPath, pixelSize);
  // A failed open is stored as null too, so the file is not tried again for that size.
  fonts_[pixelSize] = font;
  return font;
}

const TextCache::Entry& TextCache::Get(const std::string& text, int pixelSize) {
  // Clamped before the key is built, so sizes 256 and 300 share one entry.
  pixelSize = std::clamp(pixelSize, 4, 256);
  auto key = std::make_pair(text, pixelSize);
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.second = true;
    return it->second.first;
  }
  Entry entry;
  TTF_Font* font = ready_ && !text.empty() ? Font(pixelSize) : nullptr;
  const SDL_Color white{255, 255, 255, 255};
  if (SDL_Surface* drawn = font ? TTF_RenderUTF8_Blended(font, text.c_str(), white) : nullptr) {
    if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ABGR8888, 0)) {
      // Rows packed tight for the upload.
      std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
      // A surface's pitch may be larger than its width times four, so the padding is dropped row
      // by row.
      for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        std::copy_n(row, rgba->w * 4,
                    pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w) * 4);
      }
      entry = {painter_.MakeTexture(rgba->w, rgba->h, pixels.data()), rgba->w, rgba->h};
      SDL_FreeSurface(rgba);
    }
    SDL_FreeSurface(drawn);
  }
  // Empty and failed texts are stored as zero entries. Map nodes do not move, so the returned
  // reference holds until EndFrame erases the entry.
  return entries_.emplace(std::move(key), std::make_pair(entry, true)).first->second.first;
}

void TextCache::EndFrame() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->second.second) {
      painter_.FreeTexture(it->second.first.texture);
      it = entries_.erase(it);
    } else {
      it->second.second = false;
      ++it;
    }
  }
}

}  // namespace korvadine::frontend
