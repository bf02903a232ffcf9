/*
 * Gives front-end scene changes one shared fade colour and speed.
 */
#include "game/frontend/ScreenFlow.h"

#include "engine/ui/FadeTransition.h"

namespace wt {

void fadeToScreen(Runtime& runtime, const std::string& sceneName) {
  fadeToScene(runtime, sceneName, kScreenFadeColour, kScreenFadeSpeed);
}

}  // namespace wt
