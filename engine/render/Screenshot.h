#pragma once
// Reading the window's picture back and saving it as a PNG: screenshots for the automation
// script, for tests and for looking at what the renderer drew.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace wt {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  ///< width * height * 4 bytes, top row first.

  glm::u8vec4 pixel(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// The window's framebuffer as it is now (call before swapping), top row first.
Image readScreen(int width, int height);
bool writePng(const std::string& path, const Image& image, std::string* error = nullptr);
bool saveScreenshot(const std::string& path, int width, int height, std::string* error = nullptr);

}  // namespace wt
