#pragma once
// The story selection: shows which stories the progress store has unlocked, starts the story
// the player picks and goes back to the main menu on the back key.
#include <vector>

#include "engine/scene/Fields.h"

namespace wt {

class Button;

class SelectStoryManager : public Component {
 public:
  static void describe(Fields& f);

  // One entry per story, in story order; the number of stories handled is LockIcon's length.
  std::vector<Ref<SceneObject>> LockIcon;
  std::vector<Ref<Button>> PlayButton;  ///< At least as many entries as LockIcon.

  void start() override;
  void update() override;

  // `story` is the story index 0-9 of the button pressed.
  void StartStoryButtonPressed(int story);

 private:
  void LockCheck();
  void EscapeButtonPressed();
};

}  // namespace wt
