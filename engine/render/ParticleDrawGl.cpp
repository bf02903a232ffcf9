/*
 * Owns the GL program, sprite atlas and instance buffer for particles, and draws them as quads
 * whose corners the vertex shader makes up. create() has to succeed before draw() does anything,
 * and both, like the destructor, need the GL context current. draw() uploads the instances, sets
 * its uniforms and blend state, and issues one instanced call. Afterwards it sets depth writes,
 * culling and blending to fixed values and does not restore what the caller had.
 */
#include "engine/render/ParticleDrawGl.h"

#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "engine/render/ParticleSprites.h"
#include "engine/render/ShaderGl.h"

namespace wt {

namespace {

// gl_VertexID 0 to 3 gives the corners (-1,-1), (1,-1), (-1,1), (1,1), in strip order. aShape
// holds the rotation, the sprite number, the ground flag and the width factor. Sprite 3 lands in
// cell (1,1) of the two by two atlas, so its coordinates run from 0.5 to 1. For the pull towards
// the eye, a sprite of size 2 at 5 metres is drawn at 4 metres and scaled by 1 - 1/5 = 0.8, which
// covers the same angle.
const char* kVertex = R"(
layout(location = 0) in vec4 aPositionSize;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aShape;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uEye;
out vec2 vUv;
out vec4 vColor;
out float vDistance;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
  vec2 local = vec2(corner.x * aShape.w, corner.y) * (0.5 * aPositionSize.w);
  float c = cos(aShape.x), s = sin(aShape.x);
  local = vec2(c * local.x - s * local.y, s * local.x + c * local.y);
  vec3 world = aPositionSize.xyz, drawn;
  if (aShape.z > 0.5) {
    world += vec3(local.x, 0.02, local.y);  // just above the ground it lies on
    drawn = world;
  } else {
    // A sprite stands for a ball of its size, but its flat quad through the ball's centre
    // would be cut by the ground or a wall along a hard line (a flash low over the ground
    // showed as a bright wedge). The quad is drawn at the front of the ball instead, shrunk
    // so that it covers the same part of the view; it stays a metre short of the eye.
    vec3 toEye = uEye - world;
    float away = max(length(toEye), 1e-3);
    float pull = clamp(0.5 * aPositionSize.w, 0.0, max(away - 1.0, 0.0));
    vec3 offset = uRight * local.x + uUp * local.y;
    drawn = world + toEye * (pull / away) + offset * (1.0 - pull / away);
    world += offset;
  }
  float sprite = aShape.y;
  vec2 cell = vec2(mod(sprite, 2.0), floor(sprite / 2.0));
  vUv = (cell + corner * 0.5 + 0.5) * 0.5;
  vColor = aColor;
  vDistance = length(world - uEye);  // lens fade and fog as for the ball itself
  gl_Position = uViewProjection * vec4(drawn, 1.0);
}
)";

// Colour and alpha are scaled together to stay premultiplied. Fog is weighted by the particle's
// alpha, so an additive one with alpha 0 fades to nothing in the distance where it would otherwise
// add the fog's colour. The lower bound on the fog range avoids dividing by zero when start and
// end are equal.
const char* kFragment = R"(
precision mediump float;
uniform sampler2D uAtlas;
uniform vec3 uFog;
uniform vec2 uFogRange;
in vec2 vUv;
in vec4 vColor;
in float vDistance;
out vec4 fragColor;
void main() {
  float coverage = texture(uAtlas, vUv).a;
  if (coverage < 0.004) discard;
  // Particles right at the lens would fill the view: they thin out within two metres.
  vec4 c = vColor * coverage * smoothstep(0.5, 2.0, vDistance);
  float fog = clamp((vDistance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  c.rgb = mix(c.rgb, uFog * c.a, fog);
  fragColor = c;
}
)";

}  // namespace

ParticleDrawGl::~ParticleDrawGl() {
  // Handles still at zero are skipped, so an object whose create() failed or never ran makes no GL
  // calls here.
  if (program_) glDeleteProgram(program_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (atlas_) glDeleteTextures(1, &atlas_);
}

bool ParticleDrawGl::create(std::string* error) {
  program_ = buildProgram(kVertex, kFragment, "", error);
  if (!program_) return false;
  viewProjection_ = glGetUniformLocation(program_, "uViewProjection");
  right_ = glGetUniformLocation(program_, "uRight");
  up_ = glGetUniformLocation(program_, "uUp");
  eye_ = glGetUniformLocation(program_, "uEye");
  fog_ = glGetUniformLocation(program_, "uFog");
  fogRange_ = glGetUniformLocation(program_, "uFogRange");
  glUseProgram(program_);
  // The sampler's unit is stored in the program, so setting it once is enough; draw() binds the
  // atlas to the same unit 0.
  glUniform1i(glGetUniformLocation(program_, "uAtlas"), 0);

  const std::vector<uint8_t> pixels = paintParticleAtlas();
  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kParticleAtlasSize, kParticleAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.data());
  // The minifying filter below reads mipmaps, and without the full chain the texture would be
  // incomplete.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  for (GLuint i = 0; i < 3; ++i) {
    glEnableVertexAttribArray(i);
    // ParticleInstance must begin with three vec4s in the order of the shader's locations, at
    // bytes 0, 16 and 32. The call also records buffer_ in the vertex array, so it has to be bound
    // here but not when drawing.
    glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(i * sizeof(glm::vec4))));
    // Steps once per particle, so all four corners read the same instance.
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

int ParticleDrawGl::draw(std::span<const ParticleInstance> instances, const glm::mat4& viewProjection,
                         const glm::mat4& view, const glm::vec3& fogColor, float fogStart, float fogEnd,
                         const glm::vec3& cameraPosition) {
  if (instances.empty() || !program_) return 0;
  const auto bytes = static_cast<GLsizeiptr>(instances.size_bytes());
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // Storage only grows, with room for at least 1024 particles from the start: a first frame of
  // 1000 allocates 1024, a later one of 1500 allocates 1500. The vertex array refers to the
  // buffer's name, so its attributes survive this.
  if (bytes > capacity_) {
    capacity_ = std::max<GLsizeiptr>(bytes, 1024 * static_cast<GLsizeiptr>(sizeof(ParticleInstance)));
    glBufferData(GL_ARRAY_BUFFER, capacity_, nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  glUseProgram(program_);
  glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  // The rows of the view's rotation are the camera's axes in world space. glm indexes column
  // first, so row 0 is [0][0], [1][0], [2][0].
  glUniform3f(right_, view[0][0], view[1][0], view[2][0]);
  glUniform3f(up_, view[0][1], view[1][1], view[2][1]);
  glUniform3fv(eye_, 1, glm::value_ptr(cameraPosition));
  glUniform3fv(fog_, 1, glm::value_ptr(fogColor));
  glUniform2f(fogRange_, fogStart, fogEnd);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_);

  glEnable(GL_BLEND);
  // With premultiplied colour, alpha 0 adds to the scene and alpha 1 replaces it.
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);  // keep the scene's alpha
  glEnable(GL_DEPTH_TEST);
  // Quads writing depth would hide the particles behind their transparent edges.
  glDepthMask(GL_FALSE);
  // Ground quads map their corners to x and z, which makes them clockwise from above, so culling
  // back faces would drop them.
  glDisable(GL_CULL_FACE);
  glBindVertexArray(vao_);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(instances.size()));
  glBindVertexArray(0);
  // Must be on again before the next depth clear, which the mask would otherwise block.
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  return 1;
}

}  // namespace wt
