/*
 * Draws rectangles, images and text in screen pixels by queueing them as textured quads and
 * sending them to OpenGL in batches. Calls go between begin(), which sets the GL state and empties
 * the queue, and end(), which draws what is left. Each shape passes through quad(), which starts a
 * new batch when the texture changes or the queue is full, so drawing order is kept. One shader
 * handles every shape, told apart by the per-vertex params. Glyph atlases are copied to GL
 * textures on demand, which may also flush the queue.
 */
#include "engine/render/Canvas2D.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderGl.h"
#include "engine/render/TextureStoreGl.h"

namespace wt {
namespace {

// Positions arrive in pixels from the top left with y down, and clip space has y up, hence the
// flipped sign. On an 800 by 600 screen, (0, 0) becomes (-1, 1) and (800, 600) becomes (1, -1).
const char* const kCanvasVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec2 aSize;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec4 aParams;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
out vec2 vSize;
out vec4 vColor;
out vec4 vParams;

void main() {
  vUv = aUv;
  vLocal = aLocal;
  vSize = aSize;
  vColor = aColor;
  vParams = aParams;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// vParams: x = 1 for a coverage-only texture (glyphs), y = corner radius in pixels,
// z = fill method (0 none, 1 horizontal, 2 radial), w = fill amount.
const char* const kCanvasFragment = R"(
precision highp float;
in vec2 vUv;
in vec2 vLocal;
in vec2 vSize;
in vec4 vColor;
in vec4 vParams;
uniform sampler2D uTexture;
out vec4 fragColor;

const float kTurn = 6.28318530718;

void main() {
  vec4 texel = texture(uTexture, vUv);
  if (vParams.x > 0.5) texel = vec4(1.0, 1.0, 1.0, texel.r);
  vec4 color = vColor * texel;
  vec2 pixel = vLocal * vSize;
  float coverage = 1.0;
  float radius = vParams.y;
  if (radius > 0.0) {
    // Signed distance to the rounded rectangle, in pixels: a one-pixel soft edge.
    vec2 halfSize = vSize * 0.5;
    vec2 q = abs(pixel - halfSize) - (halfSize - vec2(radius));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    coverage = clamp(0.5 - d, 0.0, 1.0);
  }
  if (vParams.z > 0.5 && vParams.z < 1.5) {
    coverage *= clamp(vParams.w * vSize.x - pixel.x + 0.5, 0.0, 1.0);
  } else if (vParams.z > 1.5) {
    vec2 d = pixel - vSize * 0.5;
    float angle = atan(d.x, -d.y);  // 0 at the top, growing clockwise on screen (+y is down)
    if (angle < 0.0) angle += kTurn;
    float edge = (vParams.w * kTurn - angle) * length(d);  // distance to the sector's edge, pixels
    coverage *= vParams.w >= 1.0 ? 1.0 : clamp(edge + 0.5, 0.0, 1.0);
  }
  fragColor = vec4(color.rgb, color.a * coverage);
}
)";

// One corner of a quad. local runs from 0 to 1 across the quad, while size, color and params are
// the same at all four corners and so reach each pixel unchanged. The layout is mirrored by the
// attribute calls in create() and by the vertex shader's inputs, so the three must change
// together.
struct CanvasVertex {
  glm::vec2 position;
  glm::vec2 uv;
  glm::vec2 local;
  glm::vec2 size;
  uint8_t color[4];
  glm::vec4 params;
};

// Indices are 16-bit: 4096 quads use vertices 0 to 16383. Beyond 16384 quads the index would wrap.
constexpr int kMaxQuads = 4096;

// The clamp comes first because a value outside 0..1 would wrap in the cast. 0.5 gives 127.5,
// rounded to 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// Owns the GL objects and the pending batch. The texture store is held by reference and must
// outlive the canvas.
struct Canvas2D::Impl {
  TextureStore& textures;
  GLuint program = 0;
  GLint screenLocation = -1;
  GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
  std::vector<CanvasVertex> vertices;
  GLuint batchTexture = 0;
  int width = 1, height = 1;
  int drawCalls = 0, lastDrawCalls = 0;
  // Reused by each drawText() call instead of making a new layout every time.
  TextLayout scratch;

  // The GL copy of one atlas, with the version and size last uploaded, which atlasTexture()
  // compares to decide whether to upload again.
  struct AtlasTexture {
    GLuint name = 0;
    uint32_t version = 0;
    int width = 0, height = 0;
  };
  // Keyed by address, so an atlas has to stay where it is for its copy to be found. Entries stay
  // until the canvas is destroyed.
  std::unordered_map<const GlyphAtlas*, AtlasTexture> atlases;

  explicit Impl(TextureStore& store) : textures(store) {}

  // Needs the GL context to be current. The zero checks matter when create() gives up after a
  // failed shader build, before the other objects exist.
  ~Impl() {
    for (auto& [atlas, t] : atlases) glDeleteTextures(1, &t.name);
    if (program) glDeleteProgram(program);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vertexBuffer) glDeleteBuffers(1, &vertexBuffer);
    if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
  }

  void flush() {
    if (vertices.empty()) return;
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    auto bytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(CanvasVertex));
    // Passing null gives the buffer fresh storage, so the driver need not wait for an earlier draw
    // that still reads the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxQuads * 4 * sizeof(CanvasVertex)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
    glBindTexture(GL_TEXTURE_2D, batchTexture);
    // Four vertices make six indices: 10 quads are 40 vertices and 60 indices. The null pointer is
    // an offset into the index buffer recorded in the vertex array.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls;
    vertices.clear();
  }

  // uv holds left, top, right and bottom. Empty or fully transparent quads are dropped before they
  // can break a batch.
  void quad(const Rect& r, GLuint texture, const glm::vec4& uv, const glm::vec4& color, const glm::vec4& params) {
    if (r.width <= 0.0f || r.height <= 0.0f || color.a <= 0.0f) return;
    // Only neighbours in drawing order share a batch: textures A, A, B, A take three draw calls.
    // The flush comes before batchTexture changes, since flush() binds that texture for the quads
    // already queued.
    if (texture != batchTexture || vertices.size() >= kMaxQuads * 4) {
      flush();
      batchTexture = texture;
    }
    CanvasVertex v{};
    v.size = {r.width, r.height};
    v.color[0] = toByte(color.r);
    v.color[1] = toByte(color.g);
    v.color[2] = toByte(color.b);
    v.color[3] = toByte(color.a);
    v.params = params;
    // Top left, bottom left, bottom right, top right: the index buffer's 0, 1, 2 and 0, 2, 3
    // triangles count on this order.
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto& c : corners) {
      v.local = {c[0], c[1]};
      v.position = {r.x + c[0] * r.width, r.y + c[1] * r.height};
      v.uv = {uv.x + (uv.z - uv.x) * c[0], uv.y + (uv.w - uv.y) * c[1]};
      vertices.push_back(v);
    }
  }

  // The atlas's GL copy, re-uploaded when glyphs were added since the last draw.
  const AtlasTexture& atlasTexture(const GlyphAtlas& atlas) {
    AtlasTexture& t = atlases[&atlas];
    if (t.name && t.version == atlas.version && t.width == atlas.width && t.height == atlas.height) return t;
    flush();  // quads already queued may sample the old copy
    if (!t.name) {
      glGenTextures(1, &t.name);
      glBindTexture(GL_TEXTURE_2D, t.name);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, t.name);
    // Rows are tightly packed single bytes. With GL's default alignment of 4, a 130-pixel row
    // would be read as 132 bytes and the image would skew.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.pixels.data());
    t.version = atlas.version;
    t.width = atlas.width;
    t.height = atlas.height;
    batchTexture = 0;  // the bound texture changed under the batch
    return t;
  }
};

Canvas2D::Canvas2D(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<Canvas2D> Canvas2D::create(Renderer& renderer, std::string* error) {
  auto impl = std::make_unique<Impl>(renderer.textures());
  Impl& c = *impl;
  c.program = buildProgram(kCanvasVertex, kCanvasFragment, "", error);
  if (!c.program) return nullptr;
  c.screenLocation = glGetUniformLocation(c.program, "uScreen");
  glUseProgram(c.program);
  // Unit 0 is the one begin() makes active, so the texture flush() binds is the one sampled.
  glUniform1i(glGetUniformLocation(c.program, "uTexture"), 0);
  c.vertices.reserve(kMaxQuads * 4);

  glGenVertexArrays(1, &c.vao);
  glBindVertexArray(c.vao);
  glGenBuffers(1, &c.vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, c.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxQuads * 4 * sizeof(CanvasVertex)), nullptr, GL_STREAM_DRAW);
  constexpr auto stride = static_cast<GLsizei>(sizeof(CanvasVertex));
  auto attribute = [](GLuint index, GLint size, GLenum type, GLboolean normalized, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalized, stride, reinterpret_cast<const void*>(offset));
  };
  attribute(0, 2, GL_FLOAT, GL_FALSE, offsetof(CanvasVertex, position));
  attribute(1, 2, GL_FLOAT, GL_FALSE, offsetof(CanvasVertex, uv));
  attribute(2, 2, GL_FLOAT, GL_FALSE, offsetof(CanvasVertex, local));
  attribute(3, 2, GL_FLOAT, GL_FALSE, offsetof(CanvasVertex, size));
  // Normalized, so bytes 0 to 255 reach the shader as 0.0 to 1.0.
  attribute(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(CanvasVertex, color));
  attribute(5, 4, GL_FLOAT, GL_FALSE, offsetof(CanvasVertex, params));
  std::vector<uint16_t> indices;
  indices.reserve(kMaxQuads * 6);
  for (int q = 0; q < kMaxQuads; ++q) {
    // Quad 1 starts at vertex 4 and gets the indices 4, 5, 6, 4, 6, 7.
    auto b = static_cast<uint16_t>(q * 4);
    indices.insert(indices.end(), {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), b,
                                   static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)});
  }
  glGenBuffers(1, &c.indexBuffer);
  // The vertex array records this binding, so it must be made while c.vao is bound. flush() then
  // binds only the vertex array to get the indices.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, c.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  return std::unique_ptr<Canvas2D>(new Canvas2D(std::move(impl)));
}

Canvas2D::~Canvas2D() = default;

void Canvas2D::begin(int width, int height) {
  Impl& c = *impl_;
  // At least 1, because the vertex shader divides by the screen size.
  c.width = std::max(width, 1);
  c.height = std::max(height, 1);
  c.drawCalls = 0;
  c.vertices.clear();
  c.batchTexture = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, c.width, c.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Colours are not premultiplied, but alpha uses a factor of one so that an opaque target stays
  // opaque: 0.5 over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(c.program);
  glUniform2f(c.screenLocation, static_cast<float>(c.width), static_cast<float>(c.height));
  glActiveTexture(GL_TEXTURE0);
}

void Canvas2D::fillRect(const Rect& rect, const glm::vec4& color, float cornerRadius) {
  // The shader multiplies texel and colour, so a white texture leaves the plain colour.
  impl_->quad(rect, impl_->textures.white(), {0, 0, 1, 1}, color, {0, cornerRadius, 0, 1});
}

void Canvas2D::drawImage(const Rect& rect, const ImageStyle& style) {
  // The amount counts only with a fill method; an image without one is drawn even at amount 0.
  if (style.fill != FillMethod::None && style.fillAmount <= 0.0f) return;
  // At most half the shorter side: a 100 by 40 image gets a radius of 20 at most.
  float radius = std::clamp(style.cornerRadius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
  // The fragment shader tells the fill methods apart by this number, so the enum's values must
  // agree with it.
  glm::vec4 params(0.0f, radius, static_cast<float>(style.fill), std::clamp(style.fillAmount, 0.0f, 1.0f));
  impl_->quad(rect, impl_->textures.glName(style.texture), style.uv, style.color, params);
}

void Canvas2D::drawText(Font& font, std::string_view text, const Rect& box, const TextStyle& style) {
  TextLayoutOptions options;
  options.boxWidth = box.width;
  options.boxHeight = box.height;
  options.align = style.align;
  options.verticalAlign = style.verticalAlign;
  options.wrap = style.wrap;
  options.lineSpacing = style.lineSpacing;
  // The layout is relative to the box, whose corner is added by drawLayout().
  layoutText(font, style.pixelSize, text, options, impl_->scratch);
  drawLayout(font, impl_->scratch, box.x, box.y, style.color);
}

void Canvas2D::drawLayout(Font& font, const TextLayout& layout, float x, float y, const glm::vec4& color) {
  if (layout.glyphs.empty()) return;
  const GlyphAtlas& atlas = font.atlas(layout.pixelSize);
  GLuint texture = impl_->atlasTexture(atlas).name;
  // Whole-pixel placement keeps the glyph bitmaps one texel to one pixel.
  float ox = std::round(x), oy = std::round(y);
  float iw = 1.0f / static_cast<float>(atlas.width), ih = 1.0f / static_cast<float>(atlas.height);
  for (const PlacedGlyph& g : layout.glyphs) {
    // Atlas pixels become texture coordinates: a glyph 16 wide at x 64 in a 256-wide atlas spans
    // 0.25 to 0.3125.
    glm::vec4 uv(static_cast<float>(g.atlasX) * iw, static_cast<float>(g.atlasY) * ih,
                 (static_cast<float>(g.atlasX) + g.width) * iw, (static_cast<float>(g.atlasY) + g.height) * ih);
    // The leading 1 makes the shader use the atlas's red channel as alpha.
    impl_->quad({ox + g.x, oy + g.y, g.width, g.height}, texture, uv, color, {1, 0, 0, 1});
  }
}

// The last batch must be drawn before blending is switched off. The count is copied because
// begin() resets the running one, so drawCalls() keeps giving the last finished frame's number.
// Depth testing and face culling stay disabled.
void Canvas2D::end() {
  impl_->flush();
  impl_->lastDrawCalls = impl_->drawCalls;
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

int Canvas2D::drawCalls() const { return impl_->lastDrawCalls; }

}  // namespace wt
