#pragma once
// The level complete screen: unlocks the story after the one just finished (the only place
// stories are unlocked), resets the music, requests the promotion panel and an interstitial,
// and offers the next story, a replay and the main menu.
#include "engine/scene/Fields.h"

namespace wt {

class Button;

class LevelCompleteManager : public Component {
 public:
  static void describe(Fields& f);

  Ref<Button> NextButton;  ///< Starts the next story; not interactable after the last one.

  static constexpr int kLastStory = 9;  ///< Story index of the last story.

  void start() override;

  void NextButtonPressed();
  void ReplayButtonPressed();
  void MainMenuButtonPressed();
};

}  // namespace wt
