#pragma once
// The level failed screen: resets the music, requests the promotion panel and an
// interstitial, and offers a replay, the main menu and the developer's other games. It never
// touches the progress store.
#include "engine/scene/Fields.h"

namespace wt {

class LevelFailedManager : public Component {
 public:
  static void describe(Fields& f);

  void start() override;

  void ReplayButtonPressed();
  void MainMenuButtonPressed();
  void MoreGamesButtonPressed();
};

}  // namespace wt
