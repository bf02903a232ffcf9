/*
 * Fills the story cards once, when the screen starts, from the store and the content texts. Later
 * changes to the store do not reach the cards.
 */
#include "game/frontend/StoryCards.h"

#include "engine/core/Runtime.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/Content.h"
#include "engine/ui/Language.h"
#include "engine/ui/Text.h"
#include "game/frontend/RecordTexts.h"
#include "game/progress/StoryRecords.h"

namespace wt {

void StoryCards::describe(Fields& f) { 
  f.field("Targets", &StoryCards::Targets).field("Record", &StoryCards::Record).field("RecordStrip", &StoryCards::RecordStrip);
}

void StoryCards::start() {
  const RecordTexts texts(*runtime().service<Content>(), runtime().service<Language>());
  // Locked cards get their targets too; only the record depends on the lock.
  for (size_t i = 0; i < Targets.size(); ++i) Targets[i]->text = texts.targets(static_cast<int>(i), prefs());
  for (size_t i = 0; i < Record.size(); ++i) {
    const int story = static_cast<int>(i);
    const bool unlocked = prefs().getInt(storyRecordKey(story, "Locked")) == 0;
    // RecordStrip may be shorter than Record; a card without a strip still gets its text.
    if (i < RecordStrip.size()) RecordStrip[i]->setActive(unlocked);
    if (unlocked) Record[i]->text = texts.card(readStoryRecord(prefs(), story));
  }
}

}  // namespace wt
