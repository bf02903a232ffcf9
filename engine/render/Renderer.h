#pragma once
// The 3D renderer: owns meshes and textures on the GPU and draws a frame's submitted instances,
// grouped into instanced draws, in one stylised light (a soft sun ramp with rim light, the sky's
// ambient, the sun's shadow with filtered edges, fog), under a sky of gradient, sun disc and
// drifting clouds, into its own (multisampled) framebuffer; then onto the window, through the
// screen passes the quality level asks for (ambient occlusion, glow, tone curve).
//
// Per frame: beginFrame(), submit() for everything visible, endScene(); then the 2D overlay
// (Canvas2D) draws on top and the caller swaps. A GL context must be current throughout.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/ImageData.h"
#include "engine/render/MeshData.h"
#include "engine/render/RenderTypes.h"

namespace wt {

class TextureStore;
struct ParticleInstance;

// How a picture's bytes are read: colour pictures are sRGB and come out linear in the shaders;
// data pictures (normals, roughness) come out as stored.
enum class ImageEncoding : uint8_t { Srgb, Linear };

class Renderer {
 public:
  // Builds the shaders; nullptr and a reason when the context cannot run them.
  static std::unique_ptr<Renderer> create(std::string* error = nullptr);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // An invalid or empty mesh gives the "none" handle.
  MeshHandle uploadMesh(const MeshData& mesh);
  void releaseMesh(MeshHandle mesh);
  // `rgba`: width * height * 4 bytes, top row first.
  TextureHandle uploadTexture(int width, int height, const uint8_t* rgba, const TextureOptions& options = {});
  bool updateTexture(TextureHandle texture, int width, int height, const uint8_t* rgba);
  // A model's picture, mipmapped and repeating; an invalid picture, or one larger than the
  // driver takes, gives the "none" handle.
  TextureHandle uploadImage(const ImageData& image, ImageEncoding encoding);
  void releaseTexture(TextureHandle texture);

  // Takes effect from the next endScene(); values out of range are clamped.
  void applySettings(const RenderSettings& settings);
  const RenderSettings& settings() const;
  // What the settings amount to on this driver: the multisample count it runs and the scale
  // of the scene's framebuffer against the screen (above renderScale when supersampling makes
  // up for samples the driver lacks).
  int effectiveMsaaSamples() const;
  float effectiveScale() const;
  // On a software rasteriser, samples shade every hidden pixel, so edges are smoothed in their
  // place; this keeps the samples there anyway (tests of the multisampled path).
  void keepMultisamplingOnSoftware(bool keep);

  // Seconds that drive the water's waves, the wind and the clouds.
  void setTime(float seconds);

  void beginFrame(int viewportWidth, int viewportHeight, const CameraView& camera, const Lighting& lighting);
  void submit(MeshHandle mesh, const Material& material, const glm::mat4& model);
  // A skinned mesh: `palette` (copied) holds one matrix per joint index of the mesh's vertices,
  // each into model space; `model` then places it in the world. Instances of one skinned mesh
  // batch into one draw like rigid ones.
  void submitSkinned(MeshHandle mesh, const Material& material, const glm::mat4& model,
                     std::span<const glm::mat4> palette);
  // The frame's particles (see ParticlePool), drawn in one blended draw after the scene and
  // its water; `instances` must stay valid until endScene().
  void submitParticles(std::span<const ParticleInstance> instances);
  // Draws the shadow map, the sky and the scene and puts the picture on the window; leaves the
  // window's framebuffer bound with a viewport of the whole window.
  void endScene();
  // In place of a whole frame when there is no 3D scene to draw (the front-end screens): clears
  // the window to `colour` for the 2D overlay and lets the scene's framebuffers go until a frame
  // needs them again. Leaves the window bound as endScene() does.
  void drawWithoutScene(int viewportWidth, int viewportHeight, const glm::vec3& colour);
  const FrameStats& stats() const;

  // Scene programs are built the first time a frame draws with one. A level drawn with the
  // current settings uses sceneProgramsToWarm() of them; warmSceneProgram(i) (i from 0 below
  // that) builds the i-th and draws it once into tiny targets of its own, so that the level's
  // first frame compiles nothing: the loading screen warms one a frame while it waits. Leaves
  // the window's framebuffer bound.
  int sceneProgramsToWarm() const;
  void warmSceneProgram(int index);
  // The next drawWithoutScene first draws an empty scene through every pass a level's frame
  // uses (its targets at their size, the resolve, the screen passes), scissored to one pixel
  // that its clear then covers: the driver compiles those passes' code there, and the targets
  // stay made, instead of in the level's first frame. The loading screen asks every frame.
  void rehearseScene();
  // Why the first scene program that failed to build since the last call failed ("vertex
  // shader: ...", "fragment shader: ...", "link: ..."), or empty. Draws with that program do
  // nothing; the host reports the error.
  std::string takeProgramError();

  // For the 2D canvas, which samples the same textures.
  TextureStore& textures();

 private:
  struct Impl;
  explicit Renderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace wt

// Notes
//
// Batching: draws group by (mesh, material kind, textures, casts shadow, skinned); the tint,
// metalness, roughness and palette travel with each instance. Instances are culled against the view (and, for casters, the sun's box) on the
// CPU by their mesh's bounding sphere, so a mesh that is wholly off screen costs nothing.
// A frame costs 1 (sky) + one draw per visible group and detail level in use + one or two per
// group that casts into the shadow map + the screen passes (occlusion 1, glow 3, and 1 to put
// it all on the window). Things smaller in the view than RenderSettings::smallestSize are not
// drawn at all. A mesh in pieces (MeshData::pieces, the ground) is drawn in at most two runs
// of the pieces each pass reaches.
//
// Detail levels: a mesh uploaded with simpler index runs (MeshData::details) draws each
// instance at the level its bounding sphere's share of the view's height asks for
// (RenderSettings::detailSizes), one draw per level in use. The shadow pass draws the casters
// the view shows whole at the full level and all the others at the first simpler one, so that
// nothing is shadowed by a coarser copy of itself than it shows. There is no hysteresis: the switch sizes are small enough
// (a fifth and a twelfth of the view at High) that a level change moves edges by a pixel or two.
// Normals use the model matrix's rotation part: scale props uniformly.
//
// Fading: a group with any instance below full opacity is drawn with a variant of the lit
// shader that drops pixels; only that variant discards, because a shader that may discard
// loses the early depth test and, on a software rasteriser, shades every hidden pixel. The
// variants are compiled the first time something fades.
//
// Programs: none of the scene's is built before a frame draws with it, so the splash and the
// menus build none and a level only the dozen its quality level draws with (not all 25, which
// held 32 MiB). Building is not the whole cost on a software rasteriser: it compiles machine code
// at a program's first draw, for the state it draws in, which warmSceneProgram moves into the
// loading screen's pause. Without the driver's own disk cache (a first start) that took a
// level's first frame at High from 1.3 s to 0.9 s on llvmpipe; what is left there is textured
// pictures' samplers, the screen passes and loading the level. With the driver's cache warm,
// those compiles cost little either way.
//
// The sky is drawn after everything opaque, at the far plane: it shades only the pixels that
// nothing covers.
//
// Skinning: four joints a vertex, blended linearly in the vertex shader (shadow pass too). All
// palettes of a frame go into one float texture uploaded once in endScene(), three texels per
// joint, so each instance only names where its palette starts. A skinned mesh is culled by its
// bind pose's sphere grown by half, which holds limbs a pose swings out of it; a pose that
// carries the whole body further (a leap) should move the object instead.
//
// Budget (bench_render_bench, Mesa llvmpipe, 1280 x 720, 2,000 props of 20 meshes on a
// 51,200-triangle island): 43 draw calls at most; the lowest settings (no MSAA, no shadows,
// scale 0.75) draw a frame in about a third of the time of the highest (8x, 2048 soft).
//
// bench_render_scene_bench draws the level's island (terrain, lake, grass and flowers) with
// 2,000 props and 40 animals of the shipped model files and the player (3,900 to 5,800
// skinned, textured triangles and 21 to 24 joints each) from the chase camera: 51 draw calls at
// most. The detail levels cut the triangles a frame submits from 290,000 to 140,000 at Low and
// from 590,000 to 340,000 at Medium. Measured three times each, alternating, on the shared
// 15-core machine at a load of 7 to 39 (medians; the machine ran about twice as slow as in
// earlier figures, whatever the code): wall clock without and with detail levels, Low 50 -> 32
// ms, Medium 138 -> 104 (0.85 scale), High 187 -> 158, Ultra 281 -> 204 (Low 6.4x cheaper
// than Ultra); work with the rasteriser on one thread (LP_NUM_THREADS=0, the CPU column),
// Low 106 -> 76 ms, Medium 582 -> 481, High 870 -> 830. At Medium, two-sample anti-aliasing is
// most of the frame: without it the work is 158 ms instead of 398, and most of that excess
// follows the triangles drawn rather than the pixels (0.85 scale saves 17%, switching detail
// levels at 0.35 and 0.15 of the view instead of 0.25 and 0.1 another 10%); the occlusion pass
// costs about 8% and shadows 18%. What Low still costs is mostly the props and the ground.
//
// Limits: one directional light; water is drawn after everything opaque and does not receive
// shadows; transparent groups are not sorted against each other.
