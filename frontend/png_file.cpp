/*
 * Saves and loads pictures through libpng as packed RGBA, four bytes a pixel. Writing goes row by
 * row, with libpng's errors arriving through setjmp; reading uses the simplified png_image calls,
 * which report failure by return value.
 */
#include "frontend/png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace korvadine::frontend {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::uint32_t RgbaImage::Pixel(int x, int y) const {
  // Widened before multiplying so a large image cannot overflow int. In an image 10 wide, (3, 2)
  // starts at byte (2 * 10 + 3) * 4 = 92. Both coordinates must lie inside the image.
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return static_cast<std::uint32_t>(rgba[i]) << 16 | static_cast<std::uint32_t>(rgba[i + 1]) << 8 | rgba[i + 2];
}

bool WritePng(const std::filesystem::path& path, const RgbaImage& image) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // An error in a later libpng call jumps back here with a non-zero result; the file closes on
  // return.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Frames are written while a match runs: fast beats small.
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    png_write_row(png, image.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::optional<RgbaImage> ReadPng(const std::filesystem::path& path) {
  png_image reader{};
  reader.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&reader, path.c_str())) return std::nullopt;
  // Has to be set before the buffer is sized: PNG_IMAGE_SIZE counts four bytes a pixel because of
  // it, and the final read converts grey or palette pictures to match.
  reader.format = PNG_FORMAT_RGBA;
  RgbaImage image;
  image.width = static_cast<int>(reader.width);
  image.height = static_cast<int>(reader.height);
  image.rgba.resize(PNG_IMAGE_SIZE(reader));
  if (!png_image_finish_read(&reader, nullptr, image.rgba.data(), 0, nullptr)) {
    png_image_free(&reader);
    return std::nullopt;
  }
  return image;
}

}  // namespace korvadine::frontend
