// Pictures: the bytes are a PNG file, decoded as the resource store decodes one. It becomes a
// texture or is refused with a reason; a texture is as large as the limits allow at most and
// holds every pixel its size says.
//
// libpng is not instrumented, so coverage cannot lead the fuzzer past a chunk's checksum or into
// the compressed pixels. The mutator does that part: after each mutation every chunk's CRC is
// made right again, and now and then the pixel data is inflated, mutated and deflated back. What
// libpng said (its reason for a refusal, or the kind of picture it decoded) counts as coverage,
// so an input that reaches a new outcome is kept.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content_json.h"
#include "engine/resources.h"
#include "fuzz/support/fuzz_support.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

using engine::content::Limits;
using korvadine::fuzz::Fail;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kSignature = 8;
constexpr std::size_t kMaxPixelData = 1 << 20;  // inflated, for the mutator only

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void PutBe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

struct Chunk {
  std::size_t at;      // offset of its length field
  std::size_t length;  // of its data
};

// The chunks that fit whole in the bytes, in order.
std::vector<Chunk> Chunks(const std::uint8_t* data, std::size_t size) {
  std::vector<Chunk> chunks;
  for (std::size_t at = kSignature; at + 12 <= size;) {
    const std::size_t length = Be32(data + at);
    if (length > size - at - 12) break;
    chunks.push_back({at, length});
    at += 12 + length;
  }
  return chunks;
}

void FixCrcs(std::uint8_t* data, std::size_t size) {
  for (const Chunk& c : Chunks(data, size)) {
    const auto crc = crc32(0, data + c.at + 4, static_cast<uInt>(4 + c.length));
    PutBe32(data + c.at + 8 + c.length, static_cast<std::uint32_t>(crc));
  }
}

bool IsIdat(const std::uint8_t* data, const Chunk& c) { return std::memcmp(data + c.at + 4, "IDAT", 4) == 0; }

// The IDAT chunks' data inflated, mutated and deflated into one IDAT in place of them; 0 when the
// bytes have no pixel data that inflates or the result does not fit.
std::size_t MutatePixels(std::uint8_t* data, std::size_t size, std::size_t maxSize) {
  const std::vector<Chunk> chunks = Chunks(data, size);
  Bytes packed;
  std::size_t first = 0;
  std::size_t end = 0;
  for (const Chunk& c : chunks) {
    if (!IsIdat(data, c)) continue;
    if (packed.empty()) first = c.at;
    packed.insert(packed.end(), data + c.at + 8, data + c.at + 8 + c.length);
    end = c.at + 12 + c.length;
  }
  if (packed.empty()) return 0;
  Bytes raw(kMaxPixelData);
  uLongf rawSize = static_cast<uLongf>(raw.size());
  const int rc = uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size()));
  if (rc != Z_OK && rc != Z_BUF_ERROR) return 0;
  rawSize = static_cast<uLongf>(LLVMFuzzerMutate(raw.data(), rawSize, raw.size()));
  Bytes deflated(compressBound(rawSize));
  uLongf deflatedSize = static_cast<uLongf>(deflated.size());
  if (compress(deflated.data(), &deflatedSize, raw.data(), rawSize) != Z_OK) return 0;

  Bytes out(data, data + first);
  out.resize(first + 8);
  PutBe32(out.data() + first, static_cast<std::uint32_t>(deflatedSize));
  std::memcpy(out.data() + first + 4, "IDAT", 4);
  out.insert(out.end(), deflated.begin(), deflated.begin() + static_cast<std::ptrdiff_t>(deflatedSize));
  out.resize(out.size() + 4);  // the CRC, made below
  out.insert(out.end(), data + end, data + size);
  if (out.size() > maxSize) return 0;
  std::memcpy(data, out.data(), out.size());
  return out.size();
}

// libFuzzer reads this section as more coverage counters and clears it before each run.
__attribute__((used, section("__libfuzzer_extra_counters"))) std::uint8_t g_outcomes[1 << 12];

void Count(std::string_view outcome) { g_outcomes[std::hash<std::string_view>{}(outcome) % sizeof g_outcomes] = 1; }

// A refusal's reason without what varies from input to input (sizes, offsets, the name of a
// chunk libpng does not know), so each reason counts once.
std::string Reason(std::string_view error) {
  static const std::set<std::string_view> kKnownChunks = {
      "IHDR", "PLTE", "IDAT", "IEND", "tRNS", "cHRM", "gAMA", "iCCP", "sBIT", "sRGB", "tEXt",
      "zTXt", "iTXt", "bKGD", "hIST", "pHYs", "sPLT", "tIME", "oFFs", "pCAL", "sCAL", "eXIf"};
  std::string reason;
  for (const char c : error) {
    if (c < '0' || c > '9') reason += c;
  }
  const std::size_t colon = reason.find(": ");
  const std::size_t next = colon == std::string::npos ? colon : reason.find(": ", colon + 2);
  if (next != std::string::npos &&
      !kKnownChunks.contains(std::string_view(reason).substr(colon + 2, next - colon - 2))) {
    reason.replace(colon + 2, next - colon - 2, "?");
  }
  return reason;
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
  std::size_t out = 0;
  if (std::minstd_rand(seed)() % 4 == 0) out = MutatePixels(data, size, maxSize);
  if (out == 0) out = LLVMFuzzerMutate(data, size, maxSize);
  FixCrcs(data, out);
  return out;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const std::unique_ptr<engine::Texture> texture = engine::DecodePng(korvadine::fuzz::AsText(data, size), error);
  if (!texture) {
    if (error.empty()) Fail("a picture was refused without a reason");
    Count(Reason(error));
    return 0;
  }
  // Decoded: bit depth, colour type and interlacing from the header chunk, which the decode
  // accepted (it need not come first: libpng skips unknown ancillary chunks before it).
  for (const Chunk& c : Chunks(data, size)) {
    if (c.length == 13 && std::memcmp(data + c.at + 4, "IHDR", 4) == 0) {
      const std::uint8_t* h = data + c.at + 8;
      Count(std::string("decoded ") + std::to_string(h[8]) + "/" + std::to_string(h[9]) + "/" + std::to_string(h[12]));
      break;
    }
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
