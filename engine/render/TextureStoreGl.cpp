/*
 * Owns the GL textures that handles refer to and builds their mipmaps on the CPU. Both create and
 * update go through upload, which binds the texture, fills level 0 and, if the options ask for
 * mipmaps and there are pixels, has uploadMipmaps shrink them step by step with halve. Slots in
 * entries_ are emptied on release but not reused, so a handle never comes to mean another texture.
 * Creating, uploading and deleting need the GL context current, and an upload leaves the 2D
 * texture binding and unpack alignment changed.
 */
#include "engine/render/TextureStoreGl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace wt {
namespace {

// Mipmaps are made here rather than with glGenerateMipmap: on the software rasteriser that call
// compiles a drawing program on first use, which cost a third of the time to the first frame,
// while a box filter over the pixels takes a millisecond for a 512 x 512 picture.
struct SrgbTables {
  std::array<uint16_t, 256> toLinear{};      // 8-bit sRGB -> 12-bit linear
  std::array<uint8_t, 4096> fromLinear{};    // 12-bit linear -> 8-bit sRGB
  SrgbTables() {
    for (int i = 0; i < 256; ++i) {
      const double c = i / 255.0;
      const double l = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
      // Twelve bits keep dark codes apart: 1, 2 and 3 become 1, 2 and 4, where eight bits would
      // turn all three into 0.
      toLinear[i] = static_cast<uint16_t>(std::lround(l * 4095.0));
    }
    for (int i = 0; i < 4096; ++i) {
      const double l = i / 4095.0;
      const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
      fromLinear[i] = static_cast<uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0));
    }
  }
};

// The next level down (GL's sizes: halved, at least 1), each texel the mean of up to four.
// Colour channels of sRGB pictures are averaged as light, not as their encoded values.
void halve(const uint8_t* src, int width, int height, bool srgb, std::vector<uint8_t>& out, int& outWidth,
           int& outHeight) {
  // Built on the first call and shared by later ones.
  static const SrgbTables tables;
  // An odd side loses its last row or column: width 5 gives 2 texels, made from columns 0 to 3.
  outWidth = std::max(width / 2, 1);
  outHeight = std::max(height / 2, 1);
  out.resize(static_cast<size_t>(outWidth) * outHeight * 4);
  for (int y = 0; y < outHeight; ++y) {
    // The clamp matters once a side is 1: both samples then read row 0, and a 4 x 1 picture is
    // averaged in pairs.
    const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
    for (int x = 0; x < outWidth; ++x) {
      const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
      const uint8_t* p[4] = {src + (static_cast<size_t>(y0) * width + x0) * 4,
                             src + (static_cast<size_t>(y0) * width + x1) * 4,
                             src + (static_cast<size_t>(y1) * width + x0) * 4,
                             src + (static_cast<size_t>(y1) * width + x1) * 4};
      uint8_t* d = out.data() + (static_cast<size_t>(y) * outWidth + x) * 4;
      for (int c = 0; c < 4; ++c) {
        if (srgb && c < 3) {
          const int sum = tables.toLinear[p[0][c]] + tables.toLinear[p[1][c]] + tables.toLinear[p[2][c]] +
                          tables.toLinear[p[3][c]];
          // Adding 2 before the shift rounds to nearest. Two black and two white texels sum to
          // 8190, which gives 2048 and encodes as 188; averaging the encoded values would give
          // 128.
          d[c] = tables.fromLinear[(sum + 2) >> 2];
        } else {
          d[c] = static_cast<uint8_t>((p[0][c] + p[1][c] + p[2][c] + p[3][c] + 2) >> 2);
        }
      }
    }
  }
}

// Works on the texture currently bound, whose level 0 must already be in place.
void uploadMipmaps(GLenum format, int width, int height, const uint8_t* rgba) {
  std::vector<uint8_t> a, b;
  const uint8_t* level = rgba;
  // The chain has to reach 1 x 1 for the texture to be mipmap complete: 8 x 2 yields 4 x 1, 2 x 1
  // and 1 x 1 as levels 1 to 3.
  for (int n = 1; width > 1 || height > 1; ++n) {
    int w = 0, h = 0;
    halve(level, width, height, format == GL_SRGB8_ALPHA8, a, w, h);
    glTexImage2D(GL_TEXTURE_2D, n, static_cast<GLint>(format), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, a.data());
    // The level just made moves to b, so the next round can resize and overwrite a without
    // destroying its own source.
    std::swap(a, b);
    level = b.data();
    width = w;
    height = h;
  }
}

}  // namespace

TextureStore::TextureStore() {
  const uint8_t pixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

TextureStore::~TextureStore() {
  for (Entry& e : entries_) {
    if (e.name) glDeleteTextures(1, &e.name);
  }
  glDeleteTextures(1, &white_);
}

void TextureStore::upload(Entry& e, int width, int height, const uint8_t* rgba) {
  glBindTexture(GL_TEXTURE_2D, e.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // A new Entry is 0 x 0, so the call from create always allocates here. With the size unchanged,
  // null pixels leave level 0 as it was.
  if (width != e.width || height != e.height) {
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(e.format), width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    e.width = width;
    e.height = height;
  } else if (rgba) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  }
  if (!e.options.mipmaps) return;
  if (rgba) {
    uploadMipmaps(e.format, width, height, rgba);
  } else {
    glGenerateMipmap(GL_TEXTURE_2D);  // no pixels yet: the levels need only exist
  }
}

TextureHandle TextureStore::create(int width, int height, const uint8_t* rgba, const TextureOptions& options,
                                   GLenum format) {
  if (width <= 0 || height <= 0) return {};
  Entry e;
  e.options = options;
  e.format = format;
  glGenTextures(1, &e.name);
  upload(e, width, height, rgba);
  // The parameters below reach the new texture because upload left it bound.
  GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  GLint mag = options.smooth ? GL_LINEAR : GL_NEAREST;
  // Magnification has no mipmap modes, and minification may use one only when upload made the
  // levels; otherwise the texture would be incomplete.
  GLint min = options.mipmaps ? (options.smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  entries_.push_back(e);
  // Taken after the push, so the first texture gets id 1 and 0 stays free for "none".
  return TextureHandle{static_cast<uint32_t>(entries_.size())};
}

bool TextureStore::update(TextureHandle texture, int width, int height, const uint8_t* rgba) {
  if (!texture || texture.id > entries_.size() || width <= 0 || height <= 0) return false;
  Entry& e = entries_[texture.id - 1];
  if (!e.name) return false;
  upload(e, width, height, rgba);
  return true;
}

void TextureStore::release(TextureHandle texture) {
  if (!texture || texture.id > entries_.size()) return;
  Entry& e = entries_[texture.id - 1];
  if (e.name) glDeleteTextures(1, &e.name);
  // The slot remains, so other ids keep their index. With the name back at 0, update refuses this
  // handle, glName answers with white, and a second release deletes nothing.
  e = Entry{};
}

GLuint TextureStore::glName(TextureHandle texture) const {
  if (!texture || texture.id > entries_.size()) return white_;
  GLuint name = entries_[texture.id - 1].name;
  return name ? name : white_;
}

}  // namespace wt
