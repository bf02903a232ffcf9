#include "game/frontend/SplashManager.h"

#include "engine/scene/SceneManager.h"
#include "game/frontend/ScenePreload.h"

namespace wt {

void SplashManager::start() {
  preloadScene(runtime(), "Menu");
  Component::start(LoadScene());
}

Sequence SplashManager::LoadScene() {
  co_await wait(kPauseSeconds);
  loadScene(runtime(), "Menu");
}

}  // namespace wt
