#include "game/frontend/StoryManager.h"

#include "engine/core/Runtime.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/SceneManager.h"
#include "game/audio/SoundManager.h"
#include "game/frontend/ScreenFlow.h"
#include "game/frontend/ServiceObjects.h"
#include "game/services/AdsInappManager.h"

namespace wt {

void StoryManager::describe(Fields& f) {
  f.field("Frame", &StoryManager::Frame)
      .field("FrameNumber", &StoryManager::FrameNumber)
      .field("SkipButton", &StoryManager::SkipButton);
  f.op("ChangeFrame", &StoryManager::ChangeFrame)
      .op("LetsPlay", &StoryManager::LetsPlay)
      .op("SkipButtonPressed", &StoryManager::SkipButtonPressed);
}

void StoryManager::start() {
  Frame.at(FrameNumber)->setActive(true);
  if (prefs().getInt("NumberOfPlay") != 0) {
    SkipButton->setActive(true);
    return;
  }
  // Seen counts from the first showing, so leaving the first intro early still counts.
  SkipButton->setActive(false);
  prefs().setInt("NumberOfPlay", 1);
  prefs().save();
}

void StoryManager::ChangeFrame() {
  const int k = FrameNumber;
  // The last frame offers LetsPlay instead; there is no frame after it to move to.
  if (k + 1 >= static_cast<int>(Frame.size())) return;
  FrameNumber = k + 1;
  Frame[k]->setActive(false);
  Frame[k + 1]->setActive(true);
  soundPlayer(*this).ButtonSoundClip();
}

void StoryManager::LetsPlay() {
  fadeToScreen(runtime(), "Loading");
  soundPlayer(*this).ButtonSoundClip();
}

void StoryManager::SkipButtonPressed() {
  loadScene(runtime(), kLoadingScenePosition);
  adsManager(*this).showInterstitialAd();
}

}  // namespace wt
