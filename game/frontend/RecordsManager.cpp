/*
 * Fills the records screen once at start: story rows from the stored records, worded by
 * RecordTexts, and counters straight from the store. After that update() only watches the back
 * key, which takes the same path as the back button.
 */
#include "game/frontend/RecordsManager.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/Content.h"
#include "engine/ui/Language.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/frontend/RecordTexts.h"
#include "game/frontend/ScreenFlow.h"
#include "game/frontend/ServiceObjects.h"
#include "game/progress/StoryRecords.h"

namespace wt {

void RecordsManager::describe(Fields& f) {
  f.field("StoryStars", &RecordsManager::StoryStars)
      .field("StoryTimes", &RecordsManager::StoryTimes)
      .field("StoryPlays", &RecordsManager::StoryPlays)
      .field("CounterKeys", &RecordsManager::CounterKeys)
      .field("CounterValues", &RecordsManager::CounterValues);
  f.op("BackButtonPressed", &RecordsManager::BackButtonPressed);
}

void RecordsManager::start() {
  const RecordTexts texts(*runtime().service<Content>(), runtime().service<Language>());
  // The shortest list sets the row count: with lengths 10, 10 and 9 the tenth story gets no text
  // in any column.
  const size_t stories = std::min({StoryStars.size(), StoryTimes.size(), StoryPlays.size()});
  for (size_t i = 0; i < stories; ++i) {
    const StoryRecord r = readStoryRecord(prefs(), static_cast<int>(i));
    StoryStars[i]->text = texts.stars(r.stars);
    // The best time is optional and is dereferenced only when present; otherwise the "noTime" text
    // stands in.
    StoryTimes[i]->text = r.bestTime ? RecordTexts::duration(*r.bestTime) : texts.text("noTime");
    StoryPlays[i]->text = std::to_string(r.plays);
  }
  // A key without a text, or a text without a key, is skipped.
  for (size_t i = 0; i < std::min(CounterKeys.size(), CounterValues.size()); ++i)
    CounterValues[i]->text = std::to_string(prefs().getInt(CounterKeys[i]));
}

void RecordsManager::update() {
  const InputState* input = runtime().service<InputState>();
  if (input && input->backKeyDown()) BackButtonPressed();
}

void RecordsManager::BackButtonPressed() {
  soundPlayer(*this).ButtonSoundClip();
  fadeToScreen(runtime(), "Menu");
}

}  // namespace wt
