/*
 * Copies the pixels of the window's framebuffer into an Image and encodes such an image as a PNG.
 * readScreen turns the rows over and makes the picture opaque, writePng checks the buffer against
 * its dimensions before encoding, and saveScreenshot chains the two, so a zero or negative size
 * ends as writePng's "empty image" error without a GL call.
 */
#include "engine/render/Screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace wt {

Image readScreen(int width, int height) {
  Image image;
  image.width = std::max(width, 0);
  image.height = std::max(height, 0);
  image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
  if (image.rgba.empty()) return image;
  // This binding and the pack alignment stay set after the return.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  // GL's rows run bottom-up; pictures are stored top-down.
  size_t stride = static_cast<size_t>(image.width) * 4;
  std::vector<uint8_t> row(stride);
  // Stopping at half the height leaves the middle row of an odd height in place: with 5 rows, 0
  // swaps with 4 and 1 with 3.
  for (int y = 0; y < image.height / 2; ++y) {
    uint8_t* a = image.rgba.data() + static_cast<size_t>(y) * stride;
    uint8_t* b = image.rgba.data() + static_cast<size_t>(image.height - 1 - y) * stride;
    std::memcpy(row.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row.data(), stride);
  }
  // The window has no use for alpha; a PNG viewer would show holes where it is not 255.
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

bool writePng(const std::string& path, const Image& image, std::string* error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
    if (error) *error = "empty image";
    return false;
  }
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

bool saveScreenshot(const std::string& path, int width, int height, std::string* error) {
  return writePng(path, readScreen(width, height), error);
}

}  // namespace wt
