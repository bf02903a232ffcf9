/*
 * Fills an RGBA buffer and has stb encode it into a string through a callback.
 */
#pragma once
// A small PNG made in memory, for picture tests.
#include <stb/stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wt::test {

inline std::string pngBytes(int width, int height, uint8_t red = 200) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = red;
    // The low byte of the offset: 0, 4, 8 and so on, back to 0 after 64 pixels, so neighbouring
    // pixels differ.
    rgba[i + 1] = static_cast<uint8_t>(i);
    rgba[i + 2] = 40;
    rgba[i + 3] = 255;
  }
  std::string out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size); },
      &out, width, height, 4, rgba.data(), width * 4);
  return out;
}

}  // namespace wt::test
