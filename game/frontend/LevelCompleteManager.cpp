/*
 * Runs the screen after a won story. start() writes and saves the unlock flag, then settles the
 * next button and does the arrival steps shared with the failed screen. The buttons click and fade
 * on; the story to play travels through the store key StorySelected.
 */
#include "game/frontend/LevelCompleteManager.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "game/audio/SoundManager.h"
#include "game/frontend/ResultScreenArrival.h"
#include "game/frontend/ScreenFlow.h"
#include "game/frontend/ServiceObjects.h"

namespace wt {

void LevelCompleteManager::describe(Fields& f) {
  f.field("NextButton", &LevelCompleteManager::NextButton);
  f.op("NextButtonPressed", &LevelCompleteManager::NextButtonPressed)
      .op("ReplayButtonPressed", &LevelCompleteManager::ReplayButtonPressed)
      .op("MainMenuButtonPressed", &LevelCompleteManager::MainMenuButtonPressed);
}

void LevelCompleteManager::start() {
  // Index 3 clears Story5Locked; index 9 has no successor and clears nothing.
  const int n = prefs().getInt("StorySelected");
  // Story number n + 2 is the story after index n.
  if (n < kLastStory) prefs().setInt("Story" + std::to_string(n + 2) + "Locked", 0);
  prefs().save();
  if (prefs().getInt("StorySelected") == kLastStory) NextButton->interactable = false;
  resultScreenArrival(*this);
}

void LevelCompleteManager::NextButtonPressed() {
  soundPlayer(*this).ButtonSoundClip();
  // Stored before the fade, since the level opened after Loading takes its story from this key.
  prefs().setInt("StorySelected", prefs().getInt("StorySelected") + 1);
  prefs().save();
  fadeToScreen(runtime(), "Loading");
}

void LevelCompleteManager::ReplayButtonPressed() {
  soundPlayer(*this).ButtonSoundClip();
  fadeToScreen(runtime(), "Loading");
}

void LevelCompleteManager::MainMenuButtonPressed() {
  soundPlayer(*this).ButtonSoundClip();
  fadeToScreen(runtime(), "Menu");
}

}  // namespace wt
