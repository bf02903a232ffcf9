#include "game/frontend/LoadingManager.h"

#include "engine/core/Runtime.h"
#include "engine/model/ModelAsset.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/world/TerrainDetail.h"
#include "game/frontend/ScenePreload.h"
#include "game/frontend/ScreenFlow.h"

namespace wt {

void LoadingManager::start() {
  // The level's model files and pictures are read on a worker thread while this screen waits,
  // rather than all at once in the frame the level opens.
  auto* scenes = runtime().service<SceneManager>();
  if (scenes && kLevelScenePosition < static_cast<int>(scenes->list().size())) {
    const std::string& level = scenes->list()[kLevelScenePosition];
    preloadScene(runtime(), level);
    Component::start(PreparePictures(level));
  }
  // The ground's detail picture takes tens of milliseconds to paint, which the level's first
  // frame would otherwise spend.
  groundDetail_ = std::async(std::launch::async, [] { terrainDetail(); });
  Component::start(Play());
  Component::start(WarmPrograms());
}

Sequence LoadingManager::Play() {
  co_await wait(kPauseSeconds);
  loadScene(runtime(), kLevelScenePosition);
}

Sequence LoadingManager::PreparePictures(std::string scene) {
  // The pictures of the level's models go to the GPU here, one model a frame, rather than all in
  // the level's first frame. A model not read yet is waited for: the worker is at it already.
  auto* content = runtime().service<Content>();
  auto* renderSystem = runtime().subsystem<RenderSystem>();
  if (!content || !renderSystem) co_return;
  for (const std::string& path : modelsNamedIn(*content, SceneManager::fileOf(scene))) {
    co_await endOfFrame();
    ModelRef model;
    try {
      model = loadModel(*content, path);
    } catch (const std::exception&) {
      continue;  // the level's own load reports it
    }
    for (const ModelMeshData& mesh : model->meshes) {
      for (const ModelSurface& surface : mesh.surfaces) renderSystem->prepare(surface.maps);
    }
  }
}

Sequence LoadingManager::WarmPrograms() {
  // The level's shader programs are built and drawn once here, one a frame from the screen's
  // first frame on, rather than all in the level's first frame. One a frame keeps each frame
  // short enough to count whole towards the pause; what the pause leaves is built on first use.
  auto* renderer = runtime().service<Renderer>();
  if (!renderer) co_return;
  for (int i = 0; i < renderer->sceneProgramsToWarm(); ++i) {
    co_await endOfFrame();
    renderer->warmSceneProgram(i);
  }
  // Then every frame an empty scene goes through the level's passes and targets, so the frame
  // that opens the level finds them made; asked each frame because a frame without a scene
  // would otherwise let the targets go.
  while (true) {
    co_await endOfFrame();
    renderer->rehearseScene();
  }
}

}  // namespace wt
