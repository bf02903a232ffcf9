#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <span>

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Viewport.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshAccent.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualityLevels.h"
#include "engine/render/RenderableMesh.h"
#include "engine/render/RenderableScatter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sun.h"

namespace wt {

namespace {
constexpr const char* kMainCameraName = "Main Camera";
}

RenderSystem::RenderSystem(Runtime& runtime, Renderer& renderer, const Viewport& viewport, QualityLevels* quality)
    : runtime_(runtime), renderer_(renderer), viewport_(viewport) {
  particles_ = std::make_unique<ParticleSystem>(runtime_);
  runtime_.addSubsystem(particles_.get());
  runtime_.provide<ParticleSystem>(particles_.get());
  if (quality) {
    applyQuality(quality->current());
    // The quality list may outlive this system; the guard makes a late call a no-op.
    quality->onChanged.push_back([this, guard = std::weak_ptr<int>(lifetime_)](const RenderQuality& q) {
      if (guard.lock()) applyQuality(q);
    });
  }
}

RenderSystem::~RenderSystem() {
  lifetime_.reset();
  if (runtime_.service<ParticleSystem>() == particles_.get()) runtime_.provide<ParticleSystem>(nullptr);
  runtime_.removeSubsystem(particles_.get());
  entries_.clear();
  for (auto& [data, slot] : uploaded_) renderer_.releaseMesh(slot.handle);
  for (auto& [data, slot] : images_) renderer_.releaseTexture(slot.handle);
}

void RenderSystem::applyQuality(const RenderQuality& q) {
  RenderSettings s;
  s.msaaSamples = q.msaaSamples;
  s.shadowMapSize = q.shadowMapSize;
  s.softShadows = q.level.softShadows;
  s.terrainDetail = q.level.terrainDetail;
  s.ambientOcclusion = q.level.ambientOcclusion;
  s.bloom = q.level.bloom;
  s.toneMapping = q.level.toneMapping;
  s.shadowDistance = q.level.shadowDistance;
  s.renderScale = q.level.renderScale;
  s.detailSizes = {q.level.detailSize, q.level.coarseDetailSize};
  s.smallestSize = q.level.smallestSize;
  renderer_.applySettings(s);
  drawDistance_ = q.level.drawDistance;
  foliageDensity_ = q.level.foliageDensity;
  foliageDistance_ = q.level.foliageDistance;
  particles_->setShare(q.level.particleShare);
}

void RenderSystem::rebuild() {
  entries_.clear();
  scatters_.clear();
  cameras_.clear();
  suns_.clear();
  runtime_.forEachComponent([this](Component* c) {
    if (auto* r = dynamic_cast<const RenderableMesh*>(c)) {
      Entry& e = entries_.emplace_back();
      e.component = c;
      e.renderable = r;
      for (SceneObject* o = &c->object(); o && !e.accent; o = o->parent()) e.accent = o->get<MeshAccent>();
    }
    if (auto* s = dynamic_cast<const RenderableScatter*>(c)) scatters_.push_back({c, s});
    if (auto* cam = dynamic_cast<Camera*>(c)) cameras_.push_back(cam);
    if (auto* sun = dynamic_cast<Sun*>(c)) suns_.push_back(sun);
  });
  seenVersion_ = runtime_.componentsVersion();
  releaseUnused();
  // Destroyed components still hold their meshes until the runtime reclaims them at the end
  // of this frame: look again next frame.
  sweepPending_ = true;
}

void RenderSystem::releaseUnused() {
  // A mesh or picture nothing holds any more (a previous level's terrain) leaves the GPU with it.
  std::erase_if(uploaded_, [this](const auto& entry) {
    if (!entry.second.data.expired()) return false;
    renderer_.releaseMesh(entry.second.handle);
    return true;
  });
  std::erase_if(images_, [this](const auto& entry) {
    if (!entry.second.data.expired()) return false;
    renderer_.releaseTexture(entry.second.handle);
    return true;
  });
}

MeshHandle RenderSystem::handleFor(const std::shared_ptr<const MeshData>& mesh) {
  if (!mesh) return {};
  auto [it, added] = uploaded_.try_emplace(mesh.get());
  Uploaded& slot = it->second;
  if (!added && !slot.data.expired()) return slot.handle;
  // New, or a new mesh at the address of one that is gone.
  if (!added) renderer_.releaseMesh(slot.handle);
  slot.data = mesh;
  slot.handle = renderer_.uploadMesh(*mesh);  // "none" for an empty mesh, which then draws nothing
  return slot.handle;
}

TextureHandle RenderSystem::textureFor(const std::shared_ptr<const ImageData>& image) {
  if (!image) return {};
  auto [it, added] = images_.try_emplace(image.get());
  UploadedImage& slot = it->second;
  if (!added && !slot.data.expired()) return slot.handle;
  if (!added) renderer_.releaseTexture(slot.handle);
  slot.data = image;
  // "none" for an invalid picture: the surface is then drawn as if it had no map.
  // The scene shades in display values (vertex colours, tints and light are written as they are
  // seen), so a colour picture joins them as stored rather than decoded to linear light.
  image->restorePixels();
  slot.handle = renderer_.uploadImage(*image, ImageEncoding::Linear);
  // The driver keeps its own copy; a picture that can be decoded again from its file keeps none.
  image->releasePixels();
  return slot.handle;
}

void RenderSystem::prepare(const SurfaceMaps& maps) {
  for (const auto* image : {&maps.baseColor, &maps.normal, &maps.metallicRoughness}) textureFor(*image);
}

Material RenderSystem::materialOf(Entry& e) {
  Material material;
  material.kind = e.renderable->renderMaterial();
  material.tint = e.renderable->renderColor();
  material.castsShadow = e.renderable->renderCastsShadow();
  if (e.accent && e.accent->enabled()) {
    material.sway = e.accent->sway;
    material.opacity = e.accent->opacity;
    material.glow = e.accent->glow;
  }
  const SurfaceMaps* surface = e.renderable->renderSurface();
  if (!surface) {
    for (int k = 0; k < kMaps; ++k) {
      e.images[k].reset();
      e.textures[k] = {};
    }
    return material;
  }
  const std::shared_ptr<const ImageData>* maps[kMaps] = {&surface->baseColor, &surface->normal,
                                                          &surface->metallicRoughness};
  for (int k = 0; k < kMaps; ++k) {
    if (*maps[k] != e.images[k]) {
      e.textures[k] = textureFor(*maps[k]);
      e.images[k] = *maps[k];
    }
  }
  material.texture = e.textures[0];
  material.normalMap = e.textures[1];
  material.surfaceMap = e.textures[2];
  material.metallic = surface->metallic;
  material.roughness = surface->roughness;
  return material;
}

Camera* RenderSystem::mainCamera() const {
  if (SceneObject* o = runtime_.find(kMainCameraName)) {
    if (Camera* c = o->get<Camera>(); c && c->enabled()) return c;
  }
  for (Camera* c : cameras_) {
    if (c->activeAndEnabled()) return c;
  }
  return nullptr;
}

Sun* RenderSystem::activeSun() const {
  for (Sun* s : suns_) {
    if (s->activeAndEnabled()) return s;
  }
  return nullptr;
}

const Camera* RenderSystem::lastCamera() const { return lastCamera_.get(); }

void RenderSystem::render() {
  if (runtime_.componentsVersion() != seenVersion_) {
    rebuild();
  } else if (sweepPending_) {
    releaseUnused();
    sweepPending_ = false;
  }

  const int width = std::max(viewport_.width, 1);
  const int height = std::max(viewport_.height, 1);
  const float aspect = static_cast<float>(width) / static_cast<float>(height);

  Camera* camera = mainCamera();
  lastCamera_ = camera;
  // The front-end screens have no camera and nothing in 3D: the 2D overlay goes on a cleared
  // window, which skips the scene's passes and their tens of MiB of framebuffers.
  if (!camera && entries_.empty() && scatters_.empty()) {
    particles_->advance(runtime_.time().deltaTime);
    renderer_.drawWithoutScene(width, height, Lighting{}.skyHorizon);
    return;
  }
  CameraView view;
  if (camera) {
    view = camera->view(aspect, drawDistance_);
  } else {
    view.projection = glm::perspective(glm::radians(60.f), aspect, 0.3f, std::min(1000.f, drawDistance_));
  }

  const Sun* sun = activeSun();
  Lighting lighting = sun ? sun->lighting() : Lighting{};
  if (camera && camera->solidBackground) lighting.skyTop = lighting.skyHorizon = camera->background;
  // Fog closes in before the far plane so that nothing is cut off with a hard edge.
  lighting.fogEnd = std::min(lighting.fogEnd, drawDistance_);
  if (lighting.fogStart >= lighting.fogEnd) lighting.fogStart = lighting.fogEnd * 0.5f;

  particles_->advance(runtime_.time().deltaTime);
  particles_->shakeView(view);
  renderer_.setTime(static_cast<float>(runtime_.time().unscaledTime));
  renderer_.beginFrame(width, height, view, lighting);
  for (Entry& e : entries_) {
    if (!e.component->activeAndEnabled()) continue;
    std::shared_ptr<const MeshData> mesh = e.renderable->renderMesh();
    if (mesh != e.mesh) {
      e.handle = handleFor(mesh);
      e.mesh = std::move(mesh);
    }
    if (!e.handle) continue;
    const Material material = materialOf(e);
    const glm::mat4& world = e.component->object().worldMatrix();
    std::span<const glm::mat4> skin = e.renderable->renderSkin();
    if (skin.empty()) {
      renderer_.submit(e.handle, material, world);
    } else {
      renderer_.submitSkinned(e.handle, material, world, skin);
    }
  }
  for (const ScatterEntry& s : scatters_) {
    if (s.component->activeAndEnabled()) submitScatter(s, view.position);
  }
  renderer_.submitParticles(particles_->pool().instances(glm::vec3(glm::row(view.view, 0)), glm::vec3(glm::row(view.view, 1))));
  renderer_.endScene();
}

void RenderSystem::submitScatter(const ScatterEntry& e, const glm::vec3& cameraPosition) {
  if (foliageDensity_ <= 0.f) return;
  const glm::mat4& world = e.component->object().worldMatrix();
  const glm::vec3 eye = glm::vec3(glm::inverse(world) * glm::vec4(cameraPosition, 1.f));
  for (const ScatterBatch& batch : e.scatter->scatterBatches()) {
    MeshHandle handle = handleFor(batch.mesh);
    if (!handle) continue;
    Material material;
    material.tint = batch.color;
    material.castsShadow = batch.castsShadow;
    material.sway = batch.sway;
    material.clearsView = true;
    if (batch.surface) {
      material.texture = textureFor(batch.surface->baseColor);
      material.normalMap = textureFor(batch.surface->normal);
      material.surfaceMap = textureFor(batch.surface->metallicRoughness);
      material.metallic = batch.surface->metallic;
      material.roughness = batch.surface->roughness;
    }
    for (const ScatterCell& cell : batch.cells) {
      if (glm::distance(cell.center, eye) > foliageDistance_ + cell.radius) continue;
      const uint32_t shown = scatterShare(cell.count, foliageDensity_);
      for (uint32_t k = 0; k < shown; ++k) {
        glm::mat4 m = batch.placements[cell.first + k];
        const float distance = glm::distance(glm::vec3(m[3]), eye);
        // The cell's copies come in a random order, so keeping its first part thins evenly.
        if (static_cast<float>(k) >= static_cast<float>(shown) * scatterThinning(distance, foliageDistance_)) continue;
        const float keep = scatterFade(distance, foliageDistance_);
        if (keep <= 0.02f) continue;
        // Shrinking into the ground reads as the field thinning, without any blending.
        m[0] *= keep;
        m[1] *= keep;
        m[2] *= keep;
        renderer_.submit(handle, material, world * m);
      }
    }
  }
}

}  // namespace wt
