/*
 * Creates, reuses and frees the OpenGL framebuffers for the scene and for the shadow map. In each
 * target ensure() returns at once if the existing buffers fit; otherwise it destroys them, builds
 * new ones and records their size only after the driver reports the framebuffer complete. A failed
 * build ends in destroy(), so the next call starts from nothing. SceneTarget::present() relies on
 * a successful ensure() before it. A GL context must be current whenever there are buffers to make
 * or free, destructors included.
 */
#include "engine/render/RenderTargetsGl.h"

namespace wt {

SceneTarget::~SceneTarget() { destroy(); }

void SceneTarget::destroy() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (resolveFramebuffer_) glDeleteFramebuffers(1, &resolveFramebuffer_);
  GLuint attachments[] = {color_, depth_};
  for (GLuint a : attachments) {
    // Textures and renderbuffers have separate name spaces, so the wrong delete call could free an
    // unrelated object. samples_ must therefore still describe these buffers here.
    if (a && samples_ == 0) glDeleteTextures(1, &a);
    else if (a) glDeleteRenderbuffers(1, &a);
  }
  if (resolveColor_) glDeleteRenderbuffers(1, &resolveColor_);
  framebuffer_ = color_ = depth_ = resolveFramebuffer_ = resolveColor_ = 0;
  width_ = height_ = 0;
  // -1 also makes colorTexture() and depthTexture() return 0 while nothing is allocated.
  samples_ = -1;
}

namespace {

// Attaches to whichever framebuffer is bound, so the caller binds its own first. The storage is
// immutable: a new size needs a new texture.
GLuint attachTexture(GLenum attachment, GLenum format, int width, int height, GLint filter) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexStorage2D(GL_TEXTURE_2D, 1, format, width, height);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  // Passes that sample just past the border get the edge texel rather than one from the opposite
  // side.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, 0);
  return texture;
}

GLuint attachRenderbuffer(GLenum attachment, GLenum format, int width, int height, int samples) {
  GLuint buffer = 0;
  glGenRenderbuffers(1, &buffer);
  glBindRenderbuffer(GL_RENDERBUFFER, buffer);
  // With 0 samples this gives ordinary single-sample storage, which ensureResolve() relies on.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer);
  return buffer;
}

}  // namespace

bool SceneTarget::ensure(int width, int height, int samples, GLenum colorFormat) {
  if (framebuffer_ && width == width_ && height == height_ && samples == samples_ && colorFormat == colorFormat_) {
    return true;
  }
  destroy();
  samples_ = samples;  // destroy() tells textures from renderbuffers by it
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  if (samples == 0) {
    color_ = attachTexture(GL_COLOR_ATTACHMENT0, colorFormat, width, height, GL_LINEAR);
    // Nearest, because blending depths across an outline would give a depth belonging to neither
    // surface.
    depth_ = attachTexture(GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT24, width, height, GL_NEAREST);
  } else {
    // Colour and depth need the same sample count, or the framebuffer is incomplete.
    color_ = attachRenderbuffer(GL_COLOR_ATTACHMENT0, colorFormat, width, height, samples);
    depth_ = attachRenderbuffer(GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT24, width, height, samples);
  }
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    destroy();
    return false;
  }
  width_ = width;
  height_ = height;
  colorFormat_ = colorFormat;
  return true;
}

// Takes size and format from the last successful ensure(). It can reuse the buffer without
// comparing them because destroy() drops it whenever the scene buffers are replaced.
bool SceneTarget::ensureResolve() {
  if (resolveFramebuffer_) return true;
  glGenFramebuffers(1, &resolveFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
  resolveColor_ = attachRenderbuffer(GL_COLOR_ATTACHMENT0, colorFormat_, width_, height_, 0);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    // Only the resolve pair is undone; the scene's buffers stay usable and the next present()
    // tries again.
    glDeleteFramebuffers(1, &resolveFramebuffer_);
    glDeleteRenderbuffers(1, &resolveColor_);
    resolveFramebuffer_ = resolveColor_ = 0;
  }
  return ok;
}

// Multisampled pictures take two blits: a 960x540 target shown at 1920x1080 is first resolved at
// 960x540, then stretched. The scissor test also clips blits, so it must not cut into the
// destination.
void SceneTarget::present(GLuint destination, int destWidth, int destHeight) {
  GLuint source = framebuffer_;
  bool scaled = destWidth != width_ || destHeight != height_;
  // Resolving needs equal sizes and equal formats, and the window's format is the driver's
  // choice, so samples are always resolved into our own buffer first.
  if (samples_ > 0) {
    // On failure nothing is copied to the destination.
    if (!ensureResolve()) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    source = resolveFramebuffer_;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, destWidth, destHeight, GL_COLOR_BUFFER_BIT,
                    scaled ? GL_LINEAR : GL_NEAREST);
  // Binds the destination for reading and drawing, so whatever is drawn next lands on top of the
  // picture.
  glBindFramebuffer(GL_FRAMEBUFFER, destination);
}

ShadowTarget::~ShadowTarget() { destroy(); }

void ShadowTarget::destroy() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_) glDeleteTextures(1, &texture_);
  framebuffer_ = texture_ = 0;
  size_ = 0;
}

// The size must be at least 1. A change of filtering alone adjusts the existing texture, so
// toggling it reallocates nothing; that path leaves the texture bound.
bool ShadowTarget::ensure(int size, bool filtered) {
  if (framebuffer_ && size == size_) {
    if (filtered != filtered_) {
      // Linear filtering of a comparison texture gives 2x2 PCF per tap; nearest gives hard edges.
      GLint filter = filtered ? GL_LINEAR : GL_NEAREST;
      glBindTexture(GL_TEXTURE_2D, texture_);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      filtered_ = filtered;
    }
    return true;
  }
  destroy();
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // 16 bits keep the sun's depths apart within its short reach, with the depth pass's polygon
  // offset, as 24 did (no acne at High), in half the memory of the 32 a driver keeps 24 bits in.
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT16, size, size);
  GLint filter = filtered ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling returns the result of a comparison instead of the depth. With LEQUAL and a stored
  // depth of 0.40, a reference of 0.38 gives 1 (lit) and 0.55 gives 0 (in shadow).
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  GLenum none = GL_NONE;
  // There is no colour attachment, so drawing and reading colour are turned off; some drivers
  // otherwise report the framebuffer incomplete. This state belongs to the framebuffer, so setting
  // it once is enough.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    destroy();
    return false;
  }
  // Recorded last, so size() stays 0 until a map really exists.
  size_ = size;
  filtered_ = filtered;
  return true;
}

}  // namespace wt
