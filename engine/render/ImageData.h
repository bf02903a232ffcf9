#pragma once
// A picture on the CPU side: what model files and generators hand the renderer as a texture.
#include <cstdint>
#include <vector>

namespace wt {

struct ImageData {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  ///< width * height * 4 bytes, top row first, sRGB colour.

  bool valid() const {
    return width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * height * 4;
  }
};

}  // namespace wt
