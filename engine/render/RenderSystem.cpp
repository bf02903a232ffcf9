#include "engine/render/RenderSystem.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Viewport.h"
#include "engine/render/Camera.h"
#include "engine/render/QualityLevels.h"
#include "engine/render/RenderableMesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sun.h"

namespace wt {

namespace {
constexpr const char* kMainCameraName = "Main Camera";
}

RenderSystem::RenderSystem(Runtime& runtime, Renderer& renderer, const Viewport& viewport, QualityLevels* quality)
    : runtime_(runtime), renderer_(renderer), viewport_(viewport) {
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
  entries_.clear();
  for (auto& [data, slot] : uploaded_) renderer_.releaseMesh(slot.handle);
}

void RenderSystem::applyQuality(const RenderQuality& q) {
  RenderSettings s;
  s.msaaSamples = q.msaaSamples;
  s.shadowMapSize = q.shadowMapSize;
  s.softShadows = q.level.softShadows;
  s.shadowDistance = q.level.shadowDistance;
  s.renderScale = q.level.renderScale;
  renderer_.applySettings(s);
  drawDistance_ = q.level.drawDistance;
}

void RenderSystem::rebuild() {
  entries_.clear();
  cameras_.clear();
  suns_.clear();
  runtime_.forEachComponent([this](Component* c) {
    if (auto* r = dynamic_cast<const RenderableMesh*>(c)) entries_.push_back({c, r, nullptr, {}});
    if (auto* cam = dynamic_cast<Camera*>(c)) cameras_.push_back(cam);
    if (auto* sun = dynamic_cast<Sun*>(c)) suns_.push_back(sun);
  });
  seenVersion_ = runtime_.componentsVersion();
  releaseUnusedMeshes();
}

void RenderSystem::releaseUnusedMeshes() {
  // A mesh nothing holds any more (a previous level's terrain) leaves the GPU with it.
  for (auto it = uploaded_.begin(); it != uploaded_.end();) {
    if (it->second.data.expired()) {
      renderer_.releaseMesh(it->second.handle);
      it = uploaded_.erase(it);
    } else {
      ++it;
    }
  }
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
  if (runtime_.componentsVersion() != seenVersion_) rebuild();

  const int width = std::max(viewport_.width, 1);
  const int height = std::max(viewport_.height, 1);
  const float aspect = static_cast<float>(width) / static_cast<float>(height);

  Camera* camera = mainCamera();
  lastCamera_ = camera;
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
    Material material;
    material.kind = e.renderable->renderMaterial();
    material.tint = e.renderable->renderColor();
    material.castsShadow = e.renderable->renderCastsShadow();
    renderer_.submit(e.handle, material, e.component->object().worldMatrix());
  }
  renderer_.endScene();
}

}  // namespace wt
