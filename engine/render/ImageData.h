#pragma once
// A picture on the CPU side: what model files and generators hand the renderer as a texture.
#include <cstdint>
#include <memory>
#include <vector>

namespace wt {

// Decodes `file` (a picture's PNG bytes, checked when it was first read) into `rgba`, which it
// replaces, when the picture there is `width` x `height` pixels; false otherwise.
bool redecodePicture(const std::vector<uint8_t>& file, int width, int height, std::vector<uint8_t>& rgba);

struct ImageData {
  int width = 0;
  int height = 0;
  // width * height * 4 bytes, top row first, sRGB colour. Empty while released (see png).
  mutable std::vector<uint8_t> rgba;
  // For a picture read from a file: the PNG bytes it was decoded from, checked then. Once the
  // picture is on the GPU its pixels may go (releasePixels), as the driver holds its own copy,
  // and come back from these for another upload (restorePixels). The picture itself never
  // changes, so a shared const picture may do both.
  std::shared_ptr<const std::vector<uint8_t>> png;

  bool valid() const {
    return width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * height * 4;
  }
  // Frees the pixels when they can be had again from `png`. Main thread only, like uploads.
  void releasePixels() const;
  // The pixels back after releasePixels(); false if there are none to be had.
  bool restorePixels() const;
};

}  // namespace wt
