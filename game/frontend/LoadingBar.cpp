/*
 * Sets the bar from the time since the scene loaded, at start and on each update.
 */
#include "game/frontend/LoadingBar.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/UiImage.h"
#include "game/frontend/LoadingManager.h"

namespace wt {

void LoadingBar::describe(Fields& f) { f.field("fill", &LoadingBar::fill); }

void LoadingBar::start() { show(); }
void LoadingBar::update() { show(); }

void LoadingBar::show() {
  // 0.45 s of the 0.9 s pause gives 0.5; the clamp below holds later frames at 1.
  const double progress = time().timeSinceSceneLoad() / LoadingManager::kPauseSeconds;
  fill->fillAmount = static_cast<float>(std::clamp(progress, 0.0, 1.0));
}

}  // namespace wt
