#pragma once
// The intro of the first story: picture frames shown one at a time, a play control on the
// last frame, and a skip button from the second visit on ("NumberOfPlay" in the store).
#include <vector>

#include "engine/scene/Fields.h"

namespace wt {

class StoryManager : public Component {
 public:
  static void describe(Fields& f);

  std::vector<Ref<SceneObject>> Frame;  ///< The frames in the order they are shown.
  int FrameNumber = 0;                  ///< Index into Frame of the frame on screen.
  Ref<SceneObject> SkipButton;

  void start() override;

  void ChangeFrame();
  void LetsPlay();
  void SkipButtonPressed();
};

}  // namespace wt
