#include "engine/render/TextureStoreGl.h"

namespace wt {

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
  if (width != e.width || height != e.height) {
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(e.format), width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    e.width = width;
    e.height = height;
  } else if (rgba) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  }
  if (e.options.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
}

TextureHandle TextureStore::create(int width, int height, const uint8_t* rgba, const TextureOptions& options,
                                   GLenum format) {
  if (width <= 0 || height <= 0) return {};
  Entry e;
  e.options = options;
  e.format = format;
  glGenTextures(1, &e.name);
  upload(e, width, height, rgba);
  GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  GLint mag = options.smooth ? GL_LINEAR : GL_NEAREST;
  GLint min = options.mipmaps ? (options.smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  entries_.push_back(e);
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
  e = Entry{};
}

GLuint TextureStore::glName(TextureHandle texture) const {
  if (!texture || texture.id > entries_.size()) return white_;
  GLuint name = entries_[texture.id - 1].name;
  return name ? name : white_;
}

}  // namespace wt
