#include "engine/render/PostProcessGl.h"

#include <algorithm>

#include "engine/render/RenderTargetsGl.h"
#include "engine/render/ShaderGl.h"

namespace wt {
namespace {

constexpr int kColorUnit = 0, kDepthUnit = 1, kLookUnit = 2;

// One triangle over the screen, with texture coordinates 0..1 over the visible part.
const char* const kFullScreenVertex = R"(
out vec2 vUv;
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vUv = corner * 0.5 + 0.5;
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// The quarter-resolution look at the finished scene, in one pass: ambient occlusion from the
// depth in alpha, and the part of the scene above the glow threshold in rgb. One pass rather
// than one each, because a software rasteriser finishes everything drawn before it reads a
// picture drawn this frame, and the fewer such waits the shorter the frame.
//
// The occlusion: six points on a disc of about half a metre around each pixel, turned by one of
// four angles in a 2x2 pattern that the composite averages away exactly (four filtered lookups, or
// one where the glow's blur has averaged it already);
// a point counts when it lies above the surface, less the further it is. Creases and contact
// shadows are soft by nature, so a quarter of the pixels (a sixteenth of the work of full
// resolution) shows them as well as a finer pass would.
// The glow: the average of a 4x4 block of the scene, keeping only what lies above the threshold.
const char* const kGatherFragment = R"(
precision highp float;
in vec2 vUv;
uniform highp sampler2D uDepth;
uniform sampler2D uColor;
uniform vec4 uProjection;  // x and y scales, the two depth terms of the projection matrix
uniform float uAspect;
uniform vec2 uTexel;  // of the scene
out vec4 fragColor;

#if OCCLUSION
vec3 viewPosition(vec2 uv) {
  float ndcZ = texture(uDepth, uv).r * 2.0 - 1.0;
  float z = -uProjection.w / (ndcZ + uProjection.z);
  return vec3((uv * 2.0 - 1.0) / uProjection.xy * -z, z);
}

float occlusion() {
  vec3 p = viewPosition(vUv);
  vec3 n = normalize(cross(dFdx(p), dFdy(p)));
  if (texture(uDepth, vUv).r >= 1.0) return 1.0;
  const float radius = 0.6;
  float screenRadius = radius * uProjection.y * 0.5 / -p.z;
  if (screenRadius < 0.002) return 1.0;
  ivec2 cell = ivec2(gl_FragCoord.xy) & 1;
  float angle = (float(cell.x + 2 * cell.y) + 0.5) * (6.2831853 / 24.0);
  mat2 turn = mat2(cos(angle), sin(angle), -sin(angle), cos(angle));
  float hidden = 0.0;
  for (int i = 0; i < 6; ++i) {
    float t = (float(i) + 0.5) / 6.0;
    float a = float(i) * 2.39996;  // the golden angle spreads the points evenly
    vec2 offset = turn * vec2(cos(a), sin(a)) * sqrt(t) * screenRadius;
    vec3 s = viewPosition(vUv + vec2(offset.x / uAspect, offset.y));
    vec3 v = s - p;
    float d = length(v);
    float above = max(dot(v, n) / max(d, 1e-4) - 0.15, 0.0);
    hidden += above * (1.0 - smoothstep(radius * 0.6, radius * 1.6, d));
  }
  return clamp(1.0 - hidden * (1.6 / 6.0), 0.0, 1.0);
}
#endif

#if BLOOM
vec3 bright() {
  vec3 c = 0.25 * (texture(uColor, vUv + uTexel * vec2(-1.0, -1.0)).rgb + texture(uColor, vUv + uTexel * vec2(1.0, -1.0)).rgb +
                   texture(uColor, vUv + uTexel * vec2(-1.0, 1.0)).rgb + texture(uColor, vUv + uTexel * vec2(1.0, 1.0)).rgb);
  float luminance = dot(c, vec3(0.2126, 0.7152, 0.0722));
  return c * (max(luminance - 0.8, 0.0) / max(luminance, 1e-4));
}
#endif

void main() {
  fragColor = vec4(0.0, 0.0, 0.0, 1.0);
#if OCCLUSION
  fragColor.a = occlusion();
#endif
#if BLOOM
  fragColor.rgb = bright();
#endif
}
)";

// The glow spread by a nine-texel Gaussian each way, in 5x5 filtered taps: the same weights as
// a pass along each axis in turn, in one pass. Each texel holds the look at its corner, half a
// texel up and right of its centre: there one filtered read of the occlusion in alpha is the
// average of the 2x2 texels around it, the four turns of its pattern, so the composite takes
// glow and occlusion in one read where it would need four.
const char* const kBlurFragment = R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uColor;
uniform vec2 uTexel;
out vec4 fragColor;
void main() {
  const float offsets[5] = float[5](-3.230769, -1.384615, 0.0, 1.384615, 3.230769);
  const float weights[5] = float[5](0.070270, 0.316216, 0.227027, 0.316216, 0.070270);
  vec2 corner = vUv + 0.5 * uTexel;
  vec3 c = vec3(0.0);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) {
      c += texture(uColor, corner + vec2(offsets[x], offsets[y]) * uTexel).rgb * (weights[x] * weights[y]);
    }
  }
  fragColor = vec4(c, texture(uColor, corner).a);
}
)";

// Everything onto the window: edges smoothed where the driver gave no multisampling, occlusion
// darkens, the glow adds, and the tone curve leaves everything below its knee as it was and
// rolls brighter values off towards white, so the levels without it show the same colours
// wherever nothing is overexposed.
const char* const kCompositeFragment = R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uColor;
uniform sampler2D uLook;  // the quarter-resolution pass: glow in rgb, occlusion in alpha
uniform vec2 uLookTexel;  // of the quarter-resolution pass
uniform vec2 uColorTexel;
out vec4 fragColor;

#if SMOOTH
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

// Where the four diagonal neighbours differ enough in brightness, the edge's direction is found
// from them and the colour is averaged along it: stair steps blur along their own line, while
// flat areas and fine texture keep the single lookup they had.
vec3 smoothedColor() {
  vec3 centre = texture(uColor, vUv).rgb;
  // The neighbours only tell where an edge runs: whole texels, read without filtering.
  ivec2 at = ivec2(vUv / uColorTexel), last = textureSize(uColor, 0) - 1;
  float nw = luma(texelFetch(uColor, clamp(at + ivec2(-1, -1), ivec2(0), last), 0).rgb);
  float ne = luma(texelFetch(uColor, clamp(at + ivec2(1, -1), ivec2(0), last), 0).rgb);
  float sw = luma(texelFetch(uColor, clamp(at + ivec2(-1, 1), ivec2(0), last), 0).rgb);
  float se = luma(texelFetch(uColor, clamp(at + ivec2(1, 1), ivec2(0), last), 0).rgb);
  float m = luma(centre);
  float lo = min(m, min(min(nw, ne), min(sw, se))), hi = max(m, max(max(nw, ne), max(sw, se)));
  if (hi - lo < max(0.05, hi * 0.125)) return centre;
  vec2 dir = vec2((sw + se) - (nw + ne), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
  dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -8.0, 8.0) * uColorTexel;
  // Two filtered reads a sixth of the step out each way. A second pair further out would
  // smooth long, shallow steps a little more; next to these two it barely shows, and on a
  // software rasteriser it cost 3 % of a frame of play at High.
  return 0.5 * (texture(uColor, vUv - dir * (1.0 / 6.0)).rgb + texture(uColor, vUv + dir * (1.0 / 6.0)).rgb);
}
#endif

vec3 rollOff(vec3 x) {
  const float knee = 0.72;
  vec3 over = max(x - knee, 0.0);
  return min(x, vec3(knee)) + (1.0 - knee) * (1.0 - exp(-over / (1.0 - knee)));
}

void main() {
#if SMOOTH
  vec3 color = smoothedColor();
#else
  vec3 color = texture(uColor, vUv).rgb;
#endif
#if BLOOM
  // The glow spread, whose texels hold their corners (see the blur): read half a texel back.
  vec4 look = texture(uLook, vUv - 0.5 * uLookTexel);
#if OCCLUSION
  color *= mix(1.0, look.a, 0.7);
#endif
  color += look.rgb * 0.45;
#elif OCCLUSION
  // Filtered lookups half a texel either way each side: together they weigh the four turns of
  // the pattern equally wherever the pixel falls, so it never shows as dots.
  vec2 o = uLookTexel * 0.5;
  float ao = 0.25 * (texture(uLook, vUv + vec2(-o.x, -o.y)).a + texture(uLook, vUv + vec2(o.x, -o.y)).a +
                     texture(uLook, vUv + vec2(-o.x, o.y)).a + texture(uLook, vUv + vec2(o.x, o.y)).a);
  color *= mix(1.0, ao, 0.7);
#endif
#if TONE
  color = rollOff(color);
#endif
  fragColor = vec4(color, 1.0);
}
)";

GLuint build(const char* fragment, const std::string& defines, std::string* error) {
  return buildProgram(kFullScreenVertex, fragment, defines, error);
}

void setSampler(GLuint program, const char* name, int unit) {
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, name), unit);
}

void bindTexture(int unit, GLuint texture) {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, texture);
}

void setFilter(GLint filter) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

PostProcess::~PostProcess() {
  destroyTextures();
  if (blurProgram_) glDeleteProgram(blurProgram_);
  for (GLuint p : gather_) {
    if (p) glDeleteProgram(p);
  }
  for (GLuint p : composite_) {
    if (p) glDeleteProgram(p);
  }
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

bool PostProcess::create(std::string* error) {
  blurProgram_ = build(kBlurFragment, "", error);
  if (!blurProgram_) return false;
  setSampler(blurProgram_, "uColor", kLookUnit);
  glGenVertexArrays(1, &emptyVao_);
  return true;
}

GLuint PostProcess::compositeProgram(const PostSettings& s) {
  int index = (s.ambientOcclusion ? 1 : 0) | (s.bloom ? 2 : 0) | (s.toneMapping ? 4 : 0) | (s.smoothEdges ? 8 : 0);
  return effectProgram(composite_[index], kCompositeFragment, s);
}

GLuint PostProcess::gatherProgram(const PostSettings& s) {
  return effectProgram(gather_[(s.ambientOcclusion ? 1 : 0) | (s.bloom ? 2 : 0)], kGatherFragment, s);
}

GLuint PostProcess::effectProgram(GLuint& slot, const char* fragment, const PostSettings& s) {
  // Built when a level first asks for this mix, so start-up compiles none of them.
  if (!slot) {
    auto flag = [](const char* name, bool on) { return std::string("#define ") + name + (on ? " 1\n" : " 0\n"); };
    slot = build(fragment,
                 flag("OCCLUSION", s.ambientOcclusion) + flag("BLOOM", s.bloom) + flag("TONE", s.toneMapping) +
                     flag("SMOOTH", s.smoothEdges),
                 &error_);
    if (!slot) return 0;
    // A program that reads no such picture has no such sampler, and the setting is ignored.
    setSampler(slot, "uColor", kColorUnit);
    setSampler(slot, "uDepth", kDepthUnit);
    setSampler(slot, "uLook", kLookUnit);
  }
  return slot;
}

bool PostProcess::ensureColor(Texture& t, int width, int height, GLenum format) {
  if (t.texture && t.width == width && t.height == height) return true;
  destroy(t);
  glGenTextures(1, &t.texture);
  glBindTexture(GL_TEXTURE_2D, t.texture);
  glTexStorage2D(GL_TEXTURE_2D, 1, format, width, height);
  setFilter(GL_LINEAR);
  glGenFramebuffers(1, &t.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    destroy(t);
    return false;
  }
  t.width = width;
  t.height = height;
  return true;
}

void PostProcess::destroy(Texture& t) {
  if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
  if (t.texture) glDeleteTextures(1, &t.texture);
  t = Texture{};
}

void PostProcess::destroyResolved() {
  if (resolveFramebuffer_) glDeleteFramebuffers(1, &resolveFramebuffer_);
  GLuint textures[] = {colorTexture_, depthTexture_};
  for (GLuint t : textures) {
    if (t) glDeleteTextures(1, &t);
  }
  resolveFramebuffer_ = colorTexture_ = depthTexture_ = 0;
  resolvedWidth_ = resolvedHeight_ = 0;
}

void PostProcess::destroyTextures() {
  destroyResolved();
  destroy(look_);
  destroy(blurred_);
}

bool PostProcess::ensureResolved(int width, int height, GLenum colorFormat) {
  if (resolveFramebuffer_ && width == resolvedWidth_ && height == resolvedHeight_ && colorFormat == resolvedFormat_) {
    return true;
  }
  destroyResolved();
  // The scene's own format: resolving samples needs the same one on both sides.
  glGenTextures(1, &colorTexture_);
  glBindTexture(GL_TEXTURE_2D, colorTexture_);
  glTexStorage2D(GL_TEXTURE_2D, 1, colorFormat, width, height);
  setFilter(GL_LINEAR);
  glGenTextures(1, &depthTexture_);
  glBindTexture(GL_TEXTURE_2D, depthTexture_);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, width, height);
  setFilter(GL_NEAREST);
  glGenFramebuffers(1, &resolveFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture_, 0);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    destroyResolved();
    return false;
  }
  resolvedWidth_ = width;
  resolvedHeight_ = height;
  resolvedFormat_ = colorFormat;
  return true;
}

bool PostProcess::ensureTextures(int width, int height, bool look, bool bloom) {
  const int w = std::max(width / 4, 1), h = std::max(height / 4, 1);
  if (look && !ensureColor(look_, w, h, GL_RGBA8)) return false;
  return !bloom || ensureColor(blurred_, w, h, GL_RGBA8);
}

int PostProcess::present(SceneTarget& scene, const PostSettings& s, const glm::mat4& projection, int destWidth,
                         int destHeight) {
  const int width = scene.width(), height = scene.height();
  GLuint composite = compositeProgram(s);
  const bool lookPass = s.ambientOcclusion || s.bloom;
  GLuint gather = lookPass ? gatherProgram(s) : 0;
  if (!composite || (lookPass && !gather) || !ensureTextures(width, height, lookPass, s.bloom)) return 0;
  GLuint color = scene.colorTexture(), depth = scene.depthTexture();
  if (color) {
    destroyResolved();  // a level that had samples before
  } else {
    if (!ensureResolved(width, height, scene.colorFormat())) return 0;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
    GLbitfield what = GL_COLOR_BUFFER_BIT | (s.ambientOcclusion ? GL_DEPTH_BUFFER_BIT : 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, what, GL_NEAREST);
    color = colorTexture_;
    depth = depthTexture_;
  }

  int draws = 0;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glBindVertexArray(emptyVao_);
  auto pass = [&](const Texture& target, GLuint program) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    glUseProgram(program);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++draws;
  };
  bindTexture(kColorUnit, color);
  // What the composite reads the effects from: the glow spread, or the pass as it came out.
  const Texture& look = s.bloom ? blurred_ : look_;
  if (lookPass) {
    bindTexture(kDepthUnit, depth);
    glUseProgram(gather);
    glUniform4f(glGetUniformLocation(gather, "uProjection"), projection[0][0], projection[1][1], projection[2][2],
                projection[3][2]);
    glUniform1f(glGetUniformLocation(gather, "uAspect"), static_cast<float>(width) / static_cast<float>(std::max(height, 1)));
    glUniform2f(glGetUniformLocation(gather, "uTexel"), 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    pass(look_, gather);
    if (s.bloom) {
      bindTexture(kLookUnit, look_.texture);
      glUseProgram(blurProgram_);
      glUniform2f(glGetUniformLocation(blurProgram_, "uTexel"), 1.0f / static_cast<float>(look_.width),
                  1.0f / static_cast<float>(look_.height));
      pass(blurred_, blurProgram_);
    }
  }
  bindTexture(kLookUnit, lookPass ? look.texture : 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, destWidth, destHeight);
  glUseProgram(composite);
  glUniform2f(glGetUniformLocation(composite, "uColorTexel"), 1.0f / static_cast<float>(width),
              1.0f / static_cast<float>(height));
  if (lookPass) {
    glUniform2f(glGetUniformLocation(composite, "uLookTexel"), 1.0f / static_cast<float>(look_.width),
                1.0f / static_cast<float>(look_.height));
  }
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // Sent on now rather than with the overlay drawn over it: a software rasteriser then draws
  // the picture while the overlay's quads are built (2-3 % of a frame of play at Medium and High).
  glFlush();
  ++draws;
  // The scene's own textures are drawn into next frame: none stays bound where a program reads.
  bindTexture(kDepthUnit, 0);
  bindTexture(kColorUnit, 0);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  return draws;
}

}  // namespace wt
