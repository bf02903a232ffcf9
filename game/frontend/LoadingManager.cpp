#include "game/frontend/LoadingManager.h"

#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"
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
    preloadScene(runtime(), scenes->list()[kLevelScenePosition]);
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

Sequence LoadingManager::WarmPrograms() {
  // The level's shader programs are built and drawn once here, one a frame from the screen's
  // first frame on, rather than all in the level's first frame. One a frame keeps each frame
  // short enough to count whole towards the pause; what the pause leaves is built on first use.
  auto* renderer = runtime().service<Renderer>();
  for (int i = 0; renderer && i < renderer->sceneProgramsToWarm(); ++i) {
    co_await endOfFrame();
    renderer->warmSceneProgram(i);
  }
}

}  // namespace wt
