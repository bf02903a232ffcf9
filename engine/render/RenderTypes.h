#pragma once
// The plain values the renderer is driven with: resource handles, materials, the camera, the
// light and the quality settings.
#include <cstdint>

#include <glm/glm.hpp>

namespace wt {

// Handles are small ids; 0 is "none". A released handle's id is not reused.
struct MeshHandle {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(MeshHandle, MeshHandle) = default;
};

struct TextureHandle {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(TextureHandle, TextureHandle) = default;
};

struct TextureOptions {
  bool mipmaps = true;  ///< Trilinear filtering for textures seen at a distance.
  bool repeat = true;   ///< Wrap uvs outside 0..1 (otherwise clamp to the edge).
  bool smooth = true;   ///< Bilinear magnification (otherwise nearest, for pixel art).
};

enum class MaterialKind : uint8_t {
  Lit,    ///< The stylised sun ramp with rim light + ambient + shadows + fog.
  Terrain,  ///< Lit like Lit; the vertex colour is the ground's layer blend, the texture its tiling detail.
  Unlit,  ///< Vertex colour x tint x texture, fogged; for effects and markers.
  Water,  ///< Animated waves, fresnel colour, slightly transparent; drawn after everything opaque.
};

struct Material {
  MaterialKind kind = MaterialKind::Lit;
  glm::vec4 tint{1.0f};   ///< Multiplies the vertex colour; per draw, so it never splits a batch.
  TextureHandle texture;  ///< Optional; multiplies the colour with the mesh's uvs.
  bool castsShadow = true;
  // Lit only, each optional: a model's surface. Maps split batches; the factors travel with
  // each draw like the tint.
  TextureHandle normalMap;   ///< Tangent-space normals; used on meshes that have tangents.
  TextureHandle surfaceMap;  ///< Roughness in G, metalness in B, times the factors below.
  float metallic = 0.0f;     ///< [0, 1]
  float roughness = 1.0f;    ///< [0, 1]; fully rough surfaces have no highlight.
  // Each per draw like the tint (lit only): how the surface moves and shows beyond its shading.
  float sway = 0.0f;     ///< Wind bend, metres per metre of height above the mesh's origin. [>= 0]
  float opacity = 1.0f;  ///< Below one the surface is thinned by a fine screen-door pattern (its group then draws with the discarding variant). [0, 1]
  float glow = 0.0f;     ///< A soft bright rim that marks the surface out. [0, 1]
  // Grass and flowers: a copy right at the lens or on the line of sight to the view's subject
  // sinks into the ground in the vertex shader, so it never fills the bottom of the picture.
  bool clearsView = false;
};

struct CameraView {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 position{0.0f};
  float focusDistance = 0.0f;  ///< How far ahead the subject of the view stands (0: none); foliage clears the way to it. [units]
};

struct Lighting {
  glm::vec3 sunDirection{0.4f, 0.8f, 0.3f};  ///< Towards the sun; need not be normalised.
  glm::vec3 sunColor{0.9f, 0.85f, 0.75f};
  glm::vec3 ambient{0.32f, 0.36f, 0.45f};
  glm::vec3 fogColor{0.75f, 0.85f, 0.95f};
  float fogStart = 60.0f;  ///< World units from the camera where fog begins.
  float fogEnd = 220.0f;   ///< Where it hides everything. [Limit: > fogStart]
  glm::vec3 skyTop{0.3f, 0.55f, 0.9f};
  glm::vec3 skyHorizon{0.75f, 0.85f, 0.95f};
};

struct RenderSettings {
  int msaaSamples = 4;         ///< 0, 2, 4 or 8. Counts beyond the driver's limit are made up by supersampling.
  int shadowMapSize = 1024;    ///< Texels per side; 0 turns shadows off. [Limit: 0 or 256..4096]
  bool softShadows = true;     ///< Nine filtered taps (an edge about three texels wide) instead of one (2x2 texels).
  float shadowDistance = 60.0f;  ///< How far from the camera shadows reach, world units.
  float renderScale = 1.0f;    ///< The 3D scene's resolution relative to the screen. [Limit: 0.25..1]
  bool ambientOcclusion = false;  ///< Darkened creases and contact, worked out from the depth at quarter resolution.
  bool bloom = false;          ///< A soft glow around what is brighter than white (the sun, highlights).
  bool toneMapping = false;    ///< Overbright colours roll off towards white instead of clipping.
  bool terrainDetail = true;   ///< Tiling detail on the ground; off: its plain layer colours.
  // A mesh with detail levels whose bounding sphere spans less than x of the view's height is
  // drawn at its first simpler level, less than y at its second. [Limit: 0..1, y <= x]
  glm::vec2 detailSizes{0.2f, 0.08f};
  // Anything whose bounding sphere spans less than this share of the view's height is left out
  // of both passes (0: nothing is). Large meshes in pieces are always drawn. [Limit: 0..1]
  float smallestSize = 0.0f;
};

struct FrameStats {
  int drawCalls = 0;     ///< Every draw of the last scene, shadow pass and sky included.
  int64_t triangles = 0;  ///< Triangles submitted to the GPU, all passes.
  int instances = 0;     ///< Mesh instances drawn in the main pass after culling.
};

}  // namespace wt
