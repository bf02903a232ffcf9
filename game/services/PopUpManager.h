#pragma once
// The one persistent pop-up panel, serving three dialogs: the quit confirmation, the
// rate-this-game prompt and a plain message with an OK button. Lives on the persistent
// service object "PopupCanvas", whose canvas draws above every scene's UI.
#include "engine/scene/Fields.h"

namespace wt {

class Text;
class Button;

class PopUpManager : public Component {
 public:
  static PopUpManager* instance;
  static void describe(Fields& f);

  Ref<SceneObject> popUpCanvas;  ///< The panel's root: shown to open a dialog, hidden to close it.
  Ref<Text> popUpHeadingText;
  Ref<Text> popUpMessageText;
  Ref<Button> okButton;
  Ref<Button> appQuitYesButton;
  Ref<Button> appQuitNoButton;
  Ref<Button> rateYesButton;
  Ref<Button> rateLaterButton;
  Ref<Button> rateNeverButton;

  void onCreate() override;
  void start() override;
  void onDestroy() override;

  void DisplayPopUp();
  void displayApplicationQuitPopup();
  void showRatingPopup();
  void OKPressed();
  void quitGame();
  void RatingYesPressed();
  void RatingNeverPressed();

 private:
  enum class Dialog { Message, Quit, Rating };
  void open(Dialog dialog);
};

}  // namespace wt
