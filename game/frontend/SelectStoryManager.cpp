/*
 * Shows which stories are open and starts the chosen one. start() applies the lock flags from the
 * store once; a story button then writes its index to StorySelected for the screens that follow,
 * and update() polls the back key.
 */
#include "game/frontend/SelectStoryManager.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "game/audio/SoundManager.h"
#include "game/frontend/ScreenFlow.h"
#include "game/frontend/ServiceObjects.h"
#include "game/services/AdsInappManager.h"

namespace wt {

namespace {
// Keys count from 1, so list index 0 belongs to Story1Locked.
std::string lockKey(int storyNumber) { return "Story" + std::to_string(storyNumber) + "Locked"; }
}  // namespace

void SelectStoryManager::describe(Fields& f) {
  f.field("LockIcon", &SelectStoryManager::LockIcon).field("PlayButton", &SelectStoryManager::PlayButton);
  f.op("StartStoryButtonPressed", &SelectStoryManager::StartStoryButtonPressed);
}

void SelectStoryManager::start() { LockCheck(); }
void SelectStoryManager::update() { EscapeButtonPressed(); }

// Both lists share the story index; at() throws if PlayButton is shorter than LockIcon.
void SelectStoryManager::LockCheck() {
  for (size_t i = 0; i < LockIcon.size(); ++i) {
    const std::string key = lockKey(static_cast<int>(i) + 1);
    if (prefs().getInt(key) == 0) {
      LockIcon[i]->setActive(false);
      PlayButton.at(i)->interactable = true;
    }
    // Any other flag value than 0 or 1 leaves the card as the scene set it.
    if (prefs().getInt(key) == 1) {
      LockIcon[i]->setActive(true);
      PlayButton.at(i)->interactable = false;
    }
  }
}

void SelectStoryManager::EscapeButtonPressed() {
  const InputState* input = runtime().service<InputState>();
  if (!input || !input->backKeyDown()) return;
  fadeToScreen(runtime(), "Menu");
  soundPlayer(*this).ButtonSoundClip();
  adsManager(*this).showInterstitialAd();
}

void SelectStoryManager::StartStoryButtonPressed(int story) {
  soundPlayer(*this).ButtonSoundClip();
  // Stored and saved before the fade, since the level reads its story from this key. Index 0 goes
  // on to Story, any other to Loading.
  prefs().setInt("StorySelected", story);
  prefs().save();
  // Only the first story is told in intro frames first.
  fadeToScreen(runtime(), prefs().getInt("StorySelected") == 0 ? "Story" : "Loading");
  adsManager(*this).showInterstitialAd();
}

}  // namespace wt
