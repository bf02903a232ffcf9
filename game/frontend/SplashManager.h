#pragma once
// The splash screen, the first scene the program loads: shows the title art for a fixed
// pause, then opens the main menu.
#include "engine/scene/Fields.h"

namespace wt {

class SplashManager : public Component {
 public:
  static void describe(Fields&) {}

  static constexpr float kPauseSeconds = 6.f;
  // When the menu's files start being read, well within the pause.
  static constexpr float kReadAheadSeconds = 1.f;

  void start() override;

 private:
  Sequence LoadScene();
  Sequence ReadMenuAhead();
};

}  // namespace wt
