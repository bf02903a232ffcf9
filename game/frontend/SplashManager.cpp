#include "game/frontend/SplashManager.h"

#include "engine/scene/SceneManager.h"
#include "game/frontend/ScenePreload.h"

namespace wt {

void SplashManager::start() {
  Component::start(LoadScene());
  Component::start(ReadMenuAhead());
}

Sequence SplashManager::LoadScene() {
  co_await wait(kPauseSeconds);
  loadScene(runtime(), "Menu");
}

Sequence SplashManager::ReadMenuAhead() {
  // Once the splash is up, so that the start itself does not carry the menu's pictures.
  co_await wait(kReadAheadSeconds);
  preloadScene(runtime(), "Menu");
}

}  // namespace wt
