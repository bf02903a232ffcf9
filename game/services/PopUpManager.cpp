/*
 * Runs the message, quit and rating dialogs on one shared canvas. The three display operations go
 * through open(), which picks the buttons and text for the dialog and then shows the canvas. The
 * button operations act on the choice: they close the canvas, ask the runtime to quit, open the
 * store page through AdsInappManager or store a refusal. Since there is one canvas, opening a
 * second dialog replaces the first.
 */
#include "game/services/PopUpManager.h"

#include "engine/core/Runtime.h"
#include "engine/core/SingleInstance.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/services/AdsInappManager.h"

namespace wt {

PopUpManager* PopUpManager::instance = nullptr;

void PopUpManager::describe(Fields& f) {
  f.field("popUpCanvas", &PopUpManager::popUpCanvas)
      .field("popUpHeadingText", &PopUpManager::popUpHeadingText)
      .field("popUpMessageText", &PopUpManager::popUpMessageText)
      .field("okButton", &PopUpManager::okButton)
      .field("appQuitYesButton", &PopUpManager::appQuitYesButton)
      .field("appQuitNoButton", &PopUpManager::appQuitNoButton)
      .field("rateYesButton", &PopUpManager::rateYesButton)
      .field("rateLaterButton", &PopUpManager::rateLaterButton)
      .field("rateNeverButton", &PopUpManager::rateNeverButton)
      .op("DisplayPopUp", &PopUpManager::DisplayPopUp)
      .op("displayApplicationQuitPopup", &PopUpManager::displayApplicationQuitPopup)
      .op("showRatingPopup", &PopUpManager::showRatingPopup)
      .op("OKPressed", &PopUpManager::OKPressed)
      .op("quitGame", &PopUpManager::quitGame)
      .op("RatingYesPressed", &PopUpManager::RatingYesPressed)
      .op("RatingNeverPressed", &PopUpManager::RatingNeverPressed);
}

void PopUpManager::onCreate() { SingleInstance<PopUpManager>::claim(this); }

void PopUpManager::start() { runtime().markPersistent(&object()); }

void PopUpManager::onDestroy() { SingleInstance<PopUpManager>::release(this); }

void PopUpManager::open(Dialog dialog) {
  // Each button is set on or off on every call, so none is left over from the dialog shown before.
  okButton->object().setActive(dialog == Dialog::Message);
  appQuitYesButton->object().setActive(dialog == Dialog::Quit);
  appQuitNoButton->object().setActive(dialog == Dialog::Quit);
  rateYesButton->object().setActive(dialog == Dialog::Rating);
  rateLaterButton->object().setActive(dialog == Dialog::Rating);
  rateNeverButton->object().setActive(dialog == Dialog::Rating);
  // A Message dialog matches neither branch and keeps the current heading and text. Its caller has
  // to set both first, or the words of an earlier quit or rating dialog appear.
  if (dialog == Dialog::Quit) {
    popUpHeadingText->text = "Alert";
    popUpMessageText->text = "Are you sure you want to quit this game?";
  } else if (dialog == Dialog::Rating) {
    popUpHeadingText->text = "RATE THIS GAME";
    popUpMessageText->text = "How do you like this game? Help others by rating it on the AppStore";
  }
  // Shown last, once the buttons and text already fit the dialog.
  popUpCanvas->setActive(true);
}

void PopUpManager::DisplayPopUp() { open(Dialog::Message); }

void PopUpManager::displayApplicationQuitPopup() { open(Dialog::Quit); }

void PopUpManager::showRatingPopup() { open(Dialog::Rating); }

void PopUpManager::OKPressed() { popUpCanvas->setActive(false); }

void PopUpManager::quitGame() { runtime().requestQuit(0); }

void PopUpManager::RatingYesPressed() {
  AdsInappManager* ads = runtime().findComponent<AdsInappManager>();
  // Thrown before the canvas is hidden, so with the ads service missing the dialog stays open.
  if (!ads) throw MissingReference("AdsInappManager");
  ads->showRateUs();
  popUpCanvas->setActive(false);
}

void PopUpManager::RatingNeverPressed() {
  prefs().setInt("NeverRate", 1);
  // Saved at once, so the choice does not depend on a later save. RatingYesPressed does not write
  // this key.
  prefs().save();
  popUpCanvas->setActive(false);
}

}  // namespace wt
