#pragma once
// Internal to engine/render: draws a frame's particles as camera-facing (or ground-lying)
// quads in one instanced, blended draw, from an atlas of sprites painted by our own code.
// Colours come premultiplied, so additive and alpha-blended particles share the one draw.
#include <epoxy/gl.h>

#include <glm/glm.hpp>
#include <span>
#include <string>

#include "engine/render/ParticlePool.h"

namespace wt {

class ParticleDrawGl {
 public:
  ParticleDrawGl() = default;
  ~ParticleDrawGl();
  ParticleDrawGl(const ParticleDrawGl&) = delete;
  ParticleDrawGl& operator=(const ParticleDrawGl&) = delete;

  // Builds the program and the atlas; false and a reason when it cannot.
  bool create(std::string* error);
  // Into the bound framebuffer, depth-tested against what is drawn but not writing depth.
  // Returns the draw calls made (0 or 1).
  int draw(std::span<const ParticleInstance> instances, const glm::mat4& viewProjection, const glm::mat4& view,
           const glm::vec3& fogColor, float fogStart, float fogEnd, const glm::vec3& cameraPosition);

 private:
  GLuint program_ = 0, vao_ = 0, buffer_ = 0, atlas_ = 0;
  GLsizeiptr capacity_ = 0;
  GLint viewProjection_ = -1, right_ = -1, up_ = -1, fog_ = -1, fogRange_ = -1, eye_ = -1;
};

}  // namespace wt
