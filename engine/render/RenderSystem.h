#pragma once
// Draws the scene in step 7 of every frame: each active, enabled component that offers a
// RenderableMesh, at its object's world transform, seen from the main camera and lit by the
// scene's sun, with the settings of the quality level in force. Each distinct mesh is uploaded
// once. The UI draws its overlay after this, and the platform shows the picture at the end of
// the frame. Headless runs have no render system, so game logic never depends on it.
// Skinned meshes are drawn in the pose their component offers; each distinct surface picture
// is uploaded once and leaves the GPU when nothing holds it any more, like meshes.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Subsystem.h"
#include "engine/render/RenderTypes.h"

namespace wt {

class Camera;
class Component;
class MeshAccent;
class ParticleSystem;
class RenderableScatter;
class QualityLevels;
class RenderableMesh;
class Renderer;
class Runtime;
class Sun;
struct ImageData;
struct MeshData;
struct SurfaceMaps;
struct RenderQuality;
struct Viewport;

class RenderSystem : public Subsystem {
 public:
  // `viewport` is the picture's size in pixels, kept up to date by the platform. With
  // `quality` the renderer follows its active level from now on.
  RenderSystem(Runtime& runtime, Renderer& renderer, const Viewport& viewport, QualityLevels* quality = nullptr);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  void render() override;

  // The camera the last frame was drawn from (null: the default view at the origin, or gone).
  const Camera* lastCamera() const;
  // Puts a surface's pictures on the GPU now rather than in the first frame that draws them (a
  // loading screen calls it for the next scene's models). They stay while the pictures are held,
  // as drawn ones do.
  void prepare(const SurfaceMaps& maps);
  // Meshes and surface pictures on the GPU now.
  size_t uploadedMeshCount() const { return uploaded_.size(); }
  size_t uploadedImageCount() const { return images_.size(); }
  // The far plane and fog end of the quality level in force, world units.
  float drawDistance() const { return drawDistance_; }

 private:
  // The pictures of a surface in the order base colour, normal, metalness-roughness.
  static constexpr int kMaps = 3;
  struct Entry {
    Component* component = nullptr;
    const RenderableMesh* renderable = nullptr;
    std::shared_ptr<const MeshData> mesh;  // keeps the address the handle was cached under alive
    MeshHandle handle;
    std::shared_ptr<const ImageData> images[kMaps];  // likewise for the textures
    TextureHandle textures[kMaps];
    const MeshAccent* accent = nullptr;  // the nearest on its object or above
  };
  struct ScatterEntry {
    Component* component = nullptr;
    const RenderableScatter* scatter = nullptr;
  };
  struct Uploaded {
    std::weak_ptr<const MeshData> data;
    MeshHandle handle;
  };
  struct UploadedImage {
    std::weak_ptr<const ImageData> data;
    TextureHandle handle;
  };

  void applyQuality(const RenderQuality& quality);
  void rebuild();
  void releaseUnused();
  MeshHandle handleFor(const std::shared_ptr<const MeshData>& mesh);
  TextureHandle textureFor(const std::shared_ptr<const ImageData>& image);
  Material materialOf(Entry& e);
  void submitScatter(const ScatterEntry& e, const glm::vec3& cameraPosition);
  Camera* mainCamera() const;
  Sun* activeSun() const;

  Runtime& runtime_;
  Renderer& renderer_;
  const Viewport& viewport_;
  float drawDistance_ = 1e9f;
  float foliageDensity_ = 1.f;
  float foliageDistance_ = 50.f;
  uint64_t seenVersion_ = ~uint64_t{0};
  bool sweepPending_ = false;
  std::vector<Entry> entries_;
  std::vector<ScatterEntry> scatters_;
  std::vector<Camera*> cameras_;
  std::vector<Sun*> suns_;
  std::unordered_map<const MeshData*, Uploaded> uploaded_;
  std::unordered_map<const ImageData*, UploadedImage> images_;
  std::unique_ptr<ParticleSystem> particles_;  // offered as a service while this system runs
  Ref<Camera> lastCamera_;
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);  // guards the quality callback
};

}  // namespace wt
