/*
 * Writes one text line, once at start, for the story stored under StorySelected. The story's
 * record comes from the progress store and RecordTexts turns it into words.
 */
#include "game/frontend/BestSoFar.h"

#include "engine/core/Runtime.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/Content.h"
#include "engine/ui/Language.h"
#include "engine/ui/Text.h"
#include "game/frontend/RecordTexts.h"
#include "game/progress/StoryRecords.h"

namespace wt {

void BestSoFar::describe(Fields& f) { f.field("Line", &BestSoFar::Line); }

void BestSoFar::start() {
  const RecordTexts texts(*runtime().service<Content>(), runtime().service<Language>());
  Line->text = texts.bestSoFar(readStoryRecord(prefs(), prefs().getInt("StorySelected")));
}

}  // namespace wt
