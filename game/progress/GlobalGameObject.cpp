#include "game/progress/GlobalGameObject.h"

#include "engine/core/Runtime.h"
#include "engine/core/SingleInstance.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/PrefsValueText.h"
#include "engine/scene/Content.h"
#include "game/progress/FirstRun.h"

namespace wt {

GlobalGameObject* GlobalGameObject::instance = nullptr;

namespace {

constexpr int kStories = 10;  // "StorySelected" holds 0 to 9

void seedFromContent(Runtime& runtime) {
  std::string problem;
  try {
    problem = seedFirstRun(runtime.prefs(), *runtime.service<Content>()->json(kFirstRunFile));
  } catch (const std::exception& e) {
    problem = e.what();
  }
  if (!problem.empty()) {
    runtime.log().error(std::string(kFirstRunFile) + ": " + problem + "; the progress store was not seeded");
  }
}

// A hand-edited story index outside the ten stories would open an empty level and write keys such
// as "Story-5Locked"; it counts as absent, which selects story 1.
void dropUnknownStorySelection(Runtime& runtime) {
  PrefsStore& prefs = runtime.prefs();
  const auto selected = prefs.entry("StorySelected");
  if (!selected) return;
  const int* story = std::get_if<int>(&selected->value);
  if (story && *story >= 0 && *story < kStories) return;
  prefs.deleteKey("StorySelected");
  runtime.log().warning("progress store: StorySelected " + formatPrefsValue(selected->value) +
                        " is not a story index from 0 to 9; story 1 is selected");
}

}  // namespace

void GlobalGameObject::onCreate() { SingleInstance<GlobalGameObject>::claim(this); }

void GlobalGameObject::start() {
  seedFromContent(runtime());
  dropUnknownStorySelection(runtime());
  runtime().markPersistent(&object());
}

void GlobalGameObject::onDestroy() { SingleInstance<GlobalGameObject>::release(this); }

}  // namespace wt
