#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <future>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/gtc/type_precision.hpp>

#include "engine/render/CloudNoise.h"
#include "engine/render/DrawQueue.h"
#include "engine/render/Frustum.h"
#include "engine/render/ParticleDrawGl.h"
#include "engine/render/PostProcessGl.h"
#include "engine/render/RenderTargetsGl.h"
#include "engine/render/SceneShadersGl.h"
#include "engine/render/ShaderGl.h"
#include "engine/render/ShadowFit.h"
#include "engine/render/TextureStoreGl.h"

namespace wt {
namespace {

struct GpuVertex {
  glm::vec3 position;
  glm::vec3 normal;
  uint8_t color[4];
  glm::vec2 uv;
};

// Skinned meshes only, in a buffer of their own so rigid meshes carry none of it.
struct GpuSkinVertex {
  glm::u16vec4 joints;
  glm::u16vec4 weights;  // normalised to 0..1, summing to one
};

// The full mesh and up to two simpler levels over the same vertices.
constexpr int kDetailLevels = 3;
constexpr int kShadowLevels = 2;  // the shadow pass draws the full mesh and the first simpler level only

struct GpuMesh {
  GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0, skinBuffer = 0, tangentBuffer = 0;
  // Per detail level, the full mesh first: its run of the index buffer.
  GLsizei indexCount[kDetailLevels] = {};
  uintptr_t indexOffset[kDetailLevels] = {};  // bytes
  int levels = 1;
  GLenum indexType = GL_UNSIGNED_SHORT;
  glm::vec3 center{0.0f};  // bounding sphere in model space, for culling
  float radius = 0.0f;
  float sizeRadius = 0.0f;  // the bind pose's own sphere, which picks the detail level
  int jointCount = 0;  // palette entries the vertices refer to; 0 for rigid meshes
  bool hasTangents = false;
  // A large mesh's pieces (see MeshData::pieces): spheres in model space and their index runs.
  struct Piece {
    glm::vec3 center{0.0f};
    float radius = 0.0f;
    uintptr_t offset = 0;  // bytes
    GLsizei count = 0;
    bool gentle = false;  // see MeshData::Piece
  };
  std::vector<Piece> pieces;
};

// A pieced mesh costs at most this many draws a pass: beyond it, the narrowest gaps between the
// runs a view keeps are drawn through.
constexpr int kPieceRuns = 2;

struct PieceRuns {
  uintptr_t offset[kPieceRuns] = {};  // bytes
  GLsizei count[kPieceRuns] = {};
  int size = 0;
};

// Palettes: 256 joints to a row of the float texture, three texels (matrix rows) each.
constexpr int kPaletteJointsPerRow = 256;
constexpr int kPaletteRowTexels = kPaletteJointsPerRow * 3;
// A skinned mesh is culled by its bind pose's sphere grown by this much, since the pose moves
// limbs out of it (a leg swung forward, a neck stretched).
constexpr float kSkinnedBoundsGrowth = 1.5f;

constexpr int kShadowTextureUnit = 1, kPaletteTextureUnit = 2, kNormalMapTextureUnit = 3, kSurfaceMapTextureUnit = 4;
constexpr int kCloudTextureUnit = 5;

// A linked program and the locations of every uniform the scene passes set (-1 where unused,
// which GL ignores).
struct SceneProgram {
  GLuint id = 0;
  GLint viewProjection = -1, shadowMatrix = -1, shadowNormalOffset = -1, time = -1, texture = -1,
        shadowMap = -1, shadowTexel = -1, shadowFade = -1, sunDirection = -1, sunColor = -1, ambient = -1,
        cameraPosition = -1, fogColor = -1, fog = -1, skyTop = -1, skyHorizon = -1, inverseViewProjection = -1,
        palette = -1, normalMap = -1, surfaceMap = -1, normalMapped = -1, viewFocus = -1;

  bool build(const char* vs, const char* fs, const std::string& defines, std::string* error) {
    id = buildProgram(vs, fs, defines, error);
    if (!id) return false;
    auto at = [this](const char* name) { return glGetUniformLocation(id, name); };
    viewProjection = at("uViewProjection");
    shadowMatrix = at("uShadowMatrix");
    shadowNormalOffset = at("uShadowNormalOffset");
    time = at("uTime");
    texture = at("uTexture");
    shadowMap = at("uShadowMap");
    shadowTexel = at("uShadowTexel");
    shadowFade = at("uShadowFade");
    sunDirection = at("uSunDirection");
    sunColor = at("uSunColor");
    ambient = at("uAmbient");
    cameraPosition = at("uCameraPosition");
    fogColor = at("uFogColor");
    fog = at("uFog");
    skyTop = at("uSkyTop");
    skyHorizon = at("uSkyHorizon");
    inverseViewProjection = at("uInverseViewProjection");
    palette = at("uPalette");
    normalMap = at("uNormalMap");
    surfaceMap = at("uSurfaceMap");
    normalMapped = at("uNormalMapped");
    viewFocus = at("uViewFocus");
    glUseProgram(id);
    glUniform1i(texture, 0);
    glUniform1i(shadowMap, kShadowTextureUnit);
    glUniform1i(palette, kPaletteTextureUnit);
    glUniform1i(normalMap, kNormalMapTextureUnit);
    glUniform1i(surfaceMap, kSurfaceMapTextureUnit);
    return true;
  }
};

struct LazyProgram {
  SceneProgram program;
  bool tried = false;
};

// A batch's culled instances in the frame's instance buffer, per pass and detail level.
struct InstanceRange {
  GLint shadowFirst[kDetailLevels] = {}, shadowCount[kDetailLevels] = {};
  GLint mainFirst[kDetailLevels] = {}, mainCount[kDetailLevels] = {};
  GLint mainTotal = 0;
  bool thinned = false;  // some instance drawn in the main pass is fading out
  // Pieced meshes only: what each pass draws of the mesh, by [other, gentle] pieces (see
  // MeshData::Piece), each kind in runs of its own; the ground's gentle ones take a program of
  // their own in the main pass.
  PieceRuns shadowPieces[2], mainPieces[2];
};

// The variant switches every scene shader is built with (see SceneShadersGl.h).
std::string programDefines(int shadows, int water, int skinned, int surface, int thinned) {
  return "#define SHADOWS " + std::to_string(shadows) + "\n#define WATER " + std::to_string(water) + "\n#define SKINNED " +
         std::to_string(skinned) + "\n#define SURFACE " + std::to_string(surface) + "\n#define THINNED " +
         std::to_string(thinned) + "\n";
}

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

uint16_t toUnorm16(float v) { return static_cast<uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f)); }

// The top three rows of a joint's matrix (the fourth is always 0 0 0 1), as the shaders read them.
void writeJoint(glm::vec4* texels, const glm::mat4& m) {
  for (int row = 0; row < 3; ++row) texels[row] = glm::vec4(m[0][row], m[1][row], m[2][row], m[3][row]);
}

// Mesa's CPU drivers, by the names they give as GL_RENDERER.
bool isSoftwareRasteriser(const char* renderer) {
  if (!renderer) return false;
  const std::string_view name(renderer);
  return name.find("llvmpipe") != std::string_view::npos || name.find("softpipe") != std::string_view::npos;
}

}  // namespace

struct Renderer::Impl {
  TextureStore textures;
  std::vector<GpuMesh> meshes;  // index = id - 1; released slots are zeroed
  DrawQueue queue;

  // Every scene program is built the first time a frame (or warmScenePrograms) asks for it, so
  // the front-end screens build none and a level only those it draws. By [skinned]; lit also by
  // [surface variant][no shadows, hard, soft].
  LazyProgram lit[2][2][3];
  // The same for batches with something fading out: the only lit programs that may discard. A
  // failed build leaves that batch unthinned.
  LazyProgram litThinned[2][2][3];
  LazyProgram unlit[2], water[2], depth[2], sky;
  // The ground: by [plain, detailed][no shadows, hard, soft].
  LazyProgram terrain[2][3][2];  // [detail][shadow mode][gentle]
  // The first build that failed, until the host takes it to report.
  std::string programError;
  // The next drawWithoutScene first draws an empty scene through every pass (rehearseScene).
  bool rehearsalPending = false;
  GLuint instanceBuffer = 0;
  GLsizeiptr instanceCapacity = 0;
  GLuint emptyVao = 0;
  // ---- particles: built on the first frame that has any; a failed build stays off
  std::unique_ptr<ParticleDrawGl> particleDraw;
  bool particleDrawFailed = false;
  std::span<const ParticleInstance> particles;
  SceneTarget scene;
  ShadowTarget shadow;
  // ---- shading: the sky's cloud picture and the passes between the scene and the window
  // The picture is painted on a worker from the renderer's creation on and uploaded when a sky
  // is first drawn: the start's first frames draw none.
  static constexpr int kCloudSize = 128;
  std::future<std::vector<uint8_t>> cloudPicture;
  TextureHandle clouds;
  GLuint cloudTexture() {
    if (cloudPicture.valid()) {
      const std::vector<uint8_t> picture = cloudPicture.get();
      clouds = textures.create(kCloudSize, kCloudSize, picture.data(), TextureOptions{});
    }
    return textures.glName(clouds);
  }
  PostProcess post;

  RenderSettings settings;
  int maxSamples = 0;
  std::vector<int> sampleCounts;  // the multisample counts the driver offers for scene colours
  // A software rasteriser shades every pixel of every triangle once samples are on: its early
  // depth test then only masks what is written, so all that lies behind something nearer is
  // shaded anyway (a frame of play cost twice as much at 4 samples, the sky alone five times).
  // There the frame's edges are smoothed instead, unless multisampling is kept on purpose.
  bool samplesShadeHiddenPixels = false;
  bool multisampleAnyway = false;
  int maxRenderbufferSize = 4096;
  int maxTextureSize = 4096;

  int viewportWidth = 1, viewportHeight = 1;
  CameraView camera;
  Lighting lighting;
  glm::vec3 sunDirection{0, 1, 0};
  float time = 0.0f;
  int frameShadowMode = 0;  // what this frame really draws: 0 when the map could not be made
  FrameStats stats;

  std::vector<InstanceData> staging;
  std::vector<InstanceRange> ranges;
  // Per instance of the batch being gathered: its detail level and the passes that see it.
  // Only grows.
  std::vector<uint8_t> instanceTags;
  std::vector<std::pair<uintptr_t, uintptr_t>> runScratch;  // a pass's kept pieces, [begin, end) bytes

  // The frame's joint palettes, staged in the texture's own layout and uploaded once in
  // endScene(). The staging only grows, so a steady scene allocates nothing.
  GLuint paletteTexture = 0;
  int paletteRows = 0;  // rows the texture has room for
  int paletteJoints = 0;  // joints submitted this frame
  std::vector<glm::vec4> paletteStaging;

  ~Impl() {
    for (GpuMesh& m : meshes) destroyMesh(m);
    forEachProgram([](LazyProgram& p) {
      if (p.program.id) glDeleteProgram(p.program.id);
    });
    if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    if (paletteTexture) glDeleteTextures(1, &paletteTexture);
  }

  template <class F>
  void forEachProgram(F&& f) {
    for (auto* programs : {&lit, &litThinned}) {
      for (auto& bySurface : *programs) {
        for (auto& byShadow : bySurface) {
          for (LazyProgram& p : byShadow) f(p);
        }
      }
    }
    for (int skinned = 0; skinned < 2; ++skinned) {
      f(unlit[skinned]);
      f(water[skinned]);
      f(depth[skinned]);
    }
    f(sky);
    for (auto& byShadow : terrain) {
      for (auto& byGentle : byShadow) {
        for (LazyProgram& p : byGentle) f(p);
      }
    }
  }

  static void destroyMesh(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    GLuint buffers[] = {m.vertexBuffer, m.indexBuffer, m.skinBuffer, m.tangentBuffer};
    for (GLuint b : buffers) {
      if (b) glDeleteBuffers(1, &b);
    }
    m = GpuMesh{};
  }

  const GpuMesh* mesh(MeshHandle h) const {
    if (!h || h.id > meshes.size()) return nullptr;
    const GpuMesh& m = meshes[h.id - 1];
    return m.vao ? &m : nullptr;
  }

  // The most samples the driver really gives without going over the setting: a driver that only
  // offers 4 would otherwise turn a request for 2 into 4, at twice the cost asked for.
  int samples() const {
    if (samplesShadeHiddenPixels && !multisampleAnyway) return 0;
    if (sampleCounts.empty()) return std::min(settings.msaaSamples, maxSamples);  // the driver did not say
    int best = 0;
    for (int count : sampleCounts) {
      if (count <= std::min(settings.msaaSamples, maxSamples)) best = std::max(best, count);
    }
    return best;
  }

  // Multisampling asked for, but the driver offers no count at or under the setting, or its
  // samples cost the hidden pixels (see samplesShadeHiddenPixels): the finished frame's edges
  // are smoothed instead, which costs one screen pass where more pixels would cost the whole
  // scene again.
  bool smoothsEdges() const { return settings.msaaSamples > 0 && samples() == 0; }

  float scale() const {
    int requested = settings.msaaSamples;
    int granted = samples();
    // Samples beyond the driver's most are made up by rendering more pixels and filtering down.
    float missing = granted == 0 ? 1.0f : static_cast<float>(requested) / static_cast<float>(granted);
    return settings.renderScale * std::sqrt(std::min(missing, 4.0f));
  }

  int shadowMode() const {
    if (settings.shadowMapSize <= 0) return 0;
    return settings.softShadows ? 2 : 1;
  }

  void setFrameUniforms(const SceneProgram& p, const glm::mat4& shadowMatrix, float normalOffset) {
    glm::mat4 viewProjection = camera.projection * camera.view;
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
    glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, &shadowMatrix[0][0]);
    glUniform1f(p.shadowNormalOffset, normalOffset);
    glUniform1f(p.time, time);
    float texel = 1.0f / static_cast<float>(std::max(shadow.size(), 1));
    glUniform2f(p.shadowTexel, texel, texel);
    glUniform2f(p.shadowFade, settings.shadowDistance * 0.8f, settings.shadowDistance);
    glUniform3fv(p.sunDirection, 1, &sunDirection[0]);
    glUniform3fv(p.sunColor, 1, &lighting.sunColor[0]);
    glUniform3fv(p.ambient, 1, &lighting.ambient[0]);
    glUniform3fv(p.cameraPosition, 1, &camera.position[0]);
    glUniform3fv(p.fogColor, 1, &lighting.fogColor[0]);
    float fogRange = std::max(lighting.fogEnd - lighting.fogStart, 1e-3f);
    glUniform2f(p.fog, lighting.fogStart, 1.0f / fogRange);
    glUniform3fv(p.skyTop, 1, &lighting.skyTop[0]);
    glUniform3fv(p.skyHorizon, 1, &lighting.skyHorizon[0]);
    glm::mat4 inverse = glm::inverse(viewProjection);
    glUniformMatrix4fv(p.inverseViewProjection, 1, GL_FALSE, &inverse[0][0]);
    // The view looks down its -z; the subject stands focusDistance along it.
    const glm::vec3 forward = -glm::vec3(camera.view[0][2], camera.view[1][2], camera.view[2][2]);
    const glm::vec3 focus = camera.position + forward * std::max(camera.focusDistance, 0.0f);
    glUniform3fv(p.viewFocus, 1, &focus[0]);
  }

  void bindInstances(const GpuMesh& m, GLint first) {
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    auto base = static_cast<uintptr_t>(first) * sizeof(InstanceData);
    constexpr auto stride = static_cast<GLsizei>(sizeof(InstanceData));
    for (unsigned c = 0; c < 4; ++c) {
      glVertexAttribPointer(shaders::kModel + c, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(base + c * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(shaders::kTint, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(InstanceData, tint)));
    glVertexAttribPointer(shaders::kSurface, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(InstanceData, surface)));
    glVertexAttribPointer(shaders::kAccent, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(InstanceData, accent)));
  }

  void drawElements(const GpuMesh& m, GLsizei indexCount, uintptr_t offset, GLint instances) {
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, m.indexType, reinterpret_cast<const void*>(offset), instances);
    ++stats.drawCalls;
    stats.triangles += static_cast<int64_t>(indexCount / 3) * instances;
  }

  void drawInstances(const GpuMesh& m, int level, GLint first, GLint count) {
    if (count == 0) return;
    bindInstances(m, first);
    drawElements(m, m.indexCount[level], m.indexOffset[level], count);
  }

  // A pass's instances of a mesh: the pieces it keeps of a pieced one, each level's instances otherwise.
  void drawPass(const GpuMesh& m, const PieceRuns& pieces, const GLint* first, const GLint* count) {
    if (m.pieces.empty()) {
      for (int level = 0; level < m.levels; ++level) drawInstances(m, level, first[level], count[level]);
      return;
    }
    if (count[0] == 0 || pieces.size == 0) return;
    bindInstances(m, first[0]);
    for (int k = 0; k < pieces.size; ++k) drawElements(m, pieces.count[k], pieces.offset[k], count[0]);
  }

  // The pieces of `m` that some instance tagged `passBit` shows in `frustum`, as at most
  // kPieceRuns runs of the index buffer.
  // Only the pieces whose `gentle` is `gentle`.
  PieceRuns keptPieces(const GpuMesh& m, const DrawBatch& batch, const Frustum& frustum, uint8_t passBit, bool gentle) {
    runScratch.clear();  // [begin, end) in bytes
    for (const GpuMesh::Piece& piece : m.pieces) {
      if (piece.gentle != gentle) continue;
      bool kept = false;
      for (size_t k = 0; k < batch.instances.size() && !kept; ++k) {
        if (!(instanceTags[k] & passBit)) continue;
        const glm::mat4& model = batch.instances[k].model;
        kept = frustum.intersectsSphere(glm::vec3(model * glm::vec4(piece.center, 1.0f)), piece.radius * largestScale(model));
      }
      if (!kept) continue;
      const uintptr_t end = piece.offset + static_cast<uintptr_t>(piece.count) * indexSize(m);
      if (!runScratch.empty() && runScratch.back().second == piece.offset) runScratch.back().second = end;
      else runScratch.emplace_back(piece.offset, end);
    }
    while (runScratch.size() > static_cast<size_t>(kPieceRuns)) {
      size_t narrowest = 0;
      for (size_t k = 1; k + 1 < runScratch.size(); ++k) {
        if (runScratch[k + 1].first - runScratch[k].second < runScratch[narrowest + 1].first - runScratch[narrowest].second) {
          narrowest = k;
        }
      }
      runScratch[narrowest].second = runScratch[narrowest + 1].second;
      runScratch.erase(runScratch.begin() + static_cast<std::ptrdiff_t>(narrowest) + 1);
    }
    PieceRuns runs;
    for (const auto& [begin, end] : runScratch) {
      runs.offset[runs.size] = begin;
      runs.count[runs.size] = static_cast<GLsizei>((end - begin) / indexSize(m));
      ++runs.size;
    }
    return runs;
  }

  static uintptr_t indexSize(const GpuMesh& m) { return m.indexType == GL_UNSIGNED_SHORT ? 2 : 4; }

  // How much a model matrix grows a bounding sphere: its longest axis.
  static float largestScale(const glm::mat4& model) {
    return std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
  }

  // The share of the view's height an instance's sphere spans: its diameter over the height the
  // view covers at its distance (or, in an orthographic view, over the view's height).
  float viewShare(const GpuMesh& m, const glm::vec3& center, float scale) const {
    const float perspective = camera.projection[3][3] == 0.0f ? 1.0f : 0.0f;
    const float distance = glm::length(center - camera.position) * perspective + (1.0f - perspective);
    return m.sizeRadius * scale * std::abs(camera.projection[1][1]) / std::max(distance, 1e-3f);
  }

  // The simplest level whose switch size the instance's share of the view is under.
  int detailLevel(const GpuMesh& m, float share) const {
    if (m.levels == 1) return 0;
    int level = 0;
    if (share < settings.detailSizes.x) level = 1;
    if (share < settings.detailSizes.y) level = 2;
    return std::min(level, m.levels - 1);
  }

  // Culls every batch for both passes into one instance buffer, uploaded once, each pass's
  // instances grouped by detail level (one draw per level).
  void gatherInstances(const std::vector<DrawBatch*>& batches, bool shadows, const Frustum& light,
                       const Frustum& view) {
    constexpr uint8_t kInView = 4, kInShadow = 8, kLevelBits = 3;
    staging.clear();
    ranges.assign(batches.size(), InstanceRange{});
    for (size_t i = 0; i < batches.size(); ++i) {
      const DrawBatch& batch = *batches[i];
      const GpuMesh* m = mesh(batch.mesh);
      if (!m) continue;
      const bool casts = shadows && batch.castsShadow;
      if (instanceTags.size() < batch.instances.size()) instanceTags.resize(batch.instances.size());
      for (size_t k = 0; k < batch.instances.size(); ++k) {
        const glm::mat4& model = batch.instances[k].model;
        const glm::vec3 center = glm::vec3(model * glm::vec4(m->center, 1.0f));
        const float scale = largestScale(model);
        const float share = viewShare(*m, center, scale);
        auto tag = static_cast<uint8_t>(detailLevel(*m, share));
        // Too small to see: neither drawn nor casting. The ground, in pieces, always is.
        if (share >= settings.smallestSize || !m->pieces.empty()) {
          if (view.intersectsSphere(center, m->radius * scale)) tag |= kInView;
          if (casts && light.intersectsSphere(center, m->radius * scale)) tag |= kInShadow;
        }
        instanceTags[k] = tag;
      }
      InstanceRange& r = ranges[i];
      if (!m->pieces.empty()) {
        for (int gentle = 0; gentle < 2; ++gentle) {
          if (casts) r.shadowPieces[gentle] = keptPieces(*m, batch, light, kInShadow, gentle == 1);
          r.mainPieces[gentle] = keptPieces(*m, batch, view, kInView, gentle == 1);
        }
      }
      // Casters the view shows whole are drawn whole; all the others at the first simpler level,
      // which costs the shadow pass about what it costs the view in two draws at most. No
      // instance is shadowed by a coarser self than it shows, which would darken its own lit side.
      for (int level = 0; casts && level < std::min(m->levels, kShadowLevels); ++level) {
        r.shadowFirst[level] = static_cast<GLint>(staging.size());
        for (size_t k = 0; k < batch.instances.size(); ++k) {
          const uint8_t tag = instanceTags[k];
          if ((tag & kInShadow) && std::min<int>(tag & kLevelBits, kShadowLevels - 1) == level) {
            staging.push_back(batch.instances[k]);
          }
        }
        r.shadowCount[level] = static_cast<GLint>(staging.size()) - r.shadowFirst[level];
      }
      const GLint mainStart = static_cast<GLint>(staging.size());
      for (int level = 0; level < m->levels; ++level) {
        r.mainFirst[level] = static_cast<GLint>(staging.size());
        for (size_t k = 0; k < batch.instances.size(); ++k) {
          const uint8_t tag = instanceTags[k];
          if ((tag & kInView) && (tag & kLevelBits) == level) staging.push_back(batch.instances[k]);
        }
        r.mainCount[level] = static_cast<GLint>(staging.size()) - r.mainFirst[level];
      }
      r.mainTotal = static_cast<GLint>(staging.size()) - mainStart;
      for (GLint k = mainStart; k < mainStart + r.mainTotal && !r.thinned; ++k) {
        r.thinned = staging[static_cast<size_t>(k)].accent.y < 0.999f;
      }
      stats.instances += r.mainTotal;
    }
    auto bytes = static_cast<GLsizeiptr>(staging.size() * sizeof(InstanceData));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    if (bytes > instanceCapacity) {
      instanceCapacity = std::max<GLsizeiptr>(bytes + bytes / 2, 64 * 1024);
    }
    // Orphaning the old storage lets the driver keep reading last frame's copy while we write.
    glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_STREAM_DRAW);
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, staging.data());
  }

  void uploadPalettes() {
    if (paletteJoints == 0) return;
    int rows = (paletteJoints + kPaletteJointsPerRow - 1) / kPaletteJointsPerRow;
    auto texels = static_cast<size_t>(rows) * kPaletteRowTexels;
    if (paletteStaging.size() < texels) paletteStaging.resize(texels);
    glActiveTexture(GL_TEXTURE0 + kPaletteTextureUnit);
    glBindTexture(GL_TEXTURE_2D, paletteTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (rows > paletteRows) {
      paletteRows = std::min(std::max(rows, paletteRows * 2), maxTextureSize);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kPaletteRowTexels, paletteRows, 0, GL_RGBA, GL_FLOAT, nullptr);
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kPaletteRowTexels, rows, GL_RGBA, GL_FLOAT, paletteStaging.data());
    glActiveTexture(GL_TEXTURE0);
  }

  void shadowPass(const std::vector<DrawBatch*>& batches, const ShadowFit& fit) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadow.framebuffer());
    glViewport(0, 0, shadow.size(), shadow.size());
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    const SceneProgram* current = nullptr;
    for (size_t i = 0; i < batches.size(); ++i) {
      const InstanceRange& range = ranges[i];
      const GpuMesh& m = *mesh(batches[i]->mesh);
      bool any = false;
      for (int level = 0; level < m.levels; ++level) any = any || range.shadowCount[level] > 0;
      if (!any) continue;
      const SceneProgram* program = &depthProgram(batches[i]->skinned ? 1 : 0);
      if (program != current) {
        glUseProgram(program->id);
        glUniformMatrix4fv(program->viewProjection, 1, GL_FALSE, &fit.viewProjection[0][0]);
        glUniform1f(program->time, time);
        current = program;
      }
      // The ground casts with its faces turned away from the sun: a height field's far side
      // shadows whatever lies beyond a hill just as its near side would, while the sunlit
      // ground, most of the map, is never drawn into it. Those faces are dark by the sun's ramp
      // anyway, and leaving the lit side out spares the pass most of its pixels (on a software
      // rasteriser 2-3 % of a frame of play at Medium and High, 7 % at Ultra's larger map).
      const bool ground = batches[i]->kind == MaterialKind::Terrain;
      if (ground) glCullFace(GL_FRONT);
      drawPass(m, range.shadowPieces[0], range.shadowFirst, range.shadowCount);
      if (!m.pieces.empty()) drawPass(m, range.shadowPieces[1], range.shadowFirst, range.shadowCount);
      if (ground) glCullFace(GL_BACK);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  const SceneProgram& programFor(const DrawBatch& batch, const InstanceRange& range) {
    int skinned = batch.skinned ? 1 : 0;
    switch (batch.kind) {
      case MaterialKind::Lit: {
        const int surface = batch.surfaced() ? 1 : 0;
        if (range.thinned) {
          const SceneProgram& p = litProgram(skinned, surface, frameShadowMode, true);
          if (p.id) return p;
        }
        return litProgram(skinned, surface, frameShadowMode, false);
      }
      case MaterialKind::Terrain: return terrainProgram(settings.terrainDetail ? 1 : 0, frameShadowMode);
      case MaterialKind::Unlit: return unlitProgram(skinned);
      case MaterialKind::Water: break;
    }
    return waterProgram(skinned);
  }

  // ---- programs, built on first use. A program that fails to build stays at id 0 (its draws
  // do nothing) and its error is kept for the host, which reports it once.
  // `defines` makes the variant's switches, only when it is built: a frame allocates nothing.
  template <class Defines>
  const SceneProgram& built(LazyProgram& slot, const char* vs, const char* fs, Defines&& defines,
                            bool reportFailure = true) {
    if (slot.tried) return slot.program;
    slot.tried = true;
    std::string error;
    if (!slot.program.build(vs, fs, defines(), &error) && reportFailure && programError.empty()) programError = error;
    return slot.program;
  }
  const SceneProgram& litProgram(int skinned, int surface, int shadowMode, bool thinned) {
    LazyProgram& slot = (thinned ? litThinned : lit)[skinned][surface][shadowMode];
    return built(
        slot, shaders::kSceneVertex, shaders::kLitFragment,
        [&] { return programDefines(shadowMode, 0, skinned, surface, thinned ? 1 : 0); }, !thinned);
  }
  // `gentle`: for the ground's gentle pieces, without the cliff pattern (detail only).
  const SceneProgram& terrainProgram(int detail, int shadowMode, int gentle = 0) {
    gentle = detail ? gentle : 0;
    return built(terrain[detail][shadowMode][gentle], shaders::kSceneVertex, shaders::kTerrainFragment, [&] {
      return programDefines(shadowMode, 0, 0, 0, 0) + "#define DETAIL " + std::to_string(detail) + "\n#define GENTLE " +
             std::to_string(gentle) + "\n";
    });
  }
  const SceneProgram& unlitProgram(int skinned) {
    return built(unlit[skinned], shaders::kSceneVertex, shaders::kUnlitFragment,
                 [&] { return programDefines(0, 0, skinned, 0, 0); });
  }
  const SceneProgram& waterProgram(int skinned) {
    return built(water[skinned], shaders::kSceneVertex, shaders::kWaterFragment,
                 [&] { return programDefines(0, 1, skinned, 0, 0); });
  }
  const SceneProgram& depthProgram(int skinned) {
    return built(depth[skinned], shaders::kDepthVertex, shaders::kDepthFragment,
                 [&] { return programDefines(0, 0, skinned, 0, 0); });
  }
  const SceneProgram& skyProgram() {
    if (!sky.tried) {
      built(sky, shaders::kSkyVertex, shaders::kSkyFragment, [] { return std::string(); });
      if (sky.program.id) glUniform1i(glGetUniformLocation(sky.program.id, "uClouds"), kCloudTextureUnit);
    }
    return sky.program;
  }

  // Into the scene's framebuffer, over everything mainPass drew.
  void drawParticles() {
    std::span<const ParticleInstance> frame = std::exchange(particles, {});
    if (frame.empty() || particleDrawFailed) return;
    if (!particleDraw) {
      particleDraw = std::make_unique<ParticleDrawGl>();
      if (!particleDraw->create(nullptr)) {
        particleDraw.reset();
        particleDrawFailed = true;
        return;
      }
    }
    stats.drawCalls += particleDraw->draw(frame, camera.projection * camera.view, camera.view, lighting.fogColor,
                                          lighting.fogStart, lighting.fogEnd, camera.position);
    stats.triangles += static_cast<int64_t>(frame.size()) * 2;
  }

  // ---- shading: the sky goes behind what is opaque and in front of nothing else: at the far
  // plane with the depth test on, it shades only the pixels no surface covered.
  void drawSky(const glm::mat4& shadowMatrix, float normalOffset) {
    if (skyDrawn) return;
    skyDrawn = true;
    glDepthMask(GL_FALSE);
    const SceneProgram& sky = skyProgram();
    glUseProgram(sky.id);
    setFrameUniforms(sky, shadowMatrix, normalOffset);
    glActiveTexture(GL_TEXTURE0 + kCloudTextureUnit);
    glBindTexture(GL_TEXTURE_2D, cloudTexture());
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.triangles;
    glDepthMask(GL_TRUE);
  }
  bool skyDrawn = false;

  PostSettings postSettings() const {
    return {settings.ambientOcclusion, settings.bloom, settings.toneMapping, smoothsEdges()};
  }

  GLenum sceneFormat() const {
    // The glow and the tone curve want what is brighter than white; a driver that cannot draw
    // half floats gets them over the clipped colours.
    const PostSettings post = postSettings();
    return post.bloom || post.toneMapping ? SceneTarget::kHdrFormat : GL_RGBA8;
  }

  // ---- warming: a software rasteriser compiles a program's machine code at its first draw, for
  // the targets, textures and blending it draws with, so building a program is not enough to
  // spare a level's first frame. Each program the settings draw a level with is drawn once, one
  // triangle into tiny targets of the scene's own formats with the main pass's textures.
  // In order: the shadow pass's two (when there are shadows), lit by [skinned][surface], the
  // ground and its gentle pieces, unlit, the sky, water.
  static constexpr int kDepthWarms = 2, kWarms = kDepthWarms + 9;
  int warmCount() const { return shadowMode() ? kWarms : kWarms - kDepthWarms; }

  void warmSceneProgram(int index, const GpuMesh& rigid, const GpuMesh& skinnedMesh) {
    if (!shadowMode()) index += kDepthWarms;
    if (index < 0 || index >= kWarms) return;
    SceneTarget target;
    ShadowTarget shadowMap;
    const bool shadows = shadowMode() != 0 && shadowMap.ensure(16, true);
    const int mode = shadows ? shadowMode() : 0;
    const InstanceData instance;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof instance, &instance, GL_STREAM_DRAW);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const glm::mat4 identity(1.0f);
    auto draw = [&](const SceneProgram& p, const GpuMesh& m) {
      if (!p.id) return;
      glUseProgram(p.id);
      glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, &identity[0][0]);
      if (&m == &skinnedMesh) {
        paletteJoints = 1;
        paletteStaging.resize(std::max<size_t>(paletteStaging.size(), 3));
        writeJoint(paletteStaging.data(), identity);
        uploadPalettes();
        paletteJoints = 0;
      }
      drawInstances(m, 0, 0, 1);
    };
    if (index < kDepthWarms) {
      if (shadows) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowMap.framebuffer());
        glViewport(0, 0, shadowMap.size(), shadowMap.size());
        glEnable(GL_POLYGON_OFFSET_FILL);
        draw(depthProgram(index), index ? skinnedMesh : rigid);
        glDisable(GL_POLYGON_OFFSET_FILL);
      }
    } else {
      if (!target.ensure(4, 4, samples(), sceneFormat()) && !target.ensure(4, 4, samples())) target.ensure(4, 4, 0);
      glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
      glViewport(0, 0, target.width(), target.height());
      glActiveTexture(GL_TEXTURE0 + kShadowTextureUnit);
      glBindTexture(GL_TEXTURE_2D, shadows ? shadowMap.texture() : 0);
      glActiveTexture(GL_TEXTURE0 + kPaletteTextureUnit);
      glBindTexture(GL_TEXTURE_2D, paletteTexture);
      glActiveTexture(GL_TEXTURE0 + kNormalMapTextureUnit);
      glBindTexture(GL_TEXTURE_2D, textures.white());
      glActiveTexture(GL_TEXTURE0 + kSurfaceMapTextureUnit);
      glBindTexture(GL_TEXTURE_2D, textures.white());
      glActiveTexture(GL_TEXTURE0 + kCloudTextureUnit);
      glBindTexture(GL_TEXTURE_2D, cloudTexture());
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, textures.white());
      const int lit = index - kDepthWarms;
      if (lit < 4) {
        draw(litProgram(lit / 2, lit % 2, mode, false), lit / 2 ? skinnedMesh : rigid);
      } else if (lit == 4 || lit == 5) {
        draw(terrainProgram(settings.terrainDetail ? 1 : 0, mode, lit - 4), rigid);
      } else if (lit == 6) {
        draw(unlitProgram(0), rigid);
      } else if (lit == 7) {
        glDepthMask(GL_FALSE);
        if (const SceneProgram& p = skyProgram(); p.id) {
          glUseProgram(p.id);
          glBindVertexArray(emptyVao);
          glDrawArrays(GL_TRIANGLES, 0, 3);
        }
      } else {
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        draw(waterProgram(0), rigid);
        glDisable(GL_BLEND);
      }
      glDepthMask(GL_TRUE);
    }
    // The driver compiles when the draws run, not when they are queued.
    glFinish();
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  MeshHandle warmMeshes[2];  // a triangle over the whole target, rigid and skinned

  // A frame of the submitted scene (endScene), or of an empty one scissored to one pixel.
  void drawScene(bool rehearsal);

  // The queue's order with the ground first, sent on by itself (mainPass flushes where it ends).
  // It is the dearest surface to shade: drawn last, a software rasteriser could start on it only
  // once the whole pass was prepared; sent on first, it is shaded while the rest is prepared. A
  // frame of play costs a tenth less at Medium to Ultra and 4 % less at Low, although the ground
  // under what stands on it is now shaded too (2 % more work).
  const std::vector<size_t>& mainOrder(const std::vector<DrawBatch*>& batches) {
    drawOrder.clear();
    for (int ground = 1; ground >= 0; --ground) {
      for (size_t i = 0; i < batches.size(); ++i) {
        if ((batches[i]->kind == MaterialKind::Terrain) == (ground == 1)) drawOrder.push_back(i);
      }
    }
    return drawOrder;
  }
  std::vector<size_t> drawOrder;

  void mainPass(const std::vector<DrawBatch*>& batches, const glm::mat4& shadowMatrix, float normalOffset) {
    skyDrawn = false;
    glBindFramebuffer(GL_FRAMEBUFFER, scene.framebuffer());
    glViewport(0, 0, scene.width(), scene.height());
    glClearColor(lighting.skyHorizon.r, lighting.skyHorizon.g, lighting.skyHorizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);


    glActiveTexture(GL_TEXTURE0 + kShadowTextureUnit);
    glBindTexture(GL_TEXTURE_2D, frameShadowMode ? shadow.texture() : 0);
    glActiveTexture(GL_TEXTURE0);
    const SceneProgram* current = nullptr;
    GLuint boundTexture = ~0u;
    bool blending = false;
    bool groundToSend = false;
    for (size_t i : mainOrder(batches)) {
      const DrawBatch& batch = *batches[i];
      if (ranges[i].mainTotal == 0) continue;
      if (groundToSend && batch.kind != MaterialKind::Terrain) {
        glFlush();
        groundToSend = false;
      }
      groundToSend = groundToSend || batch.kind == MaterialKind::Terrain;
      const GpuMesh& m = *mesh(batch.mesh);
      const SceneProgram* program = &programFor(batch, ranges[i]);
      if (program != current) {
        if (batch.kind == MaterialKind::Water && !blending) {  // last (the queue orders it so), over all that is opaque
          drawSky(shadowMatrix, normalOffset);
          glEnable(GL_BLEND);
          glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
          glDepthMask(GL_FALSE);
          blending = true;
        }
        glUseProgram(program->id);
        setFrameUniforms(*program, shadowMatrix, normalOffset);
        current = program;
      }
      if (batch.surfaced()) {
        bool normalMapped = batch.normalMap && m.hasTangents;
        glUniform1f(program->normalMapped, normalMapped ? 1.0f : 0.0f);
        glActiveTexture(GL_TEXTURE0 + kNormalMapTextureUnit);
        glBindTexture(GL_TEXTURE_2D, normalMapped ? textures.glName(batch.normalMap) : textures.white());
        // Without a map the factors stand alone: white multiplies them by one.
        glActiveTexture(GL_TEXTURE0 + kSurfaceMapTextureUnit);
        glBindTexture(GL_TEXTURE_2D, textures.glName(batch.surfaceMap));
        glActiveTexture(GL_TEXTURE0);
      }
      GLuint texture = textures.glName(batch.texture);
      if (texture != boundTexture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTexture = texture;
      }
      drawPass(m, ranges[i].mainPieces[0], ranges[i].mainFirst, ranges[i].mainCount);
      if (ranges[i].mainPieces[1].size > 0) {
        const SceneProgram* gentle =
            batch.kind == MaterialKind::Terrain ? &terrainProgram(settings.terrainDetail ? 1 : 0, frameShadowMode, 1) : program;
        if (gentle != current) {
          glUseProgram(gentle->id);
          setFrameUniforms(*gentle, shadowMatrix, normalOffset);
          current = gentle;
        }
        drawPass(m, ranges[i].mainPieces[1], ranges[i].mainFirst, ranges[i].mainCount);
      }
    }
    drawSky(shadowMatrix, normalOffset);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::create(std::string* error) {
  auto impl = std::make_unique<Impl>();
  if (!impl->post.create(error)) return nullptr;
  impl->cloudPicture = std::async(std::launch::async, [] { return cloudNoise(Impl::kCloudSize); });
  glGetIntegerv(GL_MAX_SAMPLES, &impl->maxSamples);
  impl->samplesShadeHiddenPixels = isSoftwareRasteriser(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  {
    GLint n = 0;
    glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_NUM_SAMPLE_COUNTS, 1, &n);
    impl->sampleCounts.resize(static_cast<size_t>(std::clamp(n, 0, 16)));
    if (!impl->sampleCounts.empty()) {
      glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_SAMPLES, static_cast<GLsizei>(impl->sampleCounts.size()),
                            impl->sampleCounts.data());
    }
  }
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &impl->maxRenderbufferSize);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &impl->maxTextureSize);
  glGenBuffers(1, &impl->instanceBuffer);
  glGenVertexArrays(1, &impl->emptyVao);
  glGenTextures(1, &impl->paletteTexture);
  glBindTexture(GL_TEXTURE_2D, impl->paletteTexture);
  // Float textures are not filterable in GLES 3.0; texelFetch needs none anyway.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  std::unique_ptr<Renderer> renderer(new Renderer(std::move(impl)));
  renderer->applySettings(RenderSettings{});
  return renderer;
}

MeshHandle Renderer::uploadMesh(const MeshData& data) {
  if (!data.valid() || data.indices.empty()) return {};
  std::vector<GpuVertex> vertices(data.vertexCount());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const glm::vec4& c = data.colors[i];
    vertices[i] = {data.positions[i], data.normals[i], {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}, data.uvs[i]};
  }
  GpuMesh m;
  Bounds b = data.bounds();
  m.center = b.center();
  m.sizeRadius = b.radius();
  m.radius = b.radius() * (data.skinned() ? kSkinnedBoundsGrowth : 1.0f);
  // One index buffer: the full mesh, then each detail level's run.
  std::vector<uint32_t> allIndices;
  const std::vector<uint32_t>* indices = &data.indices;
  m.indexCount[0] = static_cast<GLsizei>(data.indices.size());
  if (!data.details.empty()) {
    allIndices.reserve(data.indices.size() + data.detailIndices.size());
    allIndices = data.indices;
    for (const MeshData::DetailLevel& d : data.details) {
      if (m.levels == kDetailLevels || d.count == 0) break;
      m.indexCount[m.levels] = static_cast<GLsizei>(d.count);
      m.indexOffset[m.levels] = allIndices.size();  // in indices until the type is known
      ++m.levels;
      allIndices.insert(allIndices.end(), data.detailIndices.begin() + d.first,
                        data.detailIndices.begin() + d.first + d.count);
    }
    indices = &allIndices;
  }
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)), vertices.data(),
               GL_STATIC_DRAW);
  constexpr auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
  glEnableVertexAttribArray(shaders::kPosition);
  glVertexAttribPointer(shaders::kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(GpuVertex, position)));
  glEnableVertexAttribArray(shaders::kNormal);
  glVertexAttribPointer(shaders::kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(GpuVertex, normal)));
  glEnableVertexAttribArray(shaders::kColor);
  glVertexAttribPointer(shaders::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(GpuVertex, color)));
  glEnableVertexAttribArray(shaders::kUv);
  glVertexAttribPointer(shaders::kUv, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(GpuVertex, uv)));
  if (data.skinned()) {
    std::vector<GpuSkinVertex> skin(data.vertexCount());
    for (size_t i = 0; i < skin.size(); ++i) {
      glm::vec4 w = glm::max(data.weights[i], glm::vec4(0.0f));
      float sum = w.x + w.y + w.z + w.w;
      // A vertex bound to nothing follows the first joint rather than collapsing to the origin.
      w = sum > 0.0f ? w / sum : glm::vec4(1, 0, 0, 0);
      skin[i] = {data.joints[i], {toUnorm16(w.x), toUnorm16(w.y), toUnorm16(w.z), toUnorm16(w.w)}};
      for (int k = 0; k < 4; ++k) {
        if (w[k] > 0.0f) m.jointCount = std::max(m.jointCount, int(data.joints[i][k]) + 1);
      }
    }
    m.jointCount = std::max(m.jointCount, 1);
    glGenBuffers(1, &m.skinBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m.skinBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skin.size() * sizeof(GpuSkinVertex)), skin.data(),
                 GL_STATIC_DRAW);
    constexpr auto skinStride = static_cast<GLsizei>(sizeof(GpuSkinVertex));
    glEnableVertexAttribArray(shaders::kJoints);
    glVertexAttribIPointer(shaders::kJoints, 4, GL_UNSIGNED_SHORT, skinStride,
                           reinterpret_cast<const void*>(offsetof(GpuSkinVertex, joints)));
    glEnableVertexAttribArray(shaders::kWeights);
    glVertexAttribPointer(shaders::kWeights, 4, GL_UNSIGNED_SHORT, GL_TRUE, skinStride,
                          reinterpret_cast<const void*>(offsetof(GpuSkinVertex, weights)));
  }
  if (!data.tangents.empty()) {
    m.hasTangents = true;
    glGenBuffers(1, &m.tangentBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m.tangentBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.tangents.size() * sizeof(glm::vec4)),
                 data.tangents.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(shaders::kTangent);
    glVertexAttribPointer(shaders::kTangent, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
  }
  // Per-instance attributes; their pointers are set at each draw to the batch's range.
  for (unsigned a = shaders::kModel; a <= shaders::kSurface; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glEnableVertexAttribArray(shaders::kAccent);
  glVertexAttribDivisor(shaders::kAccent, 1);
  glGenBuffers(1, &m.indexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indexBuffer);
  if (data.vertexCount() <= 65535) {
    std::vector<uint16_t> small(indices->begin(), indices->end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(small.size() * 2), small.data(), GL_STATIC_DRAW);
    m.indexType = GL_UNSIGNED_SHORT;
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices->size() * 4), indices->data(),
                 GL_STATIC_DRAW);
    m.indexType = GL_UNSIGNED_INT;
  }
  for (uintptr_t& offset : m.indexOffset) offset *= Impl::indexSize(m);
  if (m.levels == 1) {  // pieces and detail levels do not mix: a mesh has one or the other
    for (const MeshData::Piece& piece : data.pieces) {
      m.pieces.push_back({piece.bounds.center(), piece.bounds.radius(), piece.first * Impl::indexSize(m),
                          static_cast<GLsizei>(piece.count), piece.gentle});
    }
  }
  glBindVertexArray(0);
  impl_->meshes.push_back(m);
  return MeshHandle{static_cast<uint32_t>(impl_->meshes.size())};
}

void Renderer::releaseMesh(MeshHandle mesh) {
  if (!impl_->mesh(mesh)) return;
  Impl::destroyMesh(impl_->meshes[mesh.id - 1]);
  impl_->queue.forgetMesh(mesh);
}

TextureHandle Renderer::uploadTexture(int width, int height, const uint8_t* rgba, const TextureOptions& options) {
  return impl_->textures.create(width, height, rgba, options);
}

TextureHandle Renderer::uploadImage(const ImageData& image, ImageEncoding encoding) {
  // Beyond the driver's limit the texture would sample black; untextured is the better fallback.
  if (!image.valid() || image.width > impl_->maxTextureSize || image.height > impl_->maxTextureSize) return {};
  TextureOptions options;  // mipmapped, repeating, smooth
  return impl_->textures.create(image.width, image.height, image.rgba.data(), options,
                                encoding == ImageEncoding::Srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8);
}

bool Renderer::updateTexture(TextureHandle texture, int width, int height, const uint8_t* rgba) {
  return impl_->textures.update(texture, width, height, rgba);
}

void Renderer::releaseTexture(TextureHandle texture) { impl_->textures.release(texture); }

void Renderer::applySettings(const RenderSettings& requested) {
  RenderSettings s = requested;
  s.msaaSamples = s.msaaSamples >= 8 ? 8 : s.msaaSamples >= 4 ? 4 : s.msaaSamples >= 2 ? 2 : 0;
  if (s.shadowMapSize > 0) s.shadowMapSize = std::clamp(s.shadowMapSize, 256, std::min(4096, impl_->maxTextureSize));
  else s.shadowMapSize = 0;
  s.shadowDistance = std::max(s.shadowDistance, 1.0f);
  s.renderScale = std::clamp(s.renderScale, 0.25f, 1.0f);
  s.detailSizes.x = std::clamp(s.detailSizes.x, 0.0f, 1.0f);
  s.detailSizes.y = std::clamp(s.detailSizes.y, 0.0f, s.detailSizes.x);
  s.smallestSize = std::clamp(s.smallestSize, 0.0f, 1.0f);
  impl_->settings = s;
}

const RenderSettings& Renderer::settings() const { return impl_->settings; }
int Renderer::effectiveMsaaSamples() const { return impl_->samples(); }
void Renderer::keepMultisamplingOnSoftware(bool keep) { impl_->multisampleAnyway = keep; }
float Renderer::effectiveScale() const { return impl_->scale(); }
void Renderer::setTime(float seconds) { impl_->time = seconds; }
void Renderer::submitParticles(std::span<const ParticleInstance> instances) { impl_->particles = instances; }

const FrameStats& Renderer::stats() const { return impl_->stats; }
TextureStore& Renderer::textures() { return impl_->textures; }

void Renderer::beginFrame(int viewportWidth, int viewportHeight, const CameraView& camera, const Lighting& lighting) {
  Impl& r = *impl_;
  r.viewportWidth = std::max(viewportWidth, 1);
  r.viewportHeight = std::max(viewportHeight, 1);
  r.camera = camera;
  r.lighting = lighting;
  float len = glm::length(lighting.sunDirection);
  r.sunDirection = len > 0.0f ? lighting.sunDirection / len : glm::vec3(0, 1, 0);
  r.queue.clear();
  r.paletteJoints = 0;
}

void Renderer::submit(MeshHandle mesh, const Material& material, const glm::mat4& model) {
  impl_->queue.add(mesh, material, model);
}

void Renderer::submitSkinned(MeshHandle mesh, const Material& material, const glm::mat4& model,
                             std::span<const glm::mat4> palette) {
  Impl& r = *impl_;
  const GpuMesh* m = r.mesh(mesh);
  const int joints = m ? m->jointCount : 0;
  const int maxJoints = r.maxTextureSize * kPaletteJointsPerRow;
  if (joints == 0 || palette.empty() || r.paletteJoints + joints > maxJoints) {
    // Nothing to bend (or no room left): the bind pose.
    submit(mesh, material, model);
    return;
  }
  const int first = r.paletteJoints;
  r.paletteJoints += joints;
  auto needed = static_cast<size_t>(r.paletteJoints) * 3;
  if (r.paletteStaging.size() < needed) r.paletteStaging.resize(std::max(needed, r.paletteStaging.size() * 2));
  glm::vec4* texels = r.paletteStaging.data() + static_cast<size_t>(first) * 3;
  // Joints the palette does not reach keep their bind pose.
  for (int j = 0; j < joints; ++j) {
    writeJoint(texels + j * 3, static_cast<size_t>(j) < palette.size() ? palette[j] : glm::mat4(1.0f));
  }
  r.queue.add(mesh, material, model, first);
}

void Renderer::endScene() {
  impl_->drawScene(false);
}

void Renderer::rehearseScene() { impl_->rehearsalPending = true; }

void Renderer::Impl::drawScene(bool rehearsal) {
  Impl& r = *this;
  r.stats = FrameStats{};
  float scale = r.scale();
  int width = std::clamp(static_cast<int>(std::lround(static_cast<float>(r.viewportWidth) * scale)), 1, r.maxRenderbufferSize);
  int height = std::clamp(static_cast<int>(std::lround(static_cast<float>(r.viewportHeight) * scale)), 1, r.maxRenderbufferSize);
  const PostSettings post = r.postSettings();
  const GLenum format = r.sceneFormat();
  if (!r.scene.ensure(width, height, r.samples(), format) && !r.scene.ensure(width, height, r.samples())) {
    // A driver that refuses this many samples still gets a picture.
    r.maxSamples = 0;
    r.scene.ensure(width, height, 0);
  }
  // Always filtered: even the one tap of hard shadows then compares 2x2 texels, which keeps
  // their edges from stepping in blocks for next to nothing.
  bool shadows = r.shadowMode() != 0 && r.shadow.ensure(r.settings.shadowMapSize, true);
  r.frameShadowMode = shadows ? r.shadowMode() : 0;

  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (rehearsal) {
    // Every pass as a level's frame draws it, into one pixel of each target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
  }

  const std::vector<DrawBatch*>& batches = r.queue.ordered();
  ShadowFit fit;
  if (shadows) fit = fitSunShadow(r.camera, r.sunDirection, r.settings.shadowDistance, r.shadow.size());
  r.gatherInstances(batches, shadows, Frustum(fit.viewProjection), Frustum(r.camera.projection * r.camera.view));
  r.uploadPalettes();
  glActiveTexture(GL_TEXTURE0 + kPaletteTextureUnit);
  glBindTexture(GL_TEXTURE_2D, r.paletteTexture);
  glActiveTexture(GL_TEXTURE0);

  // From clip space (-1..1) to shadow-map texture space (0..1).
  const glm::mat4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.0f);
  glm::mat4 shadowMatrix = bias * fit.viewProjection;
  float normalOffset = fit.texelSize * (r.settings.softShadows ? 2.0f : 1.5f);
  if (shadows) r.shadowPass(batches, fit);
  r.mainPass(batches, shadowMatrix, normalOffset);
  r.drawParticles();

  glBindVertexArray(0);
  int postDraws = post.any() ? r.post.present(r.scene, post, r.camera.projection, r.viewportWidth, r.viewportHeight) : 0;
  if (postDraws > 0) r.stats.drawCalls += postDraws;
  else r.scene.present(0, r.viewportWidth, r.viewportHeight);
  glViewport(0, 0, r.viewportWidth, r.viewportHeight);
  glDisable(GL_SCISSOR_TEST);
}

int Renderer::sceneProgramsToWarm() const { return impl_->warmCount(); }

void Renderer::warmSceneProgram(int index) {
  Impl& r = *impl_;
  if (!r.mesh(r.warmMeshes[0])) {
    // Skinned as the animals are: bound to a joint, with tangents.
    MeshData triangle;
    for (const glm::vec3& p : {glm::vec3(-1, -1, 0), glm::vec3(3, -1, 0), glm::vec3(-1, 3, 0)}) {
      triangle.addVertex(p, glm::vec3(0, 0, 1), glm::vec4(1.0f), glm::vec2(0.0f));
    }
    triangle.indices = {0, 1, 2};
    MeshData skinned = triangle;
    skinned.joints.assign(3, glm::u16vec4(0));
    skinned.weights.assign(3, glm::vec4(1, 0, 0, 0));
    skinned.tangents.assign(3, glm::vec4(1, 0, 0, 1));
    r.warmMeshes[0] = uploadMesh(triangle);
    r.warmMeshes[1] = uploadMesh(skinned);
  }
  const GpuMesh *rigid = r.mesh(r.warmMeshes[0]), *skinned = r.mesh(r.warmMeshes[1]);
  if (rigid && skinned) r.warmSceneProgram(index, *rigid, *skinned);
}

std::string Renderer::takeProgramError() { return std::exchange(impl_->programError, {}); }

void Renderer::drawWithoutScene(int viewportWidth, int viewportHeight, const glm::vec3& colour) {
  Impl& r = *impl_;
  r.stats = FrameStats{};
  r.viewportWidth = std::max(viewportWidth, 1);
  r.viewportHeight = std::max(viewportHeight, 1);
  if (r.rehearsalPending) {
    // An empty scene seen by a plain camera; the clear below covers its one pixel.
    r.rehearsalPending = false;
    r.camera = CameraView{};
    r.camera.projection = glm::perspective(glm::radians(60.f), static_cast<float>(r.viewportWidth) / static_cast<float>(r.viewportHeight), 0.3f, 100.f);
    r.queue.clear();
    r.paletteJoints = 0;
    r.drawScene(true);
    r.stats = FrameStats{};
  } else {
    r.scene.destroy();
    r.shadow.destroy();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, r.viewportWidth, r.viewportHeight);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(colour.r, colour.g, colour.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace wt
