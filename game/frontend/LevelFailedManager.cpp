/*
 * Runs the screen after a lost story. start() does the arrival steps shared with the complete
 * screen; the buttons click and either fade to another screen or ask the ads manager for more
 * apps.
 */
#include "game/frontend/LevelFailedManager.h"

#include "engine/core/Runtime.h"
#include "game/audio/SoundManager.h"
#include "game/frontend/ResultScreenArrival.h"
#include "game/frontend/ScreenFlow.h"
#include "game/frontend/ServiceObjects.h"
#include "game/services/AdsInappManager.h"

namespace wt {

void LevelFailedManager::describe(Fields& f) {
  f.op("ReplayButtonPressed", &LevelFailedManager::ReplayButtonPressed)
      .op("MainMenuButtonPressed", &LevelFailedManager::MainMenuButtonPressed)
      .op("MoreGamesButtonPressed", &LevelFailedManager::MoreGamesButtonPressed);
}

void LevelFailedManager::start() { resultScreenArrival(*this); }

// StorySelected is not changed, so the loading screen leads back into the same story.
void LevelFailedManager::ReplayButtonPressed() {
  fadeToScreen(runtime(), "Loading");
  soundPlayer(*this).ButtonSoundClip();
}

void LevelFailedManager::MainMenuButtonPressed() {
  fadeToScreen(runtime(), "Menu");
  soundPlayer(*this).ButtonSoundClip();
}

void LevelFailedManager::MoreGamesButtonPressed() {
  soundPlayer(*this).ButtonSoundClip();
  adsManager(*this).showMoreApps();
}

}  // namespace wt
