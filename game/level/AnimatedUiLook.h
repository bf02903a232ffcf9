#pragma once
// Lets the Animator, which moves parts, animate how a UI object looks (the pop-up's scale-in,
// the tutorial text's fade-out). The clips move the object's child "Look"; while a clip plays,
// and on the frame it ends, that child's local x is the object's scale and its local y the
// opacity of the object's own text and image. Between clips the look is left to the game.
// Put it after the Animator on the same object so it reads the pose of this frame.
#include "engine/scene/Fields.h"

namespace wt {

class AnimatedUiLook : public Component {
 public:
  static void describe(Fields& f);

  bool animateScale = true;    ///< the object's scale follows the pose's x
  bool animateOpacity = true;  ///< the alpha of its Text and Image follow the pose's y

  static constexpr const char* kLookPart = "Look";

  void lateUpdate() override;

 private:
  bool wasPlaying_ = false;
};

}  // namespace wt
