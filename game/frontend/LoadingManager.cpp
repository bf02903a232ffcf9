#include "game/frontend/LoadingManager.h"

#include "engine/model/ModelAsset.h"
#include "engine/scene/SceneManager.h"
#include "game/frontend/ScreenFlow.h"

namespace wt {

void LoadingManager::start() {
  // The level's model files are read on a worker thread while this screen waits, rather than
  // all at once in the frame the level opens.
  preloadSceneModels(runtime(), kLevelScenePosition);
  Component::start(Play());
}

Sequence LoadingManager::Play() {
  co_await wait(kPauseSeconds);
  loadScene(runtime(), kLevelScenePosition);
}

}  // namespace wt
