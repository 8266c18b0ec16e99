#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace korvadine::frontend {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom

  // 0xRRGGBB at (x, y), origin top left.
  std::uint32_t Pixel(int x, int y) const;
};

bool WritePng(const std::filesystem::path& path, const RgbaImage& image);
// Any 8-bit PNG, turned into RGBA; none when it cannot be read.
std::optional<RgbaImage> ReadPng(const std::filesystem::path& path);

}  // namespace korvadine::frontend
