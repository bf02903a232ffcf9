/*
 * Drives the main menu: start() brings music, time scale, promotion icon and banner into the
 * menu's state, update() polls the back key, and the button operations open panels, fade to the
 * story selection or call the ads manager. The players and services are looked up from this
 * component at each use, not held as fields.
 */
#include "game/frontend/MainMenuManager.h"

#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SoundManager.h"
#include "game/frontend/ScreenFlow.h"
#include "game/frontend/ServiceObjects.h"
#include "game/services/AdsInappManager.h"
#include "game/services/CrossPromotion.h"
#include "game/services/PopUpManager.h"
#include "game/settings/Qualitymanager.h"
#include "game/settings/SoundSettings.h"

namespace wt {

void MainMenuManager::describe(Fields& f) {
  f.field("QualityPanel", &MainMenuManager::QualityPanel);
  f.op("SettingsBtnPressed", &MainMenuManager::SettingsBtnPressed)
      .op("SoundControlsBtnPressed", &MainMenuManager::SoundControlsBtnPressed)
      .op("PlayButtonPressed", &MainMenuManager::PlayButtonPressed)
      .op("PrivacyPolicyButtonPressed", &MainMenuManager::PrivacyPolicyButtonPressed)
      .op("MoreGameButtonPressed", &MainMenuManager::MoreGameButtonPressed)
      .op("RateUsButtonPressed", &MainMenuManager::RateUsButtonPressed);
}

// A panel set by the scene wins. Otherwise the settings object's Qualitymanager supplies it, and
// the reference stays empty when either of the two is missing.
void MainMenuManager::findQualityPanel() {
  if (QualityPanel) return;
  SceneObject* settings = find(kSettingsObject);
  if (Qualitymanager* q = settings ? settings->get<Qualitymanager>() : nullptr) QualityPanel = q->Graphic.get();
  QualityPanel.setFieldName("QualityPanel");
}

void MainMenuManager::start() {
  findQualityPanel();
  // The music player outlives the scenes, so without this a pause made earlier would last into the
  // menu.
  musicPlayer(*this).resumeMusic();
  // The menu can be reached from a paused level.
  runtime().time().timeScale = 1.f;
  crossPromotion(*this).showCPIcon();
  adsManager(*this).hideBannerAd();
}

void MainMenuManager::update() { EscapeButtonPressed(); }

void MainMenuManager::EscapeButtonPressed() {
  const InputState* input = runtime().service<InputState>();
  if (!input || !input->backKeyDown()) return;
  // A back press closes the top-most pop-up first (the rating prompt, a message); only with
  // none open does it ask whether to quit.
  PopUpManager& popUpManager = popUps(*this);
  if (popUpManager.popUpCanvas && popUpManager.popUpCanvas->activeInHierarchy()) {
    popUpManager.OKPressed();
    // Returning here keeps the same press from also opening the quit question.
    return;
  }
  popUpManager.displayApplicationQuitPopup();
}

void MainMenuManager::SoundControlsBtnPressed() {
  SceneObject* o = find("SoundControls");
  SoundSettings* settings = o ? o->get<SoundSettings>() : nullptr;
  // Checked before the icon is hidden, so a missing panel throws with the menu unchanged.
  if (!settings) throw MissingReference("SoundControls");
  crossPromotion(*this).hideCPIcon();
  settings->OpenButtonPressed();
}

// Needs the panel that the scene set or start() found.
void MainMenuManager::SettingsBtnPressed() {
  crossPromotion(*this).hideCPIcon();
  QualityPanel->setActive(true);
}

// Leads to the story selection, where StorySelected is written, not straight into a level.
void MainMenuManager::PlayButtonPressed() {
  fadeToScreen(runtime(), "SelectStory");
  soundPlayer(*this).ButtonSoundClip();
  crossPromotion(*this).hideCPIcon();
}

void MainMenuManager::PrivacyPolicyButtonPressed() {
  soundPlayer(*this).ButtonSoundClip();
  adsManager(*this).ShowPrivacyPolicy();
}

void MainMenuManager::MoreGameButtonPressed() {
  soundPlayer(*this).ButtonSoundClip();
  adsManager(*this).showMoreApps();
}

void MainMenuManager::RateUsButtonPressed() {
  soundPlayer(*this).ButtonSoundClip();
  adsManager(*this).showRateUs();
}

}  // namespace wt
