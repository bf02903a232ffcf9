/*
 * Turns PNG bytes into RGBA pixels in stages: format check, header size check, then the full
 * decode. `out` is written only after all of them succeed, so a failure leaves the caller's
 * picture as it was.
 */
#include "engine/net/Picture.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include <stb_image.h>

#include "engine/core/PngCheck.h"

namespace wt {

bool decodePicture(const uint8_t* data, size_t size, int maxSide, Picture& out, std::string& error) {
  // stb_image takes the length as an int, hence the INT_MAX bound before the cast.
  if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) {
    error = "not a picture: no data";
    return false;
  }
  // Only PNG, the one format the content server sends (see PngCheck.h).
  if (const std::string problem = pngProblem(data, size); !problem.empty()) {
    error = "not a picture: " + problem;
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
  // The final 4 forces four channels whatever the file holds, which the copy below relies on.
  stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
  if (!pixels) {
    error = std::string("not a picture: ") + stbi_failure_reason();
    return false;
  }
  out.width = w;
  out.height = h;
  // The cast makes the whole product size_t arithmetic instead of int.
  out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return true;
}

}  // namespace wt
