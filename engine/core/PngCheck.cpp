/*
 * Walks a PNG's chunks by their length fields alone, without checksums or decoding, until IEND.
 */
#include "engine/core/PngCheck.h"

#include <cstring>

namespace wt {

std::string pngProblem(const uint8_t* data, size_t size) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!data || size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
    return "not a PNG file";
  }
  size_t at = sizeof kSignature;
  while (size - at >= 12) {
    const uint32_t length = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
    // Subtracting keeps a huge length from overflowing a sum: with 100 bytes and at = 8, lengths
    // up to 80 pass.
    if (length > size - at - 12) break;
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) return {};
    at += 12 + size_t(length);
  }
  return "a PNG chunk runs past the end of the data";
}

}  // namespace wt
