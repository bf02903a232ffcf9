#pragma once
// The loading screen every way into a level passes through: after a short pause it opens the
// level scene, which reads the story to play from the progress store. The level's model files
// are read, and its shader programs built, meanwhile.
#include "engine/scene/Fields.h"

namespace wt {

class LoadingManager : public Component {
 public:
  static void describe(Fields&) {}

  static constexpr float kPauseSeconds = 0.9f;

  void start() override;

 private:
  Sequence Play();
  Sequence WarmPrograms();
};

}  // namespace wt
