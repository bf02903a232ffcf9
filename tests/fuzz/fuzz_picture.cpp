// The picture decoder from arbitrary bytes (a downloaded icon): it decodes within the size bound
// or refuses with a reason.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/net/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kMaxSide = 256;
  wt::Picture picture;
  std::string error;
  if (!wt::decodePicture(data, size, kMaxSide, picture, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (picture.width <= 0 || picture.height <= 0 || picture.width > kMaxSide || picture.height > kMaxSide) std::abort();
  if (picture.rgba.size() != static_cast<size_t>(picture.width) * picture.height * 4) std::abort();
  return 0;
}
