#pragma once
// A decoded picture from the network: RGBA pixels, top row first, within size bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wt {

struct Picture {
  int width = 0;              ///< Pixels.
  int height = 0;             ///< Pixels.
  std::vector<uint8_t> rgba;  ///< width * height * 4 bytes.
};

// PNG only. Refuses data that is not a PNG picture and pictures larger than maxSide on a side
// (checked from the header, before decoding). Returns false with `error` set.
bool decodePicture(const uint8_t* data, size_t size, int maxSide, Picture& out, std::string& error);

}  // namespace wt
