#include "game/services/RatingManager.h"

#include "engine/core/Runtime.h"
#include "engine/net/DateText.h"
#include "engine/net/LocalClock.h"
#include "engine/prefs/PrefsStore.h"
#include "game/services/PopUpManager.h"

namespace wt {

void RatingManager::start() {
  PrefsStore& store = prefs();
  if (store.getInt("NeverRate") != 0) return;
  if (store.getInt("GettingFirstInstance") == 0) {
    store.setText("oldDateTime", formatGeneralDateTime(localNow(runtime())));
    store.setInt("GettingFirstInstance", 1);
    store.save();
  }
  LocalDateTime stamp;
  if (!parseGeneralDateTime(store.getText("oldDateTime"), stamp)) return;
  const LocalDateTime now = localNow(runtime());
  const int64_t elapsedSeconds = now.wallSeconds() - stamp.wallSeconds();
  // The minutes part of the elapsed time (hours and days do not count); negative when the
  // clock went back, since the division truncates towards zero.
  const int64_t minutes = elapsedSeconds / 60 % 60;
  if (runtime().activeSceneIndex == kPromptScene && minutes >= kPromptMinutes) {
    SceneObject* canvas = find("PopupCanvas");
    PopUpManager* popUps = canvas ? canvas->get<PopUpManager>() : nullptr;
    if (!popUps) throw MissingReference("PopupCanvas");
    popUps->showRatingPopup();
    store.setText("oldDateTime", formatGeneralDateTime(now));
  }
}

}  // namespace wt
