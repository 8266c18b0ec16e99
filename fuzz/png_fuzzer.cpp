// Pictures: the bytes are a PNG file, decoded as the resource store decodes one. It becomes a
// texture or is refused with a reason; a texture is as large as the limits allow at most and
// holds every pixel its size says.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/content_json.h"
#include "engine/resources.h"
#include "fuzz/support/fuzz_support.h"

namespace {

using engine::content::Limits;
using korvadine::fuzz::Fail;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const std::unique_ptr<engine::Texture> texture = engine::DecodePng(korvadine::fuzz::AsText(data, size), error);
  if (!texture) {
    if (error.empty()) Fail("a picture was refused without a reason");
    return 0;
  }
  const std::int64_t width = texture->width;
  const std::int64_t height = texture->height;
  if (width <= 0 || height <= 0 || width > Limits::kTextureSide || height > Limits::kTextureSide ||
      width * height > Limits::kTexturePixels) {
    Fail("a decoded picture is outside the texture limits");
  }
  if (texture->rgba.size() != static_cast<std::size_t>(width * height * 4)) Fail("the pixels do not fill the picture");
  return 0;
}
