/*
 * Drops a picture's decoded pixels and brings them back by decoding its PNG bytes again, accepting
 * the result only when it has the stored width and height.
 */
#include "engine/render/ImageData.h"

#include <stb_image.h>

namespace wt {

bool redecodePicture(const std::vector<uint8_t>& file, int width, int height, std::vector<uint8_t>& rgba) {
  if (file.empty() || width <= 0 || height <= 0) return false;
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels, 4);
  if (!pixels) return false;
  const bool same = w == width && h == height;
  // On a size mismatch `rgba` keeps what it held, and the decoder's buffer is freed either way.
  if (same) rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return same;
}

void ImageData::releasePixels() const {
  if (!png) return;
  // The swap gives the memory back; clear() would keep the capacity.
  std::vector<uint8_t>().swap(rgba);
}

bool ImageData::restorePixels() const {
  if (valid()) return true;
  return png && redecodePicture(*png, width, height, rgba);
}

}  // namespace wt
