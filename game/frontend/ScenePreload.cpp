/*
 * Finds the scene's file and starts the preloading of its models and sprites; without a content
 * service it does nothing, as the preload is only a head start.
 */
#include "game/frontend/ScenePreload.h"

#include "engine/core/Runtime.h"
#include "engine/model/ModelAsset.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Sprite.h"

namespace wt {

void preloadScene(Runtime& runtime, const std::string& scene) {
  auto* content = runtime.service<Content>();
  if (!content) return;
  const std::string file = SceneManager::fileOf(scene);
  preloadModelsOf(*content, file);
  preloadSpritesOf(*content, file);
}

}  // namespace wt
