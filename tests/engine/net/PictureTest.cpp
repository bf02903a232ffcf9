// The picture decoder for downloaded icons: PNG within the size bound, everything else refused.
#include <gtest/gtest.h>

#include <functional>

#include <stb/stb_image_write.h>

#include "engine/net/Picture.h"
#include "engine/net/PngBytes.h"

namespace wt {
namespace {

using WriteFn = std::function<void(stbi_write_func*, void*)>;

std::string written(const WriteFn& write) {
  std::string out;
  write([](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size); },
        &out);
  return out;
}

TEST(PictureTest, OnlyPngWithinTheBoundDecodes) {
  const uint8_t rgb[4 * 4 * 3] = {200, 10, 40};
  // A short file whose image-data chunk claims 2 GiB: refused before anything is allocated for it.
  std::string hugeChunk = test::pngBytes(4, 3);
  const size_t idat = hugeChunk.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  hugeChunk.replace(idat - 4, 4, "\x7f\xff\xff\xff");
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;  // empty: decodes
  };
  const Case cases[] = {
      {"png", test::pngBytes(4, 3), ""},
      {"png on the bound", test::pngBytes(16, 16), ""},
      {"png past the bound", test::pngBytes(17, 2), "larger than 16x16"},
      {"truncated png", test::pngBytes(4, 3).substr(0, 40), "a PNG chunk runs past the end"},
      {"png chunk longer than the file", hugeChunk, "a PNG chunk runs past the end"},
      // The other formats' decoders are not safe against hostile data.
      {"jpeg", written([&](stbi_write_func* f, void* c) { stbi_write_jpg_to_func(f, c, 4, 4, 3, rgb, 90); }), "not a PNG"},
      {"bmp", written([&](stbi_write_func* f, void* c) { stbi_write_bmp_to_func(f, c, 4, 4, 3, rgb); }), "not a PNG"},
      {"tga", written([&](stbi_write_func* f, void* c) { stbi_write_tga_to_func(f, c, 4, 4, 3, rgb); }), "not a PNG"},
      {"empty", "", "no data"},
  };
  for (const Case& c : cases) {
    Picture picture;
    std::string error;
    const bool ok = decodePicture(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), 16, picture, error);
    if (*c.error == 0) {
      EXPECT_TRUE(ok) << c.name << ": " << error;
      EXPECT_EQ(picture.rgba.size(), size_t(picture.width) * picture.height * 4) << c.name;
    } else {
      EXPECT_FALSE(ok) << c.name;
      EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
  }
}

}  // namespace
}  // namespace wt
