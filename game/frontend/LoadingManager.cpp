#include "game/frontend/LoadingManager.h"

#include "engine/scene/SceneManager.h"
#include "game/frontend/ScreenFlow.h"

namespace wt {

void LoadingManager::start() { Component::start(Play()); }

Sequence LoadingManager::Play() {
  co_await wait(kPauseSeconds);
  loadScene(runtime(), kLevelScenePosition);
}

}  // namespace wt
