#pragma once
// The story's tutorial on its child of the tutorial panel: types each text letter by letter
// with a typing sound, waits for the next button between texts, and after the last one hands
// over to the level controller's start. A text may come in a keyboard and a controller
// version whose "{Hit}"-style marks name the key or button bound to that action; the version
// for what the player plays with is chosen as the text starts (touch: the plain text).
#include <string>
#include <vector>

#include "engine/scene/Fields.h"

namespace wt {

class Text;
class Button;

class TypewriterText : public Component {
 public:
  static void describe(Fields& f);

  Ref<Text> TypewriterDisplayText;        // its object's Animator default clip fades the text out
  std::vector<std::string> TutorialString;  // at least one text, none empty
  std::vector<std::string> KeyboardString;  // none, or one per text: the keyboard's version
  std::vector<std::string> ControllerString;  // none, or one per text; none: the keyboard's
  Ref<Button> NextButton;
  int a = 0;                              // number of the current text, from 1
  Ref<SceneObject> PleaseWait;            // shown after the last text until the level starts

  static constexpr float kFadeSeconds = 0.8f;    // before a text starts typing
  static constexpr float kLetterSeconds = 0.1f;  // per character
  static constexpr float kRemoveAfter = 2.f;     // this object goes once the last text is out

  void start() override;

  void NextTextButtonPressed();

 private:
  Sequence FadeOutAndNextAnimation();
  Sequence Typing();
  void TypewriterSound();
  std::string textToType() const;
  void finished();
};

}  // namespace wt
