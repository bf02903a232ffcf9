/*
 * Gives the records button its action: the click sound, then a fade to the Records screen.
 */
#include "game/frontend/RecordsLink.h"

#include "engine/core/Runtime.h"
#include "game/audio/SoundManager.h"
#include "game/frontend/ScreenFlow.h"
#include "game/frontend/ServiceObjects.h"

namespace wt {

void RecordsLink::describe(Fields& f) { f.op("RecordsButtonPressed", &RecordsLink::RecordsButtonPressed); }

void RecordsLink::RecordsButtonPressed() {
  soundPlayer(*this).ButtonSoundClip();
  fadeToScreen(runtime(), "Records");
}

}  // namespace wt
