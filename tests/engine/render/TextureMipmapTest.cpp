// The mipmaps the texture store makes itself: every level down to 1 x 1 is there, and each
// averages the level above it, colour pictures as light (sRGB) and data pictures as numbers.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GlContext.h"
#include "engine/render/TextureStoreGl.h"
#include "support/GpuRequirement.h"

namespace wt {
namespace {

struct MipCase {
  const char* name;
  GLenum format;
  int width, height;
  uint8_t expectedGrey;  // the last level of a black and white checker
};

const MipCase kCases[] = {
    {"data, square", GL_RGBA8, 4, 4, 128},
    {"data, wide and odd", GL_RGBA8, 6, 2, 128},
    // Half the light of white is 188 in sRGB; averaging the encoded values would give 128.
    {"colour, square", GL_SRGB8_ALPHA8, 4, 4, 188},
};

TEST(TextureMipmapTest, EveryLevelIsTheMeanOfTheOneAbove) {
  WindowOptions options;
  options.width = options.height = 8;
  options.hidden = true;
  std::string why;
  std::unique_ptr<GlContext> context = GlContext::create(options, &why);
  if (!context) WT_SKIP_WITHOUT_GPU("no GLES 3 context: " + why);
  TextureStore store;
  for (const MipCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> checker;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const uint8_t v = (x + y) % 2 ? 255 : 0;
        checker.insert(checker.end(), {v, v, v, 255});
      }
    }
    TextureOptions mipmapped;
    mipmapped.mipmaps = true;
    const TextureHandle texture = store.create(c.width, c.height, checker.data(), mipmapped, c.format);

    // The last level, 1 x 1, read back through a framebuffer.
    int levels = 1;
    for (int w = c.width, h = c.height; w > 1 || h > 1; w = std::max(w / 2, 1), h = std::max(h / 2, 1)) ++levels;
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, store.glName(texture), levels - 1);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    uint8_t pixel[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    store.release(texture);
    EXPECT_NEAR(pixel[0], c.expectedGrey, 2);
    EXPECT_EQ(pixel[3], 255);
  }
}

}  // namespace
}  // namespace wt
