#include "game/frontend/SplashManager.h"

#include "engine/scene/SceneManager.h"

namespace wt {

void SplashManager::start() { Component::start(LoadScene()); }

Sequence SplashManager::LoadScene() {
  co_await wait(kPauseSeconds);
  loadScene(runtime(), "Menu");
}

}  // namespace wt
