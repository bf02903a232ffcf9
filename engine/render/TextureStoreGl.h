#pragma once
// Internal to engine/render: the GL textures behind TextureHandle, shared by the 3D renderer and
// the 2D canvas.
#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace wt {

class TextureStore {
 public:
  TextureStore();
  ~TextureStore();
  TextureStore(const TextureStore&) = delete;
  TextureStore& operator=(const TextureStore&) = delete;

  // `rgba` holds width * height * 4 bytes, top row first; a null pointer leaves it undefined.
  // `format` is GL_RGBA8, or GL_SRGB8_ALPHA8 for colour pictures that shaders should read linear.
  TextureHandle create(int width, int height, const uint8_t* rgba, const TextureOptions& options,
                       GLenum format = GL_RGBA8);
  // Replaces the pixels; a new size reallocates.
  bool update(TextureHandle texture, int width, int height, const uint8_t* rgba);
  void release(TextureHandle texture);

  // The GL name, or the 1x1 white texture for "none" and for unknown handles, so sampling is
  // always valid and an untextured material multiplies by one.
  GLuint glName(TextureHandle texture) const;
  GLuint white() const { return white_; }

 private:
  struct Entry {
    GLuint name = 0;
    int width = 0, height = 0;
    GLenum format = GL_RGBA8;
    TextureOptions options;
  };
  static void upload(Entry& entry, int width, int height, const uint8_t* rgba);

  std::vector<Entry> entries_;  // index = id - 1
  GLuint white_ = 0;
};

}  // namespace wt
