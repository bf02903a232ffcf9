#pragma once
// Internal to engine/render: the offscreen framebuffers a frame is drawn into: the scene's
// (multisampled or not, at the render scale) and the sun's depth map.
#include <epoxy/gl.h>

namespace wt {

// Colour + depth at the scene's internal resolution, and the step that puts it on the screen.
// Without samples both are textures, so the passes after the scene read them where they are
// rather than from copies (at High on a software rasteriser that is 22 MiB).
class SceneTarget {
 public:
  // Keeps colours brighter than white, for the passes that glow or tone them down.
  static constexpr GLenum kHdrFormat = GL_RGBA16F;

  ~SceneTarget();
  // (Re)allocates when the size, sample count or format changed; false if the driver refuses it.
  bool ensure(int width, int height, int samples, GLenum colorFormat = GL_RGBA8);
  GLuint framebuffer() const { return framebuffer_; }
  int width() const { return width_; }
  int height() const { return height_; }
  GLenum colorFormat() const { return colorFormat_; }
  // The colour (filtered) and depth (nearest) textures, or 0 when multisampled: then the samples
  // have to be resolved into textures of one's own first.
  GLuint colorTexture() const { return samples_ == 0 ? color_ : 0; }
  GLuint depthTexture() const { return samples_ == 0 ? depth_ : 0; }
  // Resolves the samples and scales the picture onto `destination` (0 = the window), filling
  // (0, 0, destWidth, destHeight).
  void present(GLuint destination, int destWidth, int destHeight);
  // Frees the buffers; the next ensure() makes them again.
  void destroy();

 private:

  bool ensureResolve();

  // Renderbuffers when multisampled, textures when not.
  GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
  // Multisampled pictures are resolved into this one before they go to the window (resolving
  // needs equal sizes and formats, and the window's format is the driver's choice). Made by the
  // first present(): a frame that goes through the passes after the scene never needs it.
  GLuint resolveFramebuffer_ = 0, resolveColor_ = 0;
  int width_ = 0, height_ = 0, samples_ = -1;
  GLenum colorFormat_ = GL_RGBA8;
};

// Depth-only map sampled with hardware depth comparison.
class ShadowTarget {
 public:
  ~ShadowTarget();
  bool ensure(int size, bool filtered);
  GLuint framebuffer() const { return framebuffer_; }
  GLuint texture() const { return texture_; }
  int size() const { return size_; }
  void destroy();  // as SceneTarget::destroy

 private:

  GLuint framebuffer_ = 0, texture_ = 0;
  int size_ = 0;
  bool filtered_ = false;
};

}  // namespace wt
