#include "engine/net/Picture.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include <stb_image.h>

namespace wt {

namespace {

// stb_image trusts a chunk's stated length and allocates that much before reading it: a 100-byte
// file that claims a 2 GiB chunk costs 2 GiB. Every chunk must lie within the data, up to IEND.
bool pngChunksWithinData(const uint8_t* data, size_t size) {
  size_t at = 8;  // past the signature
  while (size - at >= 12) {
    const uint32_t length = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
    if (length > size - at - 12) return false;
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
    at += 12 + size_t(length);
  }
  return false;
}

}  // namespace

bool decodePicture(const uint8_t* data, size_t size, int maxSide, Picture& out, std::string& error) {
  if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) {
    error = "not a picture: no data";
    return false;
  }
  // Only PNG, the one format the content server sends: the decoders of the other formats in this
  // stb_image are not safe against hostile data (a JPEG with an oversized Huffman table writes out
  // of bounds), and a downloaded picture is hostile data.
  static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (size < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0) {
    error = "not a picture: not a PNG file";
    return false;
  }
  if (!pngChunksWithinData(data, size)) {
    error = "not a picture: a PNG chunk runs past the end of the data";
    return false;
  }
  const int length = static_cast<int>(size);
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
    error = std::string("not a picture: ") + stbi_failure_reason();
    return false;
  }
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
    error = "picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is larger than " +
            std::to_string(maxSide) + "x" + std::to_string(maxSide);
    return false;
  }
  stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
  if (!pixels) {
    error = std::string("not a picture: ") + stbi_failure_reason();
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return true;
}

}  // namespace wt
