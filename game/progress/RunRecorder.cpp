/*
 * Turns the end of a level run into a stored record. Both outcomes pass through claim(), which
 * lets one through per recorder; a win is then timed and given its stars before it is stored.
 */
#include "game/progress/RunRecorder.h"

#include <stdexcept>

#include "engine/core/Runtime.h"
#include "engine/scene/Content.h"
#include "game/progress/StarRules.h"

namespace wt {

namespace {
constexpr int kStoryCount = 10;
}

bool RunRecorder::claim(int storyIndex) {
  // A bad index is refused without using up the claim.
  if (recorded_ || storyIndex < 0 || storyIndex >= kStoryCount) return false;
  recorded_ = true;
  return true;
}

std::optional<StoryWin> RunRecorder::win(Runtime& runtime, int storyIndex, float timeLeft) {
  if (!claim(storyIndex)) return std::nullopt;
  const double now = runtime.time().scaledTime;
  // Without begin() the time runs from the scene load: at 100 with 40 s since loading, the start
  // is 60 and the result 40.
  const float seconds = static_cast<float>(now - startedAt_.value_or(now - runtime.time().timeSinceSceneLoad()));
  int stars = 1;
  try {
    Content* content = runtime.service<Content>();
    if (!content) throw std::runtime_error("no content to read " + starRulePath(storyIndex) + " from");
    stars = starsFor(loadStarRule(*content, storyIndex), seconds, timeLeft);
  } catch (const std::exception& e) {
    // Caught here so that the win is still recorded below, with the initial one star.
    runtime.log().error(std::string(e.what()) + "; the win earns one star");
  }
  return recordStoryWin(runtime.prefs(), storyIndex, stars, seconds);
}

void RunRecorder::loss(Runtime& runtime, int storyIndex) {
  if (claim(storyIndex)) recordStoryLoss(runtime.prefs(), storyIndex);
}

}  // namespace wt
